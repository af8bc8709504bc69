#pragma once

#include "base/CaseMapping.h"
#include "base/LineKind.h"
#include "chat/TypedOrigins.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <vector>

namespace halyx {

class ChatWindow;
class PickerState;
class WindowHost;
enum class ChatKind;

// The five groups of the main window, in the order of their headers.
enum class Group { Settings, PublicChat, PrivateChat, DccChat, Files };

struct WindowEntry
{
    Group group = Group::Settings;
    ChatWindow *window = nullptr; // null for a group header
    int pickerState = 0;          // see PickerState::State
    bool isHeader() const { return window == nullptr; }
};

// The ordered list of group headers and chat windows that the window picker shows: Settings;
// Public Chat and its channels; Private Chat and its chats; DCC Chat and its chats; Files. It owns
// the chat windows and carries out what other parts ask of them: find, create, add a line, join,
// open a private chat, route a private message, close and leave.
class WindowList : public QObject
{
    Q_OBJECT
public:
    explicit WindowList(WindowHost &host, QObject *parent = nullptr);
    ~WindowList() override;

    // A line the server says it sent longer ago than this is a replay from its history.
    static constexpr qint64 replayAgeSeconds = 60;

    static QString headerCaption(Group group);

    int count() const { return int(entries.size()); }
    const WindowEntry &at(int row) const { return entries.at(std::size_t(row)); }
    WindowEntry &at(int row) { return entries.at(std::size_t(row)); }
    QString caption(int row) const;
    int headerRow(Group group) const;
    int rowOf(const ChatWindow *window) const;
    QList<ChatWindow *> chatWindows() const;

    PickerState &picker() { return *pickerState; }
    const PickerState &picker() const { return *pickerState; }

    // Lines each chat keeps (0: every line); applies to the open chats and to new ones.
    qsizetype lineLimit() const { return linesPerChat; }
    void setLineLimit(qsizetype lines);

    // How the server compares names (its CASEMAPPING); channel and nick lists follow it.
    CaseMapping caseMapping() const { return mapping; }
    void setCaseMapping(CaseMapping caseMapping);

    // Lookups by name are hashed, so their cost does not grow with the number of open chats.
    ChatWindow *findChannel(const QString &channel) const;
    ChatWindow *findPrivateChat(const QString &nick) const;
    ChatWindow *findDccChat(const QString &nick) const;

    // Creating never checks for a window of the same name; callers look first.
    ChatWindow *createChannel(const QString &channel);
    ChatWindow *createPrivateChat(const QString &nick, const QString &address);
    ChatWindow *createDccChat(const QString &nick, const QString &address);

    void addLine(ChatWindow *window, const QString &text, LineKind kind);
    // Asks the server to join; the channel comes to the front when the server confirms it.
    void joinByName(const QString &channel, const QString &key = QString());
    // A join the user asked for that was sent another way (an irc:// link); channels is one
    // name or a comma-separated list.
    void expectJoin(const QString &channels);
    // The server confirmed the user's own join: opens the channel's window (once) and shows it
    // when the user asked for the join. Channels joined for the user stay in the picker.
    ChatWindow *ownJoinConfirmed(const QString &channel);
    // Shows a chat as a click on its picker row does.
    void bringToFront(ChatWindow *window);
    void openPrivateChat(const QString &nick);
    // A private message (already formatted for showing) from nick at address.
    void privateMessageArrived(const QString &nick, const QString &address, const QString &line);

    void startLog(ChatWindow *window);
    void stopLog(ChatWindow *window);

    void closeWindow(ChatWindow *window, bool updatePicker = true);
    void closeChannel(const QString &channel);
    // Closes the first private or DCC chat with that nick.
    void closePrivateChat(const QString &nick);
    // Closes every chat window, last first, and shows "Settings" (disconnect, shutdown).
    void closeAllChats();
    // Leaves a chat from the picker: parts a channel (with the leave message), closes a chat.
    void leave(ChatWindow *window);
    // Where the user typed recent lines: the server's error replies go back there.
    TypedOrigins &typedOrigins() { return typed; }
    const TypedOrigins &typedOrigins() const { return typed; }

Q_SIGNALS:
    void windowAdded(int row, halyx::ChatWindow *window);
    void windowAboutToBeRemoved(int row, halyx::ChatWindow *window);
    void windowRemoved(int row);
    // Label or activity of a row changed: the picker repaints.
    void entryChanged(int row);

private:
    ChatWindow *create(ChatKind kind, const QString &name, const QString &address);
    int insertionRow(Group group) const;
    QHash<QString, ChatWindow *> &indexOf(ChatKind kind);
    const QHash<QString, ChatWindow *> &indexOf(ChatKind kind) const;
    ChatWindow *findByName(ChatKind kind, const QString &name) const;
    // Builds the index of one kind again (a chat changed its nick, a window closed, the mapping
    // changed); the first window in the list wins where names clash.
    void reindex(ChatKind kind);
    void dropFromIndex(ChatWindow *window);

    WindowHost &host;
    std::vector<WindowEntry> entries;
    PickerState *pickerState;
    CaseMapping mapping = CaseMapping::Rfc1459;
    qsizetype linesPerChat = 0;
    QHash<QString, ChatWindow *> channelsByName;
    QHash<QString, ChatWindow *> privateChatsByNick;
    QHash<QString, ChatWindow *> dccChatsByNick;
    // Channels the user asked to join whose JOIN has not come back yet (names folded).
    QSet<QString> joinsAsked;
    TypedOrigins typed;
};

} // namespace halyx
