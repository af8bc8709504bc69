#pragma once

#include "dcc/ThemeSending.h"

#include <QDialog>

namespace halyx {

class ChatWindow;
class Client;

// "Send Theme": asks before a chat's theme is offered to another user. "Send" offers the theme
// file (and its background picture) over DCC flagged as a theme; "Cancel" sends nothing.
class SendThemeDialog : public QDialog
{
    Q_OBJECT
public:
    SendThemeDialog(const QString &themeName, const QString &nick, QWidget *parent = nullptr);

    static QString notice() { return ThemeSending::notice(); }

    // The chat pop-up menu's "Send Theme...": shows the dialog (without waiting for it) for the
    // theme of chat and, on "Send", offers it to nick. Nothing happens for an empty nick.
    static void sendChatTheme(Client &client, ChatWindow &chat, const QString &nick, QWidget *parent);
};

} // namespace halyx
