/*
 * Converts between dotted IPv4 text, the decimal IP number and the address field of DCC offers,
 * refusing any number that is not plain ASCII digits within range.
 */
#include "dcc/IpNumber.h"

#include <QHostAddress>
#include <QStringList>

namespace halyx::IpNumber {

bool digitsOnly(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString fromAddress(const QString &dotted)
{
    const QStringList parts = dotted.split(u'.');
    if (parts.size() != 4)
        return {};
    quint32 number = 0;
    for (const QString &part : parts) {
        // At most three digits, so "0001" or an overlong part can't wrap into range.
        if (!digitsOnly(part) || part.size() > 3)
            return {};
        const uint value = part.toUInt();
        if (value > 255)
            return {};
        number = number * 256 + value;
    }
    return QString::number(number);
}

std::optional<QString> toAddress(const QString &number)
{
    // The ten-digit cap keeps toULongLong from overflowing; 4294967295 itself has ten digits.
    if (!digitsOnly(number) || number.size() > 10)
        return std::nullopt;
    const qulonglong value = number.toULongLong();
    if (value > 0xFFFFFFFFull)
        return std::nullopt;
    const auto n = quint32(value);
    return QStringLiteral("%1.%2.%3.%4").arg(n >> 24).arg((n >> 16) & 0xFF).arg((n >> 8) & 0xFF).arg(n & 0xFF);
}

QString offerField(const QString &address)
{
    QHostAddress parsed;
    if (!parsed.setAddress(address.trimmed()))
        return {};
    bool isV4 = false;
    const quint32 v4 = parsed.toIPv4Address(&isV4);
    if (isV4)
        return QString::number(v4);
    // The scope id is cleared so the text carries no "%" suffix naming a local interface.
    parsed.setScopeId(QString());
    return parsed.toString();
}

std::optional<QString> fromOfferField(const QString &field)
{
    // Without a colon the field must be an IP number, so a dotted address or a host name gives
    // nothing.
    if (!field.contains(u':'))
        return toAddress(field);
    QHostAddress parsed;
    if (!parsed.setAddress(field) || parsed.protocol() != QAbstractSocket::IPv6Protocol)
        return std::nullopt;
    bool isV4 = false;
    const quint32 v4 = parsed.toIPv4Address(&isV4);
    // A peer that writes its IPv4 address in IPv6 form is still reached over IPv4.
    return isV4 ? QHostAddress(v4).toString() : parsed.toString();
}

} // namespace halyx::IpNumber
