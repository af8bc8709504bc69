/*
 * Answers the DCC part's needs from the client's connection, settings, clock, dispatcher and
 * ignore list.
 */
#include "app/ClientDccServices.h"

#include "app/Client.h"
#include "base/Clock.h"
#include "dcc/OfferAddress.h"
#include "dcc/ServerSeenAddress.h"
#include "irc/Dispatcher.h"
#include "irc/IgnoreList.h"
#include "net/ServerConnection.h"

namespace halyx {

QString ClientDccServices::ownAddress() const
{
    const QString local = client.connection().localAddress();
    // With no local address, no address is offered at all. Otherwise the user's choice picks among
    // the local address, the one the server saw and the one the user gave.
    if (local.isEmpty())
        return {};
    const Settings &values = client.settings();
    return OfferAddress::choose(values.dccAddressChoice, local, client.serverSeenAddress().address(), values.dccGivenAddress);
}

qint64 ClientDccServices::nowMs() const
{
    return client.clock().now().toMSecsSinceEpoch();
}

void ClientDccServices::dispatchAgain(const Message &message)
{
    // The waiting message goes back through the dispatcher as if it had just arrived.
    client.dispatcher().handle(message);
}

void ClientDccServices::ignoreForGood(const QString &nick, const QString &userHost)
{
    client.ignoreList().add(nick, userHost, IgnoreList::permanent);
}

} // namespace halyx
