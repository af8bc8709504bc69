#pragma once

#include <QString>

#include <optional>

// The "IP number" of DCC offers: the decimal text of a 32-bit IPv4 address, first dotted part
// most significant (10.0.0.1 is 167772161).
namespace halyx::IpNumber {

// The IP number of a dotted IPv4 address; empty when the text is not four dot-separated whole
// numbers from 0 to 255.
QString fromAddress(const QString &dotted);

// The dotted address of an IP number; nothing when the text is not a whole number from 0 to
// 4294967295 (a sign, a fraction, letters or a larger number are refused).
std::optional<QString> toAddress(const QString &number);

// Whether text is one or more ASCII digits and nothing else (no sign, blank or fraction): the
// form every number of a DCC offer must have.
bool digitsOnly(QStringView text);

// The address field of an offer for address: the IP number for an IPv4 address (an IPv4 address
// reached over IPv6 included), the textual form for an IPv6 one ("2001:db8::5"), as other
// clients write it; empty when address is not an IP address.
QString offerField(const QString &address);

// The address an offer's field names: an IP number or an IPv6 address in text; nothing for
// anything else (a host name, a dotted address, garbage).
std::optional<QString> fromOfferField(const QString &field);

} // namespace halyx::IpNumber
