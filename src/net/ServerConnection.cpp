#include "net/ServerConnection.h"

#include "base/OutgoingLines.h"
#include "base/StatusLog.h"
#include "chat/Identity.h"
#include "net/IdentResponder.h"
#include "net/RawLog.h"
#include "net/SocketErrors.h"
#include "net/WireLine.h"

#include <QHostInfo>
#include <QTcpSocket>

namespace halyx {

namespace {

// Addresses no connect can use: the machine can't assign them as a destination.
bool isUnusable(const QHostAddress &address)
{
    return address.isNull() || address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6
           || address == QHostAddress::Broadcast || address.isMulticast();
}

QString dottedAddress(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

} // namespace

ServerConnection::ServerConnection(StatusLog &statusLog, RawLog &rawLog, Identity &ownIdentity, QObject *parent)
    : QObject(parent)
    , status(statusLog)
    , raw(rawLog)
    , identity(ownIdentity)
    , identResponder(new IdentResponder(this))
{
    connectTimer.setSingleShot(true);
    connectTimer.setInterval(defaultConnectTimeoutMs);
    connect(&connectTimer, &QTimer::timeout, this, &ServerConnection::connectTimedOut);
    cutter.onOverlongLine([this](qsizetype cap) { overlongLine(cap); });

    connect(identResponder, &IdentResponder::requestReceived, this,
            [this](const QString &request) { raw.add(request, RawDirection::Server); });
    connect(identResponder, &IdentResponder::replySent, this,
            [this](const QString &reply) { raw.add(reply, RawDirection::User); });
    connect(identResponder, &IdentResponder::unavailable, this, [this](const QString &text) { status.add(text); });
    outgoing.setBacklogSource([this] { return socket ? socket->bytesToWrite() : 0; });
    connect(&outgoing, &SendQueue::refused, this, [this](const QString &line) { status.add(SendQueue::refusedText(line)); });
}

ServerConnection::~ServerConnection()
{
    // The status list and raw log may already be gone: the socket's last signals go nowhere.
    if (socket) {
        socket->disconnect(this);
        socket->abort();
    }
    identResponder->disconnect(this);
}

void ServerConnection::setState(ConnectionState state)
{
    if (currentState == state)
        return;
    currentState = state;
    Q_EMIT stateChanged(state);
}

void ServerConnection::open(const ServerTarget &target, const UserProfile &user)
{
    if (currentState != ConnectionState::Disconnected)
        return;
    currentTarget = target;
    profile = user;
    status.add(QString());
    status.add(QStringLiteral("Looking up ") + target.description + QStringLiteral("..."));
    setState(ConnectionState::LookingUp);
    const int id = QHostInfo::lookupHost(target.host, this, [this](const QHostInfo &info) {
        lookedUp(info.lookupId(), info.addresses(), SocketErrors::numberFor(info.error()));
    });
    // A look-up may answer at once (from the cache); then it is already done.
    if (currentState == ConnectionState::LookingUp && lookupId == -1)
        lookupId = id;
}

void ServerConnection::lookedUp(int id, const QList<QHostAddress> &found, int error)
{
    if (currentState != ConnectionState::LookingUp || (lookupId != -1 && id != lookupId))
        return;
    lookupId = -1;
    if (error != 0 || found.isEmpty()) {
        status.add(QStringLiteral("Can't find ") + currentTarget.host + QStringLiteral(". Check Server Info and try again."));
        setState(ConnectionState::Disconnected);
        return;
    }
    raw.clearPage();
    status.add(QStringLiteral("Attempting to Connect to ") + currentTarget.host + QStringLiteral(" on Port ")
               + QString::number(currentTarget.port));
    addresses = found;
    connectToNextAddress();
}

void ServerConnection::connectToNextAddress()
{
    const QHostAddress address = addresses.takeFirst();
    if (isUnusable(address)) {
        const QString text = SocketErrors::message(SocketErrors::AddressNotAvailable, SocketErrors::Operation::Connecting);
        status.add(text);
        status.add(QStringLiteral("Can't Connect: ") + currentTarget.host
                   + QStringLiteral(" is not available (check spelling of HOST)."));
        cleanup(DisconnectCause::ConnectFailed, text);
        return;
    }
    // Listening before the connect starts: servers ask for ident as soon as they accept us.
    identResponder->open(profile.identName.trimmed().isEmpty() ? profile.userName : profile.identName);

    socket = new QTcpSocket(this);
    // Bounded, so a flood waits in the kernel instead of in our memory.
    socket->setReadBufferSize(4 * readChunkBytes);
    connect(socket, &QTcpSocket::connected, this, &ServerConnection::connected);
    connect(socket, &QTcpSocket::readyRead, this, &ServerConnection::readAvailable);
    connect(socket, &QTcpSocket::errorOccurred, this, &ServerConnection::socketError);
    connect(socket, &QTcpSocket::disconnected, this, &ServerConnection::socketClosed);
    connect(socket, &QTcpSocket::bytesWritten, &outgoing, &SendQueue::socketTookBytes);
    setState(ConnectionState::Connecting);
    connectTimer.start();
    socket->connectToHost(address, quint16(currentTarget.port));
}

void ServerConnection::connected()
{
    connectTimer.stop();
    addresses.clear();
    setState(ConnectionState::Registering);
    status.add(QStringLiteral("Connected - Logging In..."));
    const QString nickname = identity.currentNickname();
    login.start(nickname, identity.nicknames());
    // Servers that negotiate capabilities hold the registration until "CAP END"; others ignore
    // or refuse the line and register as usual.
    sendLine(OutgoingLines::capList());
    sendLine(OutgoingLines::nick(nickname));
    sendLine(OutgoingLines::user(profile.userName, profile.realName));
    if (socket)
        ownAddress = dottedAddress(socket->localAddress());
}

void ServerConnection::socketError()
{
    if (!socket)
        return;
    const QAbstractSocket::SocketError error = socket->error();
    if (currentState == ConnectionState::Connecting) {
        if (!addresses.isEmpty()) {
            // The name has further addresses (IPv6 and IPv4, say): try the next before giving up.
            dropSocket();
            connectToNextAddress();
            return;
        }
        const int number = SocketErrors::numberFor(error);
        const QString text = SocketErrors::message(number, SocketErrors::Operation::Connecting);
        status.add(text);
        if (number == SocketErrors::AddressNotAvailable)
            status.add(QStringLiteral("Can't Connect: ") + currentTarget.host
                       + QStringLiteral(" is not available (check spelling of HOST)."));
        cleanup(DisconnectCause::ConnectFailed, text);
        return;
    }
    if (!isConnected() || error == QAbstractSocket::RemoteHostClosedError)
        return; // the close itself is handled by socketClosed()
    const QString text = SocketErrors::message(SocketErrors::numberFor(error), SocketErrors::Operation::Receiving);
    status.add(text);
    if (!shuttingDown)
        cleanup(DisconnectCause::Lost, text);
}

void ServerConnection::socketClosed()
{
    if (shuttingDown || !isConnected())
        return;
    // What the server sent before it closed (an ERROR line, typically) is handled first.
    pump(true);
    if (isConnected())
        cleanup(DisconnectCause::Lost, QStringLiteral("Connection closed by the server"));
}

void ServerConnection::connectTimedOut()
{
    if (currentState != ConnectionState::Connecting)
        return;
    status.add(QStringLiteral("Connection Timeout - Can't find Server"));
    cleanup(DisconnectCause::ConnectFailed, QStringLiteral("Connection Timeout"));
}

void ServerConnection::readAvailable()
{
    if (isConnected())
        pump(false);
}

void ServerConnection::pump(bool drainAll)
{
    int handled = 0;
    while (isConnected()) {
        if (const std::optional<QByteArray> line = cutter.takeLine()) {
            handleLine(WireLine::decode(*line));
            if (!drainAll && ++handled >= linesPerBatch) {
                schedulePump();
                return;
            }
            continue;
        }
        if (!socket || socket->bytesAvailable() <= 0)
            return;
        cutter.append(socket->read(readChunkBytes));
    }
}

void ServerConnection::schedulePump()
{
    if (pumpScheduled)
        return;
    pumpScheduled = true;
    QTimer::singleShot(0, this, [this] {
        pumpScheduled = false;
        readAvailable();
    });
}

void ServerConnection::handleLine(const QString &line)
{
    raw.add(line, RawDirection::Server);
    Q_EMIT lineReceived();
    const Message message = Message::parse(line);
    if (message.prefix.isEmpty()) {
        if (!message.isValid())
            return;
        // Answered at once; PING comes with or without a colon before its parameter.
        if (message.command == QLatin1String("PING")) {
            sendLine(OutgoingLines::pong(message.afterCommand));
        } else if (message.command == QLatin1String("ERROR") && message.afterCommand.startsWith(u':')) {
            QString text = message.parameters().value(0);
            const qsizetype bracket = text.indexOf(u'(');
            if (bracket >= 0)
                text = text.mid(bracket);
            status.add(text);
            // The reason without its brackets: "(Server going down)" reads "Server going down".
            QString reason = text.trimmed();
            if (reason.startsWith(u'(') && reason.endsWith(u')'))
                reason = reason.mid(1, reason.size() - 2).trimmed();
            cleanup(DisconnectCause::Lost, reason);
        }
        return;
    }
    if (login.hasPrefix()) {
        if (!login.isServerLine(message)) {
            Q_EMIT lineForDispatcher(message);
            return;
        }
    } else if (!message.isValid()) {
        return;
    }
    const RegistrationStep step = login.handle(message);
    applyStep(step);
    if (step.forward && isConnected())
        Q_EMIT serverReply(message);
}

void ServerConnection::applyStep(const RegistrationStep &step)
{
    if (!step.nickname.isEmpty())
        identity.changeNickname(step.nickname);
    for (const QString &text : step.status)
        status.add(text);
    for (const QString &line : step.send)
        sendLine(line);
    if (step.loggedIn && currentState == ConnectionState::Registering) {
        setState(ConnectionState::LoggedIn);
        Q_EMIT loggedIn(login.currentNickname());
    }
    if (step.giveUp)
        cleanup(DisconnectCause::GaveUp);
}

void ServerConnection::overlongLine(qsizetype cap)
{
    raw.add(QStringLiteral("*** A line longer than %1 bytes came from the server; it was dropped.").arg(cap),
            RawDirection::Note);
}

bool ServerConnection::sendLine(const QString &text)
{
    if (!isConnected() || !socket)
        return false;
    // A line the full queue refuses is reported on the status line; the connection itself took it.
    outgoing.send(text);
    return true;
}

bool ServerConnection::sendAutomaticLine(const QString &text)
{
    if (!isConnected() || !socket)
        return false;
    return outgoing.send(text, LineOrigin::Automatic);
}

void ServerConnection::writeLine(const QString &text)
{
    // The socket may have closed while the last lines it brought are handled: those lines'
    // answers have nowhere to go.
    if (!isConnected() || !socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    // The socket keeps what it can't write at once; no line is dropped for a busy socket.
    socket->write(WireLine::encode(text));
    raw.add(WireLine::sentText(text), RawDirection::User);
    // A QUIT typed by hand (on the raw page) ends the connection as asked, not as lost.
    if (text.startsWith(QLatin1String("QUIT"), Qt::CaseInsensitive) && (text.size() == 4 || text.at(4) == u' '))
        quitSent = true;
}

void ServerConnection::quit(const QString &quitLine)
{
    sendLine(quitLine);
    cleanup();
}

void ServerConnection::closeForShutdown(const QString &quitLine)
{
    shuttingDown = true;
    sendLine(quitLine);
    if (socket && isConnected()) {
        socket->flush();
        socket->disconnectFromHost();
    }
}

void ServerConnection::lose(const QString &reason)
{
    if (currentState != ConnectionState::Disconnected)
        cleanup(DisconnectCause::Lost, reason);
}

void ServerConnection::cleanup(DisconnectCause cause, const QString &reason)
{
    if (currentState == ConnectionState::Disconnected)
        return;
    endCause = cause == DisconnectCause::Lost && quitSent ? DisconnectCause::Requested : cause;
    endReason = reason;
    quitSent = false;
    Q_EMIT disconnecting();
    if (lookupId != -1) {
        QHostInfo::abortHostLookup(lookupId);
        lookupId = -1;
    }
    addresses.clear();
    cutter.clear();
    // Lines still waiting belonged to this connection; none may leak into the next.
    outgoing.clear();
    connectTimer.stop();
    login.reset(identity.currentNickname());
    status.add(QStringLiteral("Disconnected."));
    dropSocket();
    setState(ConnectionState::Disconnected);
    if (raw.isLogging())
        raw.stopLogging(true);
    identResponder->close();
}

void ServerConnection::dropSocket()
{
    if (!socket)
        return;
    QTcpSocket *old = socket;
    socket = nullptr;
    old->disconnect(this);
    if (old->state() == QAbstractSocket::ConnectedState) {
        // Let what is queued (the QUIT line) go out, but never wait long for a peer that doesn't read.
        connect(old, &QTcpSocket::disconnected, old, &QObject::deleteLater);
        QTimer::singleShot(5000, old, [old] {
            old->abort();
            old->deleteLater();
        });
        old->disconnectFromHost();
    } else {
        old->abort();
        old->deleteLater();
    }
}

} // namespace halyx
