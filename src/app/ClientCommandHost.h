#pragma once

#include "commands/CommandHost.h"

namespace halyx {

class Client;

// Gives typed commands what they need from the client beyond the core services: windows, the
// status list's clearing, the user's aliases and choices, and the questions asked of others.
class ClientCommandHost : public CoreServicesVia<CommandHost>
{
public:
    ClientCommandHost(Client &owner, CoreServices &services) : CoreServicesVia(services), client(owner) {}

    void clearStatus() override;
    WindowList &windows() override;
    void requestNickname(const QString &nick) override;
    void quitServer(const QString &message) override;
    QStringList aliases() const override;
    void addAlias(const QString &line) override;
    bool requestsGoPrivately() const override;
    void askWhois(ChatWindow *window, const QString &nick) override;
    void askVersion(ChatWindow *window, const QString &nick) override;
    void askTime(ChatWindow *window, const QString &nick) override;
    void askPing(ChatWindow *window, const QString &nick) override;
    void askNames(ChatWindow *window, const QString &channel) override;
    bool askAddress(ChatWindow *window, const QString &nick) override;
    bool openFile(const QString &path) override;
    void offerDccChat(const QString &nick) override;
    void offerDccFile(const QString &nick, const QString &path) override;
    bool sendOverDcc(ChatWindow *window, const QString &text) override;
    void playSound(const QString &name) override;
    IgnoreList *ignoreList() override;

private:
    Client &client;
};

} // namespace halyx
