#pragma once

#include "commands/ChatMenuHost.h"

namespace halyx {

class Client;

// Gives the chat menu's actions what they need from the client: questions with a purpose, the
// ban list, the theme items, local sound and the dialogs the window attaches.
class ClientChatMenuHost : public ChatMenuHost
{
public:
    explicit ClientChatMenuHost(Client &owner) : client(owner) {}

    // The dialogs; without them (a headless client) every dialog answers as cancelled.
    void setPrompts(ChatMenuPrompts *prompts) { attached = prompts; }

    void askWhoisFor(ChatWindow *window, const QString &nick, InquiryPurpose purpose, const QString &channel) override;
    void askBanList(ChatWindow *window, const QString &channel) override;
    void showThemeInfo(ChatWindow *window) override;
    void sendTheme(ChatWindow *window, const QString &nick) override;
    void playSoundFile(const QString &path) override;
    QString soundDialogFolder() const override;
    void setSoundDialogFolder(const QString &folder) override;
    ChatMenuPrompts &menuPrompts() override;

private:
    Client &client;
    ChatMenuPrompts *attached = nullptr;
};

} // namespace halyx
