#pragma once

#include "base/Settings.h"

#include <QString>

class QHostAddress;

// Which address a DCC offer names, so a peer can reach it.
namespace halyx::OfferAddress {

// Addresses nobody outside the local network can reach: private IPv4 ranges, the shared range
// of carrier NAT, link-local and loopback, and IPv6 unique-local, link-local and loopback.
bool isPrivate(const QHostAddress &address);

// The address to offer. local: the local address of the server connection; serverSeen: the
// address the server sees (empty while not known); given: the one the user typed.
// - Local: local.
// - ServerSeen: serverSeen when local is private and serverSeen is not (a home router stands
//   between); otherwise local, which peers can reach as well as the server did.
// - Given: given when it is an IP address, otherwise local.
QString choose(DccAddressChoice choice, const QString &local, const QString &serverSeen, const QString &given);

} // namespace halyx::OfferAddress
