#pragma once

#include <QString>

namespace halyx {

class Client;
class CoreServices;
class ChatWindow;
struct LinkTarget;

// What a press on a link in a transcript does: joins the channel (or shows it when already
// there), opens the web address in the browser, asks the user offering a sound file for it,
// opens a private chat with the nick (left button) or, after the user confirms, offers a DCC chat.
class LinkActions
{
public:
    LinkActions(Client &owner, CoreServices &coreServices) : client(owner), services(coreServices) {}

    // window: the chat whose transcript was pressed, or none (the status chat). Returns false
    // when the press is a press on text after all (the user's own nick), so the view selects.
    bool press(ChatWindow *window, const LinkTarget &link, bool leftButton);

private:
    void requestSound(ChatWindow *window, const QString &nick, const QString &file);
    void pressNick(const QString &nick, bool leftButton);

    Client &client;
    CoreServices &services;
};

} // namespace halyx
