#pragma once

#include "commands/CommandHost.h"

namespace halyx {

class Client;
class Inquiries;
enum class InquiryKind;

// Gives typed commands what they need from the client: the connection, windows, status list,
// events, the user's nickname and aliases, and the list of questions waiting for answers.
class ClientCommandHost : public CommandHost
{
public:
    ClientCommandHost(Client &client, Inquiries &inquiries) : client(client), inquiries(inquiries) {}

    void sendLine(const QString &line) override;
    void statusOutput(const QString &text) override;
    void clearStatus() override;
    void raiseEvent(ChatWindow *window, const QString &name, const QStringList &arguments) override;
    WindowList &windows() override;
    QString ownNickname() const override;
    void requestNickname(const QString &nick) override;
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

private:
    Client &client;
    Inquiries &inquiries;
};

} // namespace halyx
