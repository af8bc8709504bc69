/*
 * Decides which address a DCC offer advertises, using isPrivate to tell addresses that only the
 * local network can reach from public ones.
 */
#include "dcc/OfferAddress.h"

#include <QHostAddress>

namespace halyx::OfferAddress {

bool isPrivate(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4) {
        // IPv4-mapped IPv6 addresses are tested as plain IPv4 against the ranges.
        const QHostAddress plain(v4);
        // The ranges are parsed once, on the first call.
        static const QList<QPair<QHostAddress, int>> ranges = {
            QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
            QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
            QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16")),
            QHostAddress::parseSubnet(QStringLiteral("100.64.0.0/10")),
            QHostAddress::parseSubnet(QStringLiteral("169.254.0.0/16")),
            QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8")),
        };
        for (const auto &range : ranges)
            if (plain.isInSubnet(range))
                return true;
        return false;
    }
    return address.isLoopback() || address.isLinkLocal() || address.isUniqueLocalUnicast() || address.isSiteLocal();
}

QString choose(DccAddressChoice choice, const QString &local, const QString &serverSeen, const QString &given)
{
    switch (choice) {
    case DccAddressChoice::Local:
        return local;
    case DccAddressChoice::Given: {
        const QHostAddress typed(given.trimmed());
        return typed.isNull() ? local : typed.toString();
    }
    case DccAddressChoice::ServerSeen: {
        const QHostAddress seen(serverSeen);
        if (seen.isNull() || isPrivate(seen))
            return local;
        const QHostAddress own(local);
        return own.isNull() || isPrivate(own) ? seen.toString() : local;
    }
    }
    // Reached only for a choice value outside the enumerators.
    return local;
}

} // namespace halyx::OfferAddress
