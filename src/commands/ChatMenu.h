#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace halyx {

class ChatWindow;

// Every item of a chat's pop-up menu; separators and sub-menus included, so the menu's whole
// shape is data.
enum class MenuItem {
    Separator,
    Misc, ShowTopic, ShowThemeInfo, SendTheme, LogToFile,
    Sound, EnableSound, PlaySoundToUser, PlaySoundToChannel, SampleSound,
    SendFile, DccChat, PrivateChat,
    Channel, SetTopic, Password, UserLimit, NoOutsideMessages, TopicByOpsOnly, InvitationOnly, Moderated,
    Private, Secret,
    User, GiveOps, RemoveOps, GiveVoice, RemoveVoice, Kick, KickBan, Ban, ShowBanList,
    Ignore, Ignore5, Ignore10, Ignore30, Ignore60, IgnorePermanent, RefreshUserList,
    Inquire, Ping, Version, WhoIs, Time, All, LookupIp,
    Clear, Tile, Untile, ServerMessages, HideAll, Joins, Parts, Quits, Leave,
};

// One entry of the menu as it is to be shown: a command, a check item, a sub-menu or a separator.
struct ChatMenuEntry
{
    MenuItem item = MenuItem::Separator;
    QString caption; // "-" for a separator
    bool checkable = false;
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    std::vector<ChatMenuEntry> children;

    bool isSeparator() const { return item == MenuItem::Separator; }
    bool isSubmenu() const { return !children.empty(); }
};

// The pop-up menu of a chat, prepared for one window: which items its kind of chat offers,
// which are ticked from the window's state, and which the user's standing in a channel allows.
namespace ChatMenu {

QString caption(MenuItem item);

// The full menu with every item shown, nothing ticked (a menu looked at without a chat).
std::vector<ChatMenuEntry> standard();

// The menu for chat with selectedCount nicknames selected in its nick list (channels only).
// Items that act on a nickname are disabled in a channel while none is selected.
std::vector<ChatMenuEntry> prepare(ChatWindow &chat, int selectedCount);

// Finds an entry anywhere in the tree; null when absent.
const ChatMenuEntry *find(const std::vector<ChatMenuEntry> &menu, MenuItem item);

} // namespace ChatMenu
} // namespace halyx
