/*
 * Carries out the item a user picks from a chat's pop-up menu, and runs menu-mod command text.
 * choose() first looks the item up in three small tables (channel mode switches, member modes,
 * ignore durations) and handles the rest in a switch. Actions send lines through the host, show a
 * server-style line in the chat, or hand work to the menu host for prompts, sounds and whois
 * inquiries. Prompts answer through callbacks that may run after the chat has closed, so each
 * callback holds the window in a QPointer and does nothing once it is gone. The nicknames acted on
 * are the nick-list selection in a channel and the chat's own nick elsewhere.
 */
#include "commands/ChatMenuActions.h"

#include "base/EventNames.h"
#include "base/OutgoingLines.h"
#include "chat/ChatWindow.h"
#include "chat/FormatCodes.h"
#include "chat/NickList.h"
#include "chat/PickerState.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "commands/ChatMenuHost.h"
#include "commands/CommandHost.h"
#include "commands/CommandInterpreter.h"
#include "commands/MenuModText.h"

#include <QFileInfo>
#include <QPointer>

namespace halyx {

namespace {

// A channel mode the menu switches: its letter and what the window says either way.
struct ModeSwitch
{
    MenuItem item;
    char letter;
    const char *removing;
    const char *setting;
    // Pointer to the ChannelModes field that holds the channel's current state of this mode;
    // toggleMode() reads it to choose '+' or '-'.
    bool ChannelModes::*flag;
};

// Each letter is sent as "+x" or "-x", and the matching text tells the user which way was asked
// for.
const ModeSwitch modeSwitches[] = {
    {MenuItem::NoOutsideMessages, 'n', "*** Trying to remove No Outside Messages Mode...",
     "*** Trying to make Channel No Outside Messages...", &ChannelModes::noOutsideMessages},
    {MenuItem::TopicByOpsOnly, 't', "*** Trying to remove Topic by Ops Only Mode...",
     "*** Trying to make Channel Topic by Ops Only...", &ChannelModes::topicByOperatorsOnly},
    {MenuItem::InvitationOnly, 'i', "*** Trying to remove Invitation Only Mode...",
     "*** Trying to make Channel Invitation Only...", &ChannelModes::inviteOnly},
    {MenuItem::Moderated, 'm', "*** Trying to remove Moderated Mode...", "*** Trying to make Channel Moderated...",
     &ChannelModes::moderated},
    {MenuItem::Private, 'p', "*** Trying to remove Private Mode...", "*** Trying to make Channel Private...",
     &ChannelModes::isPrivate},
    {MenuItem::Secret, 's', "*** Trying to remove Secret Mode...", "*** Trying to make Channel Secret...",
     &ChannelModes::secret},
};

// Member modes given or taken from the first selected nickname.
struct MemberMode
{
    MenuItem item;
    const char *modes;
};

// Only the first selected nickname gets the mode, even when several are selected.
const MemberMode memberModes[] = {
    {MenuItem::GiveOps, "+o"},
    {MenuItem::RemoveOps, "-o"},
    {MenuItem::GiveVoice, "+v"},
    {MenuItem::RemoveVoice, "-v"},
};

struct IgnoreChoice
{
    MenuItem item;
    InquiryPurpose purpose;
};

// Each duration only picks the purpose of the whois that choose() starts for every nickname.
const IgnoreChoice ignoreChoices[] = {
    {MenuItem::Ignore5, InquiryPurpose::Ignore5},
    {MenuItem::Ignore10, InquiryPurpose::Ignore10},
    {MenuItem::Ignore30, InquiryPurpose::Ignore30},
    {MenuItem::Ignore60, InquiryPurpose::Ignore60},
    {MenuItem::IgnorePermanent, InquiryPurpose::IgnorePermanent},
};

// A linear scan that returns null when the item has no row. choose() uses it both to test whether
// an item belongs to a table and to fetch that row.
template <class Row, std::size_t N>
const Row *rowFor(const Row (&table)[N], MenuItem item)
{
    for (const Row &row : table)
        if (row.item == item)
            return &row;
    return nullptr;
}

} // namespace

// In a channel the selection is used as given and may be empty. In a private or DCC chat it is
// always the chat's own nick, whatever was passed.
QStringList ChatMenuActions::nicknames(ChatWindow *chat, const QStringList &selected)
{
    if (chat->isChannel())
        return selected;
    return {chat->nick()};
}

void ChatMenuActions::show(ChatWindow *chat, const QString &text)
{
    // Menu feedback is added as a server-kind line of that chat.
    host.windows().addLine(chat, text, LineKind::Server);
}

void ChatMenuActions::choose(ChatWindow *chat, MenuItem item, const QStringList &selected)
{
    if (!chat)
        return;
    const QStringList nicks = nicknames(chat, selected);
    // value(0) yields an empty string when there is no nickname, which is what the isEmpty()
    // checks on single-nick actions test.
    const QString first = nicks.value(0);
    const QString channel = chat->channelName();
    const bool inChannel = chat->isChannel();

    // Mode items stop here even outside a channel, so they never reach the switch below.
    if (rowFor(modeSwitches, item)) {
        if (inChannel)
            toggleMode(chat, item);
        return;
    }
    if (const MemberMode *member = rowFor(memberModes, item)) {
        if (inChannel && !first.isEmpty())
            host.sendLine(OutgoingLines::mode(channel, QLatin1String(member->modes), first));
        return;
    }
    if (const IgnoreChoice *ignore = rowFor(ignoreChoices, item)) {
        for (const QString &nick : nicks) {
            show(chat, QStringLiteral("*** Prepping %1 for Ignore...").arg(nick));
            menu.askWhoisFor(chat, nick, ignore->purpose, channel);
        }
        return;
    }

    switch (item) {
    case MenuItem::Leave:
        // The leaving event is raised while the window still exists, before WindowList::leave may
        // close it.
        if (inChannel)
            host.raiseEvent(chat, EventNames::youLeaving, {channel});
        host.windows().leave(chat);
        break;
    case MenuItem::ShowTopic:
        if (inChannel)
            show(chat, QStringLiteral("TOPIC: ") + chat->topic());
        break;
    case MenuItem::ShowThemeInfo:
        menu.showThemeInfo(chat);
        break;
    case MenuItem::SendTheme:
        if (!first.isEmpty())
            menu.sendTheme(chat, first);
        break;
    case MenuItem::LogToFile:
        // The item flips the log according to whether its file is open now, so it follows the tick
        // that ticked() shows.
        if (chat->log().isOpen())
            host.windows().stopLog(chat);
        else
            host.windows().startLog(chat);
        break;
    case MenuItem::EnableSound:
        chat->setSoundsOn(!chat->soundsOn());
        break;
    case MenuItem::PlaySoundToUser:
        if (!nicks.isEmpty())
            playSound(chat, item, nicks);
        break;
    case MenuItem::PlaySoundToChannel:
        if (inChannel)
            playSound(chat, item, {});
        break;
    case MenuItem::SampleSound:
        playSound(chat, item, {});
        break;
    case MenuItem::SendFile:
        if (!first.isEmpty()) {
            // The prompt hands back the nickname with the chosen files. Each file is offered on
            // its own, and a chooser that returns no files offers nothing.
            menu.menuPrompts().chooseFilesToSend(first, [this](const QString &nick, const QStringList &files) {
                for (const QString &file : files)
                    host.offerDccFile(nick, file);
            });
        }
        break;
    case MenuItem::DccChat:
        // Picking DCC Chat inside a DCC chat does nothing. From a channel, each selected nick gets
        // its own offer.
        if (chat->kind() != ChatKind::DccChat)
            for (const QString &nick : nicks)
                host.offerDccChat(nick);
        break;
    case MenuItem::PrivateChat:
        // Inside a private chat this does nothing. Elsewhere a private chat is opened for each
        // nickname.
        if (chat->kind() != ChatKind::PrivateChat) {
            for (const QString &nick : nicks)
                host.windows().openPrivateChat(nick);
        }
        break;
    case MenuItem::SetTopic:
        if (inChannel)
            askTopic(chat);
        break;
    case MenuItem::Password:
        if (inChannel)
            askKey(chat);
        break;
    case MenuItem::UserLimit:
        if (inChannel)
            askLimit(chat);
        break;
    case MenuItem::Kick:
        if (inChannel && !first.isEmpty())
            host.sendLine(OutgoingLines::kick(channel, first));
        break;
    case MenuItem::KickBan:
    case MenuItem::Ban:
        if (!inChannel)
            break;
        for (const QString &nick : nicks) {
            // Each nickname gets its own "Prepping" line and its own whois, marked KickBan or Ban.
            const bool kicking = item == MenuItem::KickBan;
            show(chat, QStringLiteral("*** Prepping %1 for %2...").arg(nick, kicking ? QStringLiteral("KickBan") : QStringLiteral("Ban")));
            menu.askWhoisFor(chat, nick, kicking ? InquiryPurpose::KickBan : InquiryPurpose::Ban, channel);
        }
        break;
    case MenuItem::ShowBanList:
        if (inChannel) {
            show(chat, QStringLiteral("*** Getting Ban List..."));
            menu.askBanList(chat, channel);
        }
        break;
    case MenuItem::RefreshUserList:
        // Nothing happens when the channel has no nick list; otherwise the list is emptied before
        // NAMES is sent.
        if (inChannel && chat->nickList()) {
            chat->nickList()->clear();
            host.sendLine(OutgoingLines::names(channel));
        }
        break;
    case MenuItem::Ping:
        for (const QString &nick : nicks)
            host.askPing(chat, nick);
        break;
    case MenuItem::Version:
        for (const QString &nick : nicks)
            host.askVersion(chat, nick);
        break;
    case MenuItem::WhoIs:
        for (const QString &nick : nicks)
            host.askWhois(chat, nick);
        break;
    case MenuItem::Time:
        for (const QString &nick : nicks)
            host.askTime(chat, nick);
        break;
    case MenuItem::All:
        // For each nickname, all four inquiries go out in this order.
        for (const QString &nick : nicks) {
            host.askWhois(chat, nick);
            host.askTime(chat, nick);
            host.askPing(chat, nick);
            host.askVersion(chat, nick);
        }
        break;
    case MenuItem::LookupIp:
        // The line is shown only when askAddress reports that a lookup was started.
        if (!first.isEmpty() && host.askAddress(chat, first))
            show(chat, QStringLiteral("- Finding IP Address for %1...").arg(first));
        break;
    case MenuItem::Clear:
        chat->transcript().clear();
        break;
    case MenuItem::Tile:
    case MenuItem::Untile:
        tile(chat, item == MenuItem::Tile);
        break;
    case MenuItem::Joins:
        // These flips invert the matching ticks, because ticked() shows Joins, Parts and Quits as
        // ticked while they are not hidden.
        chat->hidden().joins = !chat->hidden().joins;
        break;
    case MenuItem::Parts:
        chat->hidden().parts = !chat->hidden().parts;
        break;
    case MenuItem::Quits:
        chat->hidden().quits = !chat->hidden().quits;
        break;
    case MenuItem::HideAll:
        // Sets all four HiddenEvents fields to true, so Joins, Parts and Quits all come out
        // unticked.
        chat->hidden() = HiddenEvents{true, true, true, true};
        break;
    default: // sub-menus and separators do nothing themselves
        break;
    }
}

void ChatMenuActions::toggleMode(ChatWindow *chat, MenuItem item)
{
    // Called only from choose() after rowFor found the item, so mode is non-null here.
    const ModeSwitch *mode = rowFor(modeSwitches, item);
    // The tick follows the channel's own mode report, not the request.
    const bool on = chat->modes().*(mode->flag);
    // For example, a moderated channel (moderated true) gets "-m" and the "remove Moderated" line;
    // an unmoderated one gets "+m".
    const QString modes = QString(QLatin1Char(on ? '-' : '+')) + QLatin1Char(mode->letter);
    host.sendLine(OutgoingLines::mode(chat->channelName(), modes));
    show(chat, QLatin1String(on ? mode->removing : mode->setting));
}

void ChatMenuActions::playSound(ChatWindow *chat, MenuItem item, const QStringList &nicks)
{
    // The prompt title depends on the item; a channel title names the channel.
    const QString title = item == MenuItem::PlaySoundToUser      ? QStringLiteral("Play a Sound to User")
                          : item == MenuItem::PlaySoundToChannel ? QStringLiteral("Play a Sound to ") + chat->channelName()
                                                                 : QStringLiteral("Sample a Sound");
    QPointer<ChatWindow> window(chat);
    menu.menuPrompts().chooseSoundFile(title, menu.soundDialogFolder(), [this, window, item, nicks](const QString &path) {
        // An empty path means the prompt was cancelled: no folder is remembered and nothing is
        // played.
        if (path.isEmpty())
            return;
        const QFileInfo file(path);
        // The next sound prompt opens in this folder; the stored path ends with '/'.
        menu.setSoundDialogFolder(file.absolutePath() + QLatin1Char('/'));
        menu.playSoundFile(path);
        // The sound has already played locally, so a sample, or a chat that closed while the
        // prompt was open, ends here without sending anything.
        if (item == MenuItem::SampleSound || !window)
            return;
        const QString own = host.ownNickname();
        const QString name = file.fileName();
        // A channel gets one line with its name. For a user, each nickname gets its own line and
        // its own send.
        if (item == MenuItem::PlaySoundToChannel) {
            show(window, QStringLiteral("* %1 Plays %2").arg(own, name));
            host.sendLine(OutgoingLines::sound(window->channelName(), name));
            return;
        }
        for (const QString &nick : nicks) {
            show(window, QStringLiteral("* %1 Plays %2 to %3").arg(own, name, nick));
            host.sendLine(OutgoingLines::sound(nick, name));
        }
    });
}

void ChatMenuActions::askTopic(ChatWindow *chat)
{
    QPointer<ChatWindow> window(chat);
    menu.menuPrompts().askTopic(chat->channelName(), chat->topic(), [this, window](const QString &typed) {
        // The answer is trimmed, and a blank one sends nothing.
        if (!window || typed.trimmed().isEmpty())
            return;
        // Formatting codes are turned into their wire form before sending, and the echoed line
        // shows that same wire text.
        const QString text = FormatCodes::toWire(typed.trimmed());
        host.sendLine(OutgoingLines::setTopic(window->channelName(), text));
        show(window, QStringLiteral("*** Trying to set Topic to: %1...").arg(text));
    });
}

void ChatMenuActions::askKey(ChatWindow *chat)
{
    QPointer<ChatWindow> window(chat);
    menu.menuPrompts().askChannelKey(chat->channelName(), chat->modes().key, [this, window](const ChannelKeyAnswer &answer) {
        if (!window)
            return;
        const QString channel = window->channelName();
        // Setting needs a key that is not blank after trimming. Removing uses the window's stored
        // key, and any other answer sends nothing.
        if (answer.choice == ChannelKeyAnswer::Choice::Set && !answer.key.trimmed().isEmpty()) {
            const QString key = answer.key.trimmed();
            host.sendLine(OutgoingLines::mode(channel, QStringLiteral("+k"), key));
            show(window, QStringLiteral("*** Trying to set Channel Password to %1...").arg(key));
        } else if (answer.choice == ChannelKeyAnswer::Choice::Remove) {
            // Servers want the key being removed; whatever was typed, it is the channel's own.
            host.sendLine(OutgoingLines::mode(channel, QStringLiteral("-k"), window->modes().key));
            show(window, QStringLiteral("*** Trying to Remove Channel Password..."));
        }
    });
}

void ChatMenuActions::askLimit(ChatWindow *chat)
{
    QPointer<ChatWindow> window(chat);
    const ChannelModes &modes = chat->modes();
    // The prompt opens at the current limit only while +l is on with a positive limit; otherwise
    // at 100. For example, limitOn false with userLimit 50 gives 100.
    const int current = modes.limitOn && modes.userLimit > 0 ? modes.userLimit : 100;
    menu.menuPrompts().askUserLimit(chat->channelName(), current, [this, window](int limit) {
        // The cancelled and removed sentinels are checked first, and any other value below 1 is
        // dropped without sending.
        if (!window || limit == ChatMenuPrompts::limitCancelled)
            return;
        const QString channel = window->channelName();
        if (limit == ChatMenuPrompts::limitRemoved) {
            host.sendLine(OutgoingLines::mode(channel, QStringLiteral("-l")));
            show(window, QStringLiteral("***Trying to Remove User Limit."));
            return;
        }
        if (limit < 1)
            return;
        host.sendLine(OutgoingLines::mode(channel, QStringLiteral("+l"), QString::number(limit)));
        show(window, QStringLiteral("*** Trying to set User Limit to %1...").arg(limit));
    });
}

void ChatMenuActions::tile(ChatWindow *chat, bool on)
{
    WindowList &windows = host.windows();
    // The row is passed to the picker as rowOf returns it, with no check here.
    const int row = windows.rowOf(chat);
    if (on)
        windows.picker().tile(row);
    else
        windows.picker().untile(row);
}

void ChatMenuActions::runMenuMod(ChatWindow *chat, const QString &command, const QStringList &selected)
{
    if (!chat || command.trimmed().isEmpty())
        return;
    // The nick placeholder is the first nickname, or empty in a channel with no selection; the
    // channel placeholder is the chat's label.
    MenuModText::Placeholders values;
    values.nick = nicknames(chat, selected).value(0);
    values.channel = chat->label();
    values.yourNick = host.ownNickname();
    // Formatting codes are converted before the placeholders are filled, so the substituted values
    // themselves are not converted.
    const QString text = MenuModText::substitute(FormatCodes::toWire(command), values);
    QPointer<ChatWindow> window(chat);
    for (const QString &piece : MenuModText::cut(text)) {
        // A command may close the chat ("/leave"); what follows it has nowhere to run.
        if (!window)
            return;
        // Pieces starting with '/' run as commands in the chat's context; anything else is
        // submitted as text typed in that chat.
        if (piece.startsWith(QLatin1Char('/')))
            interpreter.interpret(window, window->kind(), window->label(), piece);
        else
            interpreter.submit(window, piece);
    }
}

} // namespace halyx
