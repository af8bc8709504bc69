#pragma once

#include "dcc/DccServices.h"

namespace halyx {

class Client;

// Gives the DCC part what it needs from the client beyond the core services: the connection's
// local address, the client's clock, and the dispatcher and ignore list for offers that waited.
class ClientDccServices : public CoreServicesVia<DccServices>
{
public:
    ClientDccServices(Client &owner, CoreServices &services) : CoreServicesVia(services), client(owner) {}

    QString ownAddress() const override;
    qint64 nowMs() const override;
    void dispatchAgain(const Message &message) override;
    void ignoreForGood(const QString &nick, const QString &userHost) override;

private:
    Client &client;
};

} // namespace halyx
