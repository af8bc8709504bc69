/*
 * Keeps the picker's rows, a header for each group followed by that group's chat windows, together
 * with case-folded name indexes for each chat kind, and it creates, finds, logs and closes chat
 * windows. create() inserts a window at the end of its group, indexes it and wires its signals so
 * label changes re-index it and re-emit its row. closeWindow() undoes this, emitting
 * windowAboutToBeRemoved before the entry is erased and windowRemoved after. Names are folded with
 * the current case mapping, so setCaseMapping() rebuilds every index. Joins the user asked for are
 * remembered, so only those windows come to the front when the server confirms them.
 */
#include "chat/WindowList.h"

#include "base/EventNames.h"
#include "base/OutgoingLines.h"
#include "base/StallWatch.h"
#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "chat/PickerState.h"
#include "chat/Transcript.h"
#include "chat/WindowHost.h"
#include "chat/ThemeReport.h"
#include "chat/TimeStamps.h"
#include "themes/Theme.h"

namespace halyx {

namespace {

// The constructor adds one header row per group in this order, which fixes the order of the groups
// in the picker.
constexpr Group allGroups[] = {Group::Settings, Group::PublicChat, Group::PrivateChat, Group::DccChat, Group::Files};

Group groupOf(ChatKind kind)
{
    switch (kind) {
    case ChatKind::Channel: return Group::PublicChat;
    case ChatKind::PrivateChat: return Group::PrivateChat;
    case ChatKind::DccChat: return Group::DccChat;
    }
    // This is reached only for a value outside the enumerators.
    return Group::PublicChat;
}

ChatLog::Subject subjectOf(ChatKind kind)
{
    switch (kind) {
    case ChatKind::Channel: return ChatLog::Subject::Channel;
    case ChatKind::PrivateChat: return ChatLog::Subject::PrivateChat;
    case ChatKind::DccChat: return ChatLog::Subject::DccChat;
    }
    return ChatLog::Subject::Channel;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The first window of a name stays the one found under it.
void addToIndex(QHash<QString, ChatWindow *> &index, const QString &key, ChatWindow *window)
{
    if (!index.contains(key))
        index.insert(key, window);
}

// Services' nicks may speak from any address; a message from them never renames a chat.
bool isService(const QString &nick)
{
    return sameName(nick, QStringLiteral("chanserv")) || sameName(nick, QStringLiteral("nickserv"));
}

} // namespace

WindowList::WindowList(WindowHost &windowHost, QObject *parent)
    : QObject(parent)
    , host(windowHost)
{
    // A header row has a null window, and insertionRow() and headerRow() rely on these rows being
    // present.
    for (Group group : allGroups)
        entries.push_back(WindowEntry{group, nullptr, 0});
    pickerState = new PickerState(*this, this);
}

WindowList::~WindowList() = default;

QString WindowList::headerCaption(Group group)
{
    switch (group) {
    case Group::Settings: return QStringLiteral("Settings");
    case Group::PublicChat: return QStringLiteral("Public Chat");
    case Group::PrivateChat: return QStringLiteral("Private Chat");
    case Group::DccChat: return QStringLiteral("DCC Chat");
    case Group::Files: return QStringLiteral("Files");
    }
    return {};
}

QString WindowList::caption(int row) const
{
    const WindowEntry &entry = at(row);
    // Only chat rows have a window, so a header takes its caption from its group.
    return entry.isHeader() ? headerCaption(entry.group) : entry.window->label();
}

int WindowList::headerRow(Group group) const
{
    for (int row = 0; row < count(); ++row)
        if (at(row).isHeader() && at(row).group == group)
            return row;
    return -1;
}

int WindowList::rowOf(const ChatWindow *window) const
{
    for (int row = 0; row < count(); ++row)
        if (at(row).window == window)
            return row;
    return -1;
}

QList<ChatWindow *> WindowList::chatWindows() const
{
    QList<ChatWindow *> windows;
    for (const WindowEntry &entry : entries)
        if (entry.window)
            windows << entry.window;
    return windows;
}

QHash<QString, ChatWindow *> &WindowList::indexOf(ChatKind kind)
{
    switch (kind) {
    case ChatKind::Channel: return channelsByName;
    case ChatKind::PrivateChat: return privateChatsByNick;
    case ChatKind::DccChat: return dccChatsByNick;
    }
    return channelsByName;
}

const QHash<QString, ChatWindow *> &WindowList::indexOf(ChatKind kind) const
{
    // This reuses the non-const lookup; the cast only picks a hash and changes nothing.
    return const_cast<WindowList *>(this)->indexOf(kind);
}

ChatWindow *WindowList::findByName(ChatKind kind, const QString &name) const
{
    // Keys are folded with the same mapping when stored, so a lookup matches however the name is
    // cased.
    return indexOf(kind).value(CaseFolding::fold(name, mapping), nullptr);
}

void WindowList::reindex(ChatKind kind)
{
    QHash<QString, ChatWindow *> &index = indexOf(kind);
    // The index is rebuilt from the rows in order, so under addToIndex the window in the earliest
    // row keeps the name.
    index.clear();
    for (const WindowEntry &entry : entries)
        if (entry.window && entry.window->kind() == kind)
            addToIndex(index, CaseFolding::fold(entry.window->label(), mapping), entry.window);
}

void WindowList::dropFromIndex(ChatWindow *window)
{
    QHash<QString, ChatWindow *> &index = indexOf(window->kind());
    const QString key = CaseFolding::fold(window->label(), mapping);
    const auto found = index.constFind(key);
    // Only when the index holds this very window under the key is anything changed; an unindexed
    // duplicate leaves the index alone.
    if (found == index.cend() || *found != window)
        return;
    index.erase(found);
    // Another window of the same name (made without looking first) now answers to it.
    for (const WindowEntry &entry : entries)
        if (entry.window && entry.window != window && entry.window->kind() == window->kind()
            && CaseFolding::fold(entry.window->label(), mapping) == key) {
            index.insert(key, entry.window);
            return;
        }
}

void WindowList::setLineLimit(qsizetype lines)
{
    // A negative limit becomes 0, and create() hands linesPerChat to every window made later.
    linesPerChat = qMax<qsizetype>(0, lines);
    for (const WindowEntry &entry : entries)
        if (entry.window)
            entry.window->transcript().setLineLimit(linesPerChat);
}

void WindowList::setCaseMapping(CaseMapping caseMapping)
{
    if (caseMapping == mapping)
        return;
    mapping = caseMapping;
    // The stored keys were folded with the old mapping, so each index must be rebuilt.
    for (ChatKind kind : {ChatKind::Channel, ChatKind::PrivateChat, ChatKind::DccChat})
        reindex(kind);
    for (const WindowEntry &entry : entries)
        if (entry.window && entry.window->nickList())
            entry.window->nickList()->setCaseMapping(mapping);
}

ChatWindow *WindowList::findChannel(const QString &channel) const
{
    return findByName(ChatKind::Channel, channel);
}

ChatWindow *WindowList::findPrivateChat(const QString &nick) const
{
    return findByName(ChatKind::PrivateChat, nick);
}

ChatWindow *WindowList::findDccChat(const QString &nick) const
{
    return findByName(ChatKind::DccChat, nick);
}

int WindowList::insertionRow(Group group) const
{
    // For a header at row 2, windows at rows 3 and 4 and the next header at row 5, this returns 5.
    // For a group with no windows it returns the row after the header.
    int last = headerRow(group);
    for (int row = last + 1; row < count() && !at(row).isHeader(); ++row)
        last = row;
    return last + 1;
}

ChatWindow *WindowList::create(ChatKind kind, const QString &name, const QString &address)
{
    const StallWatch::Activity watched("open a chat");
    const auto stamp = [this](const QString &line) {
        const QDateTime now = host.now();
        // Every line the window adds passes through this stamp.
        const QDateTime sent = host.lineSentAt();
        // A line the server replays from its history carries its own time, even with time
        // stamps off, so old lines never pass for new ones.
        if (sent.isValid() && sent.secsTo(now) > replayAgeSeconds)
            return TimeStamps::stamped(line, sent);
        // With time stamps on, the server's time is preferred over the local clock.
        return host.showTimeStamps() ? TimeStamps::stamped(line, sent.isValid() ? sent : now) : line;
    };
    auto *window = new ChatWindow(kind, name, address, host.themeFor(kind, name), this, stamp);
    // What went wrong with the chat's theme heads its transcript, so a broken theme is noticed.
    ThemeReport::showErrors(window->transcript());
    if (window->nickList())
        window->nickList()->setCaseMapping(mapping);
    window->transcript().setLineLimit(linesPerChat);
    if (host.autoLogChats())
        startLog(window);
    const int row = insertionRow(groupOf(kind));
    entries.insert(entries.begin() + row, WindowEntry{groupOf(kind), window, 0});
    // If a window of this name already exists, it keeps answering to the name.
    addToIndex(indexOf(kind), CaseFolding::fold(name, mapping), window);
    // The index key depends on the label, so a relabelled window re-indexes its kind. Its row is
    // looked up on each signal because inserts and closes shift rows.
    connect(window, &ChatWindow::labelChanged, this, [this, kind] { reindex(kind); });
    const auto rowChanged = [this, window] {
        const int at = rowOf(window);
        if (at >= 0)
            Q_EMIT entryChanged(at);
    };
    connect(window, &ChatWindow::labelChanged, this, rowChanged);
    connect(window, &ChatWindow::activityChanged, this, rowChanged);
    Q_EMIT windowAdded(row, window);
    return window;
}

ChatWindow *WindowList::createChannel(const QString &channel)
{
    return create(ChatKind::Channel, channel, QString());
}

ChatWindow *WindowList::createPrivateChat(const QString &nick, const QString &address)
{
    return create(ChatKind::PrivateChat, nick, address);
}

ChatWindow *WindowList::createDccChat(const QString &nick, const QString &address)
{
    return create(ChatKind::DccChat, nick, address);
}

void WindowList::addLine(ChatWindow *window, const QString &text, LineKind kind)
{
    if (window)
        window->addLine(text, kind);
}

void WindowList::joinByName(const QString &channel, const QString &key)
{
    const QString name = channel.trimmed();
    if (name.isEmpty())
        return;
    // An open channel window means no JOIN is sent.
    if (findChannel(name)) {
        host.statusOutput(QStringLiteral("You are already on ") + name + QStringLiteral("."));
        return;
    }
    // The name is remembered before JOIN is sent, so that ownJoinConfirmed() finds it.
    expectJoin(name);
    // The key is a password: it goes to the server, never onto the status list.
    host.sendLine(OutgoingLines::join(name, key.trimmed()));
    host.statusOutput(QStringLiteral("Trying to Join ") + name + QStringLiteral("."));
}

void WindowList::expectJoin(const QString &channels)
{
    // A list such as "#a,#b" marks each channel as asked for; empty pieces are skipped.
    for (const QString &name : channels.split(u',', Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            joinsAsked.insert(CaseFolding::fold(name.trimmed(), mapping));
}

ChatWindow *WindowList::ownJoinConfirmed(const QString &channel)
{
    ChatWindow *window = findChannel(channel);
    if (!window)
        window = createChannel(channel);
    // A window is made for any confirmed join, but it comes to the front only for a join the user
    // asked for, and that request is used up here.
    if (joinsAsked.remove(CaseFolding::fold(channel, mapping)))
        bringToFront(window);
    return window;
}

void WindowList::bringToFront(ChatWindow *window)
{
    const int row = rowOf(window);
    if (row >= 0)
        pickerState->leftPress(row);
}

void WindowList::openPrivateChat(const QString &nick)
{
    // Your own nickname is compared without the case mapping.
    if (sameName(nick, host.ownNickname()))
        return;
    if (ChatWindow *existing = findPrivateChat(nick)) {
        host.statusOutput(QStringLiteral("Already in a Private Chat with ") + existing->nick());
        return;
    }
    createPrivateChat(nick, QString());
}

void WindowList::privateMessageArrived(const QString &nick, const QString &address, const QString &line)
{
    if (ChatWindow *window = findPrivateChat(nick)) {
        // An existing chat takes the address of each message that arrives.
        window->setAddress(address);
        window->addLine(line, LineKind::Other);
        host.raiseEvent(window, EventNames::inboundMessage, {nick, address});
        return;
    }
    // Only a NICK the client saw renames a private chat (the dispatcher does that): users behind
    // one shared host, gateway or bouncer share an address, and a message from another nickname
    // is another person's.
    if (host.ignoreAllPrivateChats() && !isService(nick))
        return;
    ChatWindow *window = createPrivateChat(nick, address);
    window->addLine(line, LineKind::Other);
    host.raiseEvent(window, EventNames::privateChatRequested, {nick, address});
}

void WindowList::startLog(ChatWindow *window)
{
    const StallWatch::Activity watched("start a log");
    // On failure only the error is reported, and there is no path to show.
    if (!window->log().start(host.logFolder(), window->label(), subjectOf(window->kind()))) {
        host.statusOutput(QStringLiteral("Can't create a LogFile."));
        return;
    }
    const QString path = window->log().path();
    switch (window->kind()) {
    case ChatKind::Channel:
        host.statusOutput(QStringLiteral("Now Logging ") + window->label() + QStringLiteral(" as ") + path);
        break;
    case ChatKind::PrivateChat:
        host.statusOutput(QStringLiteral("Now Logging Private Chat with ") + window->label() + QStringLiteral(" as ") + path);
        break;
    case ChatKind::DccChat:
        host.statusOutput(QStringLiteral("Now Logging DCC Chat with ") + window->label() + QStringLiteral(" as ") + path);
        break;
    }
}

void WindowList::stopLog(ChatWindow *window)
{
    // A window without an open log reports nothing.
    if (!window->log().isOpen())
        return;
    const QString path = window->log().path();
    window->log().stop();
    host.statusOutput(QStringLiteral("Logging Terminated. (") + path + QStringLiteral(")"));
}

void WindowList::closeWindow(ChatWindow *window, bool updatePicker)
{
    int row = rowOf(window);
    if (row < 0)
        return;
    if (updatePicker) {
        pickerState->showNeighbourOf(row);
        // The row is looked up again after the picker moves, so the erase uses the current row.
        row = rowOf(window);
    }
    stopLog(window);
    // Listeners see the row while it still exists. Disconnecting stops rowChanged from firing for
    // a window that has no row, and deleteLater() keeps the pointer valid until control goes back
    // to the event loop.
    Q_EMIT windowAboutToBeRemoved(row, window);
    entries.erase(entries.begin() + row);
    disconnect(window, nullptr, this, nullptr);
    dropFromIndex(window);
    Q_EMIT windowRemoved(row);
    pickerState->resetScrolling();
    window->deleteLater();
}

void WindowList::closeChannel(const QString &channel)
{
    if (ChatWindow *window = findChannel(channel))
        closeWindow(window);
}

void WindowList::closePrivateChat(const QString &nick)
{
    for (const WindowEntry &entry : entries) {
        // The first non-channel window by row whose nick matches closes, whether it is a private
        // chat or a DCC chat.
        if (entry.window && !entry.window->isChannel() && sameName(entry.window->nick(), nick)) {
            closeWindow(entry.window);
            return;
        }
    }
}

void WindowList::closeAllChats()
{
    // Every window goes, so no index needs to find a window of the same name to take its place.
    channelsByName.clear();
    // Because the indexes are already empty, each dropFromIndex() finds nothing and skips its
    // search for a successor.
    privateChatsByNick.clear();
    dccChatsByNick.clear();
    // Walking backwards means erasing a row never shifts a row that is still to be visited.
    for (int row = count() - 1; row >= 0; --row)
        if (ChatWindow *window = at(row).window)
            closeWindow(window, false);
    pickerState->showAlone(headerRow(Group::Settings));
}

void WindowList::leave(ChatWindow *window)
{
    if (rowOf(window) < 0)
        return;
    if (!window->isChannel()) {
        // This very chat: a private and a DCC chat with the same user are two windows.
        closeWindow(window);
        return;
    }
    const QString channel = window->channelName();
    const QString message = host.leaveMessage();
    // The leave message goes to the channel before PART, while the user is still in it.
    if (!message.isEmpty())
        host.sendLine(OutgoingLines::privmsg(channel, message));
    host.sendLine(OutgoingLines::part(channel));
    host.statusOutput(QStringLiteral("Left ") + channel + QStringLiteral("."));
    closeWindow(window);
}

} // namespace halyx
