#pragma once

#include "irc/Inquiry.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace halyx {

class ChatWindow;

// What "Password..." answered: a key to set, the current key to remove, or nothing.
struct ChannelKeyAnswer
{
    enum class Choice { Cancel, Set, Remove };
    Choice choice = Choice::Cancel;
    QString key; // trimmed; for Set only
};

// The small dialogs of the chat menu. Answers come later, through the callbacks; nothing waits.
class ChatMenuPrompts
{
public:
    // What "User Limit..." answers besides a number.
    static constexpr int limitCancelled = -1;
    static constexpr int limitRemoved = -2;

    virtual ~ChatMenuPrompts() = default;
    // "Enter Topic for " + channel, pre-filled; answered with the trimmed text, empty for Cancel.
    virtual void askTopic(const QString &channel, const QString &current, std::function<void(const QString &)> done) = 0;
    // "Enter Password for " + channel, pre-filled with the current key.
    virtual void askChannelKey(const QString &channel, const QString &currentKey,
                               std::function<void(const ChannelKeyAnswer &)> done) = 0;
    // "Enter User Limit for " + channel: 1 to 1000 starting at current, or limitRemoved / limitCancelled.
    virtual void askUserLimit(const QString &channel, int current, std::function<void(int)> done) = 0;
    // A sound file dialog titled title starting in folder; answered with the chosen path, empty
    // when cancelled.
    virtual void chooseSoundFile(const QString &title, const QString &folder, std::function<void(const QString &)> done) = 0;
    // The DCC file selection with nick filled in; answered with the nickname and the chosen files
    // (none when cancelled).
    virtual void chooseFilesToSend(const QString &nick, std::function<void(const QString &nick, const QStringList &files)> done) = 0;
    // The "Send Theme" window naming the theme and the nickname; answered true for "Send".
    virtual void confirmSendTheme(const QString &themeName, const QString &nick, std::function<void(bool)> done) = 0;
};

// What the chat menu's actions need beyond the command host: questions with a purpose, the ban
// list, the theme items, local sound and the dialogs.
class ChatMenuHost
{
public:
    virtual ~ChatMenuHost() = default;

    // "WHOIS nick" whose answer bans, kicks or ignores (channel: where a ban or kick happens).
    virtual void askWhoisFor(ChatWindow *window, const QString &nick, InquiryPurpose purpose, const QString &channel) = 0;
    // "MODE channel b", the answer opening the ban list.
    virtual void askBanList(ChatWindow *window, const QString &channel) = 0;
    // "Show Theme Info": the report of the window's theme.
    virtual void showThemeInfo(ChatWindow *window) = 0;
    // "Send Theme...": confirm, then offer the window's theme (and its picture) to nick.
    virtual void sendTheme(ChatWindow *window, const QString &nick) = 0;
    // Plays a sound file here, whatever the sound switches say.
    virtual void playSoundFile(const QString &path) = 0;
    // The folder the sound dialogs of the menu start in, remembered after each choice.
    virtual QString soundDialogFolder() const = 0;
    virtual void setSoundDialogFolder(const QString &folder) = 0;
    virtual ChatMenuPrompts &menuPrompts() = 0;
};

} // namespace halyx
