#pragma once

#include "base/CoreServices.h"

namespace halyx {

class Client;

// The client's one implementation of the core services: lines go to the server connection,
// messages to the status list, events to the event hub, the nickname from the identity.
class ClientServices : public CoreServices
{
public:
    explicit ClientServices(Client &owner) : client(owner) {}

    bool sendLine(const QString &line) override;
    bool sendAutomaticLine(const QString &line) override;
    bool sendBackgroundLine(const QString &line) override;
    void statusOutput(const QString &text) override;
    void raiseEvent(ChatWindow *window, const QString &name, const QStringList &arguments) override;
    QString ownNickname() const override;

private:
    Client &client;
};

} // namespace halyx
