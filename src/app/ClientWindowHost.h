#pragma once

#include "chat/WindowHost.h"

namespace halyx {

class Client;

// Gives the window layer what it needs from the client: the connection, the status list, events,
// the user's nickname and choices, and themes from the uses table.
class ClientWindowHost : public WindowHost
{
public:
    explicit ClientWindowHost(Client &client) : client(client) {}

    void sendLine(const QString &line) override;
    void statusOutput(const QString &text) override;
    void raiseEvent(ChatWindow *window, const QString &name, const QStringList &arguments) override;
    QString ownNickname() const override;
    bool autoLogChats() const override;
    bool ignoreAllPrivateChats() const override;
    QString leaveMessage() const override;
    QString logFolder() const override;
    Theme themeFor(ChatKind kind, const QString &name) const override;

private:
    Client &client;
};

} // namespace halyx
