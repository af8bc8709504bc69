#pragma once

#include "chat/WindowHost.h"

namespace halyx {

class Client;

// Gives the window layer what it needs from the client beyond the core services: the user's
// choices and themes from the uses table.
class ClientWindowHost : public CoreServicesVia<WindowHost>
{
public:
    ClientWindowHost(Client &owner, CoreServices &services) : CoreServicesVia(services), client(owner) {}

    bool autoLogChats() const override;
    bool ignoreAllPrivateChats() const override;
    QString leaveMessage() const override;
    QString logFolder() const override;
    Theme themeFor(ChatKind kind, const QString &name) const override;
    // The theme the uses table gives a chat now (the built-in new theme while the table is empty).
    static Theme chooseTheme(const Client &client, ChatKind kind, const QString &name);
    bool showTimeStamps() const override;
    QDateTime now() const override;
    QDateTime lineSentAt() const override;

private:
    Client &client;
};

} // namespace halyx
