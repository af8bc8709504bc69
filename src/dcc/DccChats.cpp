/*
 * Sets up and runs DCC chats with other users: the user's own offers, which either listen here or
 * are passive with the peer listening; answers to offers received; and the links of chats once
 * they connect. Each set-up waits as a Pending entry until its server accepts a connection or its
 * socket connects. accepted or connected then removes the entry, wraps the socket in a
 * DccChatLink, and bind ties that link to a chat window in links. Incoming offers follow the
 * chatOfferAction setting, with one prompt open at a time and later offers queued. expirePending
 * drops set-ups older than pendingLifetimeMs.
 */
#include "dcc/DccChats.h"

#include "base/EventNames.h"
#include "base/OutgoingLines.h"
#include "base/Prompts.h"
#include "base/Settings.h"
#include "chat/ChatWindow.h"
#include "chat/WindowList.h"
#include "dcc/ChatLines.h"
#include "dcc/DccChatLink.h"
#include "dcc/DccChatVisits.h"
#include "dcc/DccOffers.h"
#include "dcc/DccPorts.h"
#include "dcc/IpNumber.h"
#include "irc/DccRequests.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace halyx {

namespace {

const QString terminatedLine = QStringLiteral("DCC Chat has been Terminated.");

bool sameNick(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// A set-up that has not connected yet: the user's own offer listening for nick, or a connect
// out to nick's offer.
struct DccChats::Pending
{
    // Answering: connecting to nick's offer (or to where nick listens for the user's passive
    // offer). Listening: the user's offer waits for nick. AwaitingAnswer: the user's passive
    // offer waits for nick to say where it listens. ListeningForOfferer: nick made a passive
    // offer and this client listens for nick.
    enum class Kind { Answering, Listening, AwaitingAnswer, ListeningForOfferer };
    Kind kind;
    // Empty for plain offers. Passive offers set it and carry it in the CTCP body, so the answer
    // can be matched to its offer.
    QString token;
    QString nick;
    // Set from services.nowMs and compared with the current time in expirePending.
    qint64 createdMs = 0;
    // The listener, used by Listening and ListeningForOfferer entries.
    std::unique_ptr<QTcpServer> server;
    // The outgoing connection, used by Answering entries.
    std::unique_ptr<QTcpSocket> socket;
    // The port taken from DccPorts for the listener. It is 0 while no port is held, and then
    // removePending releases nothing.
    int port = 0;
    // Marks a file-server visit offer: when its chat connects, the window is handed to visits.
    bool visit = false;
};

DccChats::DccChats(DccServices &dccServices, WindowList &windowList, DccPorts &dccPorts,
                   const Settings &values, Prompts &userPrompts, QObject *parent)
    : QObject(parent)
    , services(dccServices)
    , windows(windowList)
    , ports(dccPorts)
    , settings(values)
    , prompts(userPrompts)
{
    // Closing a chat window ends its connection.
    connect(&windows, &WindowList::windowAboutToBeRemoved, this, [this](int, ChatWindow *window) {
        // Deleting the link here reports no termination, because its destructor disconnects the
        // socket from the link before aborting it.
        endVisit(window);
        if (DccChatLink *link = links.take(window))
            delete link;
    });
}

DccChats::~DccChats()
{
    closeAll();
}

bool DccChats::isOwn(const QString &nick) const
{
    return sameNick(nick, services.ownNickname());
}

void DccChats::offer(const QString &nick, Purpose purpose)
{
    // No offer is made to an empty nick, to the user's own nick, or to a nick that already has a
    // DCC chat window.
    if (nick.isEmpty() || isOwn(nick) || windows.findDccChat(nick))
        return;
    const QString ownAddress = services.ownAddress();
    const QString addressField = IpNumber::offerField(ownAddress);
    if (addressField.isEmpty()) {
        // Without an address of the server connection no peer could find the offer.
        services.statusOutput(QStringLiteral("Unable to offer a DCC Chat to ") + nick
                              + QStringLiteral(": connect to a server first."));
        return;
    }
    const bool visit = purpose == Purpose::FileServerVisit;
    if (!visit)
        services.statusOutput(QStringLiteral("Requesting DCC Chat with ") + nick + QStringLiteral("...."));
    auto entry = std::make_unique<Pending>();
    entry->kind = Pending::Kind::Listening;
    entry->nick = nick;
    entry->visit = visit;
    entry->createdMs = services.nowMs();
    if (settings.dccPassive) {
        // Nothing listens here: nick will, and say where.
        entry->kind = Pending::Kind::AwaitingAnswer;
        entry->token = DccOffers::newToken();
    } else if (!listen(*entry)) {
        return;
    }
    // raw stays valid after the move because the entry lives on the heap. The CTCP reads the port
    // from it, which is 0 for a passive offer, and the token, which is empty for a plain offer.
    Pending *raw = entry.get();
    pending.push_back(std::move(entry));
    // The notice shows the plain address, while the CTCP carries the address in offer-field form.
    services.sendLine(OutgoingLines::notice(nick, QStringLiteral("DCC Chat (") + ownAddress + u')'));
    services.sendLine(OutgoingLines::ctcpRequest(nick, DccOffers::chatBody(addressField, raw->port, raw->token)));
}

bool DccChats::listen(Pending &entry)
{
    entry.server = std::make_unique<QTcpServer>();
    // ports.listen returns 0 when no port could be taken.
    entry.port = ports.listen(*entry.server);
    if (entry.port == 0) {
        services.statusOutput(QStringLiteral("Unable to Connect to ") + entry.nick);
        return false;
    }
    Pending *raw = &entry;
    // The server belongs to the entry, so this connection lasts only as long as that server.
    connect(raw->server.get(), &QTcpServer::newConnection, this, [this, raw] { accepted(raw); });
    return true;
}

void DccChats::accepted(Pending *entry)
{
    // nextPendingConnection returns null when newConnection fired with nothing left to take.
    QTcpSocket *socket = entry->server->nextPendingConnection();
    if (!socket)
        return;
    // One peer per offer: the listener closes, its port stays taken while the chat lasts.
    entry->server->close();
    auto link = std::make_unique<DccChatLink>(socket);
    // The port passes to the link. Setting entry->port to 0 keeps removePending from releasing the
    // same port a second time.
    link->keepPort(ports, entry->port);
    entry->port = 0;
    const QString nick = entry->nick;
    const bool visit = entry->visit;
    // Listening for the maker of a passive offer is answering it: it reads as the other way round.
    const bool answered = entry->kind == Pending::Kind::ListeningForOfferer;
    // nick, visit and answered are copied above because removePending destroys the entry.
    removePending(entry);
    if (answered)
        services.raiseEvent(nullptr, EventNames::dccChatRequested, {});
    ChatWindow *window = windows.findDccChat(nick);
    // An existing window for nick is reused only while no link is bound to it. Otherwise a new
    // window is created.
    if (!window || links.contains(window))
        window = windows.createDccChat(nick, link->peerAddress());
    bind(window, std::move(link));
    if (answered)
        services.statusOutput(nick + QStringLiteral(" has Requested a DCC Chat."));
    if (visit && visits) {
        visitWindows.insert(window);
        visits->visitStarted(window);
    }
}

void DccChats::offerReceived(const DccRequest &request)
{
    const std::optional<DccOffers::ChatOffer> offer = DccOffers::parseChat(request.text);
    // The answer to the user's own passive offer is no new offer, whatever is set for those.
    if (offer && !offer->isPassive() && !offer->token.isEmpty() && passiveOfferAnswered(request.nick, *offer))
        return;
    const ChatOfferAction action = settings.chatOfferAction;
    if (action == ChatOfferAction::Ignore)
        return;
    // While a prompt is open, later offers under Prompt wait in queue as whole messages. After
    // each answer one of them is dispatched again and passes through this function anew.
    if (asking && action == ChatOfferAction::Prompt) {
        queue << request.message;
        return;
    }
    // Offers that do not parse, and offers from a nick that already has a DCC chat window, are
    // dropped.
    if (!offer || windows.findDccChat(request.nick))
        return;
    if (action == ChatOfferAction::AcceptWithoutPrompt) {
        answer(request.nick, *offer);
        return;
    }
    asking = true;
    const QString nick = request.nick;
    const QString userHost = request.userHost;
    const DccOffers::ChatOffer where = *offer;
    // Copies are captured instead of request, because the prompt is answered later.
    prompts.askDccChat(nick, [this, nick, userHost, where](ChatRequestAnswer reply) {
        asking = false;
        if (reply == ChatRequestAnswer::Accept)
            answer(nick, where);
        else if (reply == ChatRequestAnswer::IgnoreUser)
            services.ignoreForGood(nick, userHost);
        promptAnswered();
    });
}

void DccChats::promptAnswered()
{
    if (queue.isEmpty())
        return;
    // Only one queued message is dispatched again. If it opens a new prompt, that prompt's answer
    // sends the next one.
    services.dispatchAgain(queue.takeFirst());
}

void DccChats::answer(const QString &nick, const DccOffers::ChatOffer &offer)
{
    // A plain offer is answered by connecting out. A passive one is answered by listening here and
    // sending nick the address and port with the same token.
    if (!offer.isPassive()) {
        answer(nick, offer.address, offer.port);
        return;
    }
    if (isOwn(nick))
        return;
    const QString addressField = IpNumber::offerField(services.ownAddress());
    if (addressField.isEmpty())
        return;
    auto entry = std::make_unique<Pending>();
    entry->kind = Pending::Kind::ListeningForOfferer;
    entry->nick = nick;
    entry->token = offer.token;
    entry->createdMs = services.nowMs();
    if (!listen(*entry))
        return;
    Pending *raw = entry.get();
    pending.push_back(std::move(entry));
    services.sendLine(OutgoingLines::ctcpRequest(nick, DccOffers::chatBody(addressField, raw->port, raw->token)));
}

bool DccChats::passiveOfferAnswered(const QString &nick, const DccOffers::ChatOffer &offer)
{
    for (const auto &entry : pending) {
        // An answer matches only the user's own AwaitingAnswer entry with the same token and the
        // same nick, compared without regard to case.
        if (entry->kind != Pending::Kind::AwaitingAnswer || entry->token != offer.token || !sameNick(entry->nick, nick))
            continue;
        // From here on it is a connect out like any answer; it keeps its age.
        entry->kind = Pending::Kind::Answering;
        connectOut(entry.get(), offer.address, offer.port);
        return true;
    }
    return false;
}

void DccChats::connectOut(Pending *raw, const QString &address, quint16 port)
{
    raw->socket = std::make_unique<QTcpSocket>();
    // raw points into the entry. The socket's signals are disconnected from this before the entry
    // goes, in connected, connectFailed and removePending.
    connect(raw->socket.get(), &QTcpSocket::connected, this, [this, raw] { connected(raw); });
    connect(raw->socket.get(), &QTcpSocket::errorOccurred, this, [this, raw] { connectFailed(raw); });
    raw->socket->connectToHost(address, port);
}

void DccChats::answer(const QString &nick, const QString &address, quint16 port)
{
    if (isOwn(nick))
        return;
    auto entry = std::make_unique<Pending>();
    entry->kind = Pending::Kind::Answering;
    entry->nick = nick;
    entry->createdMs = services.nowMs();
    Pending *raw = entry.get();
    pending.push_back(std::move(entry));
    connectOut(raw, address, port);
}

void DccChats::connected(Pending *entry)
{
    // The socket is released from the entry before removePending, so it is not aborted along with
    // the entry. Disconnecting it from this keeps a later error from reaching connectFailed.
    QTcpSocket *socket = entry->socket.release();
    socket->disconnect(this);
    const QString nick = entry->nick;
    // Connecting to where nick listens for the user's own passive offer: the user's offer
    // came through, and a file-server visit starts as it would on a listening one.
    const bool ownOffer = !entry->token.isEmpty();
    const bool visit = entry->visit;
    removePending(entry);
    // Only an answer to someone else's offer reports an incoming request.
    if (!ownOffer)
        services.raiseEvent(nullptr, EventNames::dccChatRequested, {});
    auto link = std::make_unique<DccChatLink>(socket);
    ChatWindow *window = windows.findDccChat(nick);
    if (!window || links.contains(window))
        window = windows.createDccChat(nick, link->peerAddress());
    bind(window, std::move(link));
    if (!ownOffer)
        services.statusOutput(nick + QStringLiteral(" has Requested a DCC Chat."));
    if (visit && visits) {
        visitWindows.insert(window);
        visits->visitStarted(window);
    }
}

void DccChats::connectFailed(Pending *entry)
{
    // A refused or unreachable offer is reported at once instead of waiting for the expiry.
    const QString reason = entry->socket->errorString();
    const QString nick = entry->nick;
    entry->socket->disconnect(this);
    // deleteLater is used because this runs inside the socket's own errorOccurred signal.
    entry->socket.release()->deleteLater();
    removePending(entry);
    services.statusOutput(QStringLiteral("Unable to Connect to ") + nick + QStringLiteral(" (") + reason + u')');
}

void DccChats::removePending(Pending *entry)
{
    // Does nothing when entry is no longer in pending.
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->get() != entry)
            continue;
        if (entry->port)
            ports.release(entry->port);
        // The entry may be removed from inside one of its own sockets' signals.
        if (entry->server)
            entry->server.release()->deleteLater();
        if (entry->socket) {
            // Disconnected before abort, so signals sent during abort cannot reach connectFailed
            // for the entry that is being erased.
            entry->socket->disconnect(this);
            entry->socket->abort();
            entry->socket.release()->deleteLater();
        }
        pending.erase(it);
        return;
    }
}

void DccChats::bind(ChatWindow *window, std::unique_ptr<DccChatLink> link)
{
    DccChatLink *raw = link.release();
    // Parented to this, so any link still bound is deleted with DccChats. links maps each window
    // to its link.
    raw->setParent(this);
    links.insert(window, raw);
    // window is captured by pointer. The windowAboutToBeRemoved handler deletes the link before
    // the window goes, so these lambdas do not run for a window that has been removed.
    connect(raw, &DccChatLink::lineReceived, this,
            [this, window](const QString &line, bool complete) { lineArrived(window, line, complete); });
    connect(raw, &DccChatLink::closed, this, [this, window] { linkClosed(window); });
}

void DccChats::lineArrived(ChatWindow *window, const QString &line, bool complete)
{
    const ShownChatLine shown = formatChatLine(window->nick(), line);
    // Every line is shown. A visit command and the inboundMessage event take only complete lines,
    // not the remainder shown at the close.
    windows.addLine(window, shown.text, LineKind::Other);
    if (complete && visits && visitWindows.contains(window))
        visits->visitLine(window, line);
    if (shown.kind == ShownChatLine::Kind::Sound) {
        // playSound is called only when it is set and the line names a file. The event is raised
        // either way.
        if (playSound && !shown.sound.isEmpty())
            playSound(shown.sound);
        services.raiseEvent(window, EventNames::inboundSound, {window->nick()});
    }
    if (complete)
        services.raiseEvent(window, EventNames::inboundMessage, {window->nick(), line});
}

void DccChats::endVisit(ChatWindow *window)
{
    // remove returns true only once per window, so visitEnded is called at most once, whether the
    // link closes first or the window goes first.
    if (visitWindows.remove(window) && visits)
        visits->visitEnded(window);
}

int DccChats::pendingVisitOffers() const
{
    // Counts the pending set-ups that belong to file-server visit offers.
    return int(std::count_if(pending.begin(), pending.end(), [](const auto &entry) { return entry->visit; }));
}

qint64 DccChats::bytesWaiting(const ChatWindow *window) const
{
    const DccChatLink *link = links.value(window);
    return link ? link->bytesWaiting() : 0;
}

void DccChats::linkClosed(ChatWindow *window)
{
    endVisit(window);
    // The closed link stays in links until the window is removed, so a new chat with the same nick
    // gets a new window.
    windows.addLine(window, terminatedLine, LineKind::Server);
    services.raiseEvent(window, EventNames::dccChatTerminated, {window->nick()});
}

bool DccChats::send(ChatWindow *window, const QString &text)
{
    DccChatLink *link = links.value(window);
    return link && link->send(text);
}

DccChatLink *DccChats::linkOf(const ChatWindow *window) const
{
    return links.value(window);
}

void DccChats::expirePending()
{
    const qint64 now = services.nowMs();
    // The scan restarts after each removal, because removePending erases from pending and so ends
    // the range loop.
    for (bool removed = true; removed;) {
        removed = false;
        for (const auto &entry : pending) {
            // An entry made at time t expires on the first call after t + pendingLifetimeMs.
            if (now - entry->createdMs <= pendingLifetimeMs)
                continue;
            const QString nick = entry->nick;
            // The user's own offers, passive ones answered or not included.
            const bool listening = entry->kind == Pending::Kind::Listening || entry->kind == Pending::Kind::AwaitingAnswer
                                   || (entry->kind == Pending::Kind::Answering && !entry->token.isEmpty());
            // nick and listening are taken above because this call destroys the entry.
            removePending(entry.get());
            services.statusOutput(listening ? QStringLiteral("Gave up trying to setup DCC Chat with ") + nick + u'.'
                                            : nick + QStringLiteral(" Requested a DCC Chat but can't be found."));
            removed = true;
            break;
        }
    }
}

void DccChats::closePending()
{
    // Each call erases the front entry, so the loop ends.
    while (!pending.empty())
        removePending(pending.front().get());
    // Offers waiting for a prompt are dropped too.
    queue.clear();
}

void DccChats::closeAll()
{
    closePending();
    // Works on a copy after clearing links, so links holds no pointer to a link that is being
    // deleted.
    const auto open = links;
    links.clear();
    for (DccChatLink *link : open)
        delete link;
}

} // namespace halyx
