#pragma once

#include "dcc/DccOffers.h"
#include "dcc/DccServices.h"
#include "irc/Message.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace halyx {

class ChatWindow;
class DccChatLink;
class DccChatVisits;
class DccPorts;
class Prompts;
class WindowList;
struct DccRequest;
struct Settings;

// DCC chats: offering one (listen, tell the other user where through the server), answering
// another user's offer (connect out), the set-ups still pending with their expiry, the prompt for
// incoming offers with its queue, and the connection of every DCC chat window.
class DccChats : public QObject
{
    Q_OBJECT
public:
    // A set-up older than this is dropped by the housekeeping (0.004 days).
    static constexpr qint64 pendingLifetimeMs = 345600;

    DccChats(DccServices &services, WindowList &windows, DccPorts &ports, const Settings &settings,
             Prompts &prompts, QObject *parent = nullptr);
    ~DccChats() override;

    // Puts a user on the ignore list for good ("Ignore this User").
    // Plays a sound file another user names in a chat (only a plain name is passed).
    void setSoundPlayer(std::function<void(const QString &name)> play) { playSound = std::move(play); }

    // Why a chat is offered: the user asked, or the file server's trigger word (a quiet offer
    // whose chat becomes a visit).
    enum class Purpose { Chat, FileServerVisit };

    // Who serves the chats that are file-server visits.
    void setVisits(DccChatVisits *handler) { visits = handler; }

    // Offers a chat to nick: listens on a free port and sends the NOTICE and the CTCP offer.
    void offer(const QString &nick, Purpose purpose = Purpose::Chat);
    // A "DCC CHAT chat <ip number> <port>" from another user.
    void offerReceived(const DccRequest &request);
    // Connects to the offer of nick at address and port.
    void answer(const QString &nick, const QString &address, quint16 port);
    // Answers an offer: connects to it, or for a passive one listens and tells nick where.
    void answer(const QString &nick, const DccOffers::ChatOffer &offer);

    // Drops set-ups older than pendingLifetimeMs (the housekeeping tick).
    void expirePending();
    // Closes every pending set-up and forgets queued offers (the server connection ended).
    void closePending();
    // Closes every chat connection too (shutdown).
    void closeAll();

    // Sends text on window's connection; false when it has none open.
    bool send(ChatWindow *window, const QString &text);
    DccChatLink *linkOf(const ChatWindow *window) const;

    int pendingCount() const { return int(pending.size()); }
    // File-server offers nobody has answered yet.
    int pendingVisitOffers() const;
    // Bytes written to window's connection that the peer has not taken yet.
    qint64 bytesWaiting(const ChatWindow *window) const;
    bool promptOpen() const { return asking; }
    int queuedOffers() const { return int(queue.size()); }

private:
    struct Pending;

    bool listen(Pending &entry);
    void connectOut(Pending *entry, const QString &address, quint16 port);
    bool passiveOfferAnswered(const QString &nick, const DccOffers::ChatOffer &offer);
    void accepted(Pending *entry);
    void connected(Pending *entry);
    void connectFailed(Pending *entry);
    void removePending(Pending *entry);
    void bind(ChatWindow *window, std::unique_ptr<DccChatLink> link);
    void lineArrived(ChatWindow *window, const QString &line, bool complete);
    void linkClosed(ChatWindow *window);
    void endVisit(ChatWindow *window);
    void promptAnswered();
    bool isOwn(const QString &nick) const;

    DccServices &services;
    WindowList &windows;
    DccPorts &ports;
    const Settings &settings;
    Prompts &prompts;
    std::function<void(const QString &)> playSound;
    std::vector<std::unique_ptr<Pending>> pending;
    QHash<const ChatWindow *, DccChatLink *> links;
    DccChatVisits *visits = nullptr;
    QSet<ChatWindow *> visitWindows;
    QList<Message> queue;
    bool asking = false;
};

} // namespace halyx
