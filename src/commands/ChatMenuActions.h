#pragma once

#include "commands/ChatMenu.h"

#include <QString>
#include <QStringList>

namespace halyx {

class ChatMenuHost;
class ChatWindow;
class CommandHost;
class CommandInterpreter;

// Carries out what the user picks in a chat's pop-up menu: the protocol lines, the lines shown in
// the window, the dialogs, and the user's own menu mod commands. The nicknames acted on are
// those selected in a channel's nick list (in list order), or the partner of a private or DCC chat.
class ChatMenuActions
{
public:
    ChatMenuActions(CommandHost &commands, ChatMenuHost &menuHost, CommandInterpreter &commandInterpreter)
        : host(commands), menu(menuHost), interpreter(commandInterpreter)
    {
    }

    // Runs item for chat; selected: the nick list's selected nicknames (channels only). Nothing
    // happens without a chat (a menu only looked at).
    void choose(ChatWindow *chat, MenuItem item, const QStringList &selected = {});
    // Runs a menu mod entry's command text in chat: placeholders put in, cut into commands, each
    // run as if typed there.
    void runMenuMod(ChatWindow *chat, const QString &command, const QStringList &selected = {});

private:
    // The nicknames an item acts on: the selected ones in a channel, else the partner.
    static QStringList nicknames(ChatWindow *chat, const QStringList &selected);
    void show(ChatWindow *chat, const QString &text);
    void toggleMode(ChatWindow *chat, MenuItem item);
    void playSound(ChatWindow *chat, MenuItem item, const QStringList &nicks);
    void askTopic(ChatWindow *chat);
    void askKey(ChatWindow *chat);
    void askLimit(ChatWindow *chat);
    void tile(ChatWindow *chat, bool on);

    CommandHost &host;
    ChatMenuHost &menu;
    CommandInterpreter &interpreter;
};

} // namespace halyx
