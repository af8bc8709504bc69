#include "net/ServerConnection.h"

#include "base/OutgoingLines.h"
#include "base/StallWatch.h"
#include "base/StatusLog.h"
#include "chat/Identity.h"
#include "net/IdentResponder.h"
#include "net/RawLog.h"
#include "net/SocketErrors.h"
#include "net/WireLine.h"

#include <QFile>
#include <QScopeGuard>
#include <QHostInfo>
#include <QSslKey>
#include <QSslCipher>
#include <QSslSocket>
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

void ServerConnection::open(const ServerTarget &target, const UserProfile &user, const ServerLogin &given)
{
    if (currentState != ConnectionState::Disconnected)
        return;
    currentTarget = target;
    profile = user;
    credentials = given;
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

    tcpConnected = false;
    trustedByUser = false;
    encryption.clear();
    QSslSocket *tlsSocket = currentTarget.tls ? new QSslSocket(this) : nullptr;
    socket = tlsSocket ? tlsSocket : new QTcpSocket(this);
    // Bounded, so a flood waits in the kernel instead of in our memory.
    socket->setReadBufferSize(4 * readChunkBytes);
    if (tlsSocket) {
        // The login starts once the handshake is done and the certificate is accepted.
        connect(tlsSocket, &QSslSocket::connected, this, [this] { tcpConnected = true; });
        connect(tlsSocket, &QSslSocket::encrypted, this, &ServerConnection::tlsReady);
        connect(tlsSocket, &QSslSocket::sslErrors, this, &ServerConnection::tlsErrors);
        if (!credentials.certificateFile.isEmpty())
            useClientCertificate(*tlsSocket);
    } else {
        connect(socket, &QTcpSocket::connected, this, &ServerConnection::connected);
    }
    connect(socket, &QTcpSocket::readyRead, this, &ServerConnection::readAvailable);
    connect(socket, &QTcpSocket::errorOccurred, this, &ServerConnection::socketError);
    connect(socket, &QTcpSocket::disconnected, this, &ServerConnection::socketClosed);
    connect(socket, &QTcpSocket::bytesWritten, &outgoing, &SendQueue::socketTookBytes);
    setState(ConnectionState::Connecting);
    connectTimer.start();
    if (tlsSocket) {
        // Connected by address (already looked up), verified against the name the user gave.
        tlsSocket->connectToHostEncrypted(address.toString(), quint16(currentTarget.port), currentTarget.host);
    } else {
        socket->connectToHost(address, quint16(currentTarget.port));
    }
}

void ServerConnection::useClientCertificate(QSslSocket &tlsSocket)
{
    QFile file(credentials.certificateFile);
    const QByteArray pem = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(pem, QSsl::Pem);
    QSslKey key(pem, QSsl::Rsa);
    if (key.isNull())
        key = QSslKey(pem, QSsl::Ec);
    if (certificates.isEmpty() || key.isNull()) {
        status.add(QStringLiteral("Can't use the client certificate %1: it needs the certificate and its private key "
                                  "(without a passphrase) in one PEM file.")
                       .arg(credentials.certificateFile));
        return;
    }
    tlsSocket.setLocalCertificate(certificates.constFirst());
    tlsSocket.setPrivateKey(key);
}

void ServerConnection::tlsReady()
{
    auto *tlsSocket = qobject_cast<QSslSocket *>(socket.data());
    if (!tlsSocket || currentState != ConnectionState::Connecting)
        return;
    const QSslCipher cipher = tlsSocket->sessionCipher();
    encryption = cipher.protocolString() + QStringLiteral(", ") + cipher.name()
                 + (trustedByUser ? QStringLiteral("; certificate trusted by you (SHA-256 %1)")
                                        .arg(CertificateTrust::displayed(CertificateTrust::fingerprintOf(tlsSocket->peerCertificate())))
                                  : QStringLiteral("; certificate verified for ") + currentTarget.host);
    status.add(QStringLiteral("Encrypted with ") + encryption);
    Q_EMIT encrypted(encryption);
    connected();
}

void ServerConnection::tlsErrors(const QList<QSslError> &errors)
{
    auto *tlsSocket = qobject_cast<QSslSocket *>(socket.data());
    if (!tlsSocket)
        return;
    CertificateQuestion question;
    question.target = currentTarget;
    question.fingerprint = CertificateTrust::fingerprintOf(tlsSocket->peerCertificate());
    const CertificateTrust::Verdict verdict = trust.check(currentTarget.host, question.fingerprint);
    if (verdict == CertificateTrust::Verdict::Trusted) {
        // Exactly the certificate the user accepted for this server: whatever made it
        // unverifiable was known then.
        trustedByUser = true;
        tlsSocket->ignoreSslErrors();
        return;
    }
    QStringList problems;
    for (const QSslError &error : errors)
        problems << error.errorString();
    problems.removeDuplicates();
    question.problems = problems.join(QStringLiteral("; "));
    question.changed = verdict == CertificateTrust::Verdict::Changed;
    status.add((question.changed ? QStringLiteral("The certificate of %1 has changed and could not be verified: %2")
                                 : QStringLiteral("The certificate of %1 could not be verified: %2"))
                   .arg(currentTarget.host, question.problems));
    // Nothing is sent to a server whose identity is in doubt: the login stops here.
    cleanup(DisconnectCause::GaveUp, QStringLiteral("Certificate not trusted"));
    Q_EMIT certificateUntrusted(question);
}

void ServerConnection::connected()
{
    connectTimer.stop();
    addresses.clear();
    setState(ConnectionState::Registering);
    status.add(QStringLiteral("Connected - Logging In..."));
    const QString nickname = identity.currentNickname();
    login.start(nickname, identity.nicknames(), credentials.sasl);
    // Servers that negotiate capabilities hold the registration until "CAP END"; others ignore
    // or refuse the line and register as usual.
    sendLine(OutgoingLines::capList());
    if (!credentials.password.isEmpty())
        sendLine(OutgoingLines::pass(credentials.password));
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
        if (tcpConnected && currentTarget.tls) {
            // Reached the server, but no TLS came of it (a port without TLS, say).
            const QString text = QStringLiteral("TLS handshake with %1 failed: %2").arg(currentTarget.host, socket->errorString());
            status.add(text);
            cleanup(DisconnectCause::ConnectFailed, text);
            return;
        }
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
    if (tcpConnected && currentTarget.tls) {
        // The server took the connection but never answered the TLS greeting.
        const QString text = QStringLiteral("TLS handshake with %1 failed: no answer on port %2 (is it a TLS port?)")
                                 .arg(currentTarget.host)
                                 .arg(currentTarget.port);
        status.add(text);
        cleanup(DisconnectCause::ConnectFailed, text);
        return;
    }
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

QDateTime ServerConnection::taggedTime(const QString &line)
{
    if (!line.startsWith(u'@'))
        return {};
    const QStringList tags = line.mid(1, line.indexOf(u' ') - 1).split(u';');
    for (const QString &tag : tags) {
        if (tag.startsWith(QLatin1String("time="))) {
            const QDateTime when = QDateTime::fromString(tag.mid(5), Qt::ISODateWithMs);
            return when.isValid() ? when.toLocalTime() : QDateTime();
        }
    }
    return {};
}

void ServerConnection::handleLine(const QString &line)
{
    const StallWatch::Activity watched("server line");
    raw.add(line, RawDirection::Server);
    Q_EMIT lineReceived();
    // The time holds for this line's handling only.
    // Only a tagged line can carry a time: the others (nearly all) skip the capability look-up.
    currentLineTime = line.startsWith(u'@') && login.capabilities().isEnabled(QStringLiteral("server-time"))
                          ? taggedTime(line)
                          : QDateTime();
    const auto forget = qScopeGuard([this] { currentLineTime = QDateTime(); });
    const Message message = Message::parse(line);
    if (message.prefix.isEmpty()) {
        if (!message.isValid())
            return;
        // Answered at once; PING comes with or without a colon before its parameter.
        if (message.command == QLatin1String("PING")) {
            sendLine(OutgoingLines::pong(message.afterCommand));
        } else if (message.command == QLatin1String("AUTHENTICATE")) {
            applyStep(login.authenticate(message));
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
        cleanup(DisconnectCause::GaveUp, step.giveUpReason);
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

bool ServerConnection::sendAutomaticLine(const QString &text, LineOrigin origin)
{
    if (!isConnected() || !socket)
        return false;
    return outgoing.send(text, origin);
}

void ServerConnection::writeLine(const QString &text)
{
    // The socket may have closed while the last lines it brought are handled: those lines'
    // answers have nowhere to go.
    if (!isConnected() || !socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    // The socket keeps what it can't write at once; no line is dropped for a busy socket.
    socket->write(WireLine::encode(text));
    raw.add(WireLine::masked(WireLine::sentText(text)), RawDirection::User);
    // The answer to a PING (and the client's own PING, and QUIT) leaves now, not when the rest
    // of the batch of received lines has been handled: the server times the answer.
    if (SendQueue::jumpsTheQueue(text))
        socket->flush();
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
    // Lines still waiting belonged to this connection; none may leak into the next, and the
    // user hears which of their own never left.
    QStringList unsent = outgoing.clear();
    for (QString &line : unsent)
        line = WireLine::masked(WireLine::sentText(line));
    for (const QString &text : SendQueue::unsentTexts(unsent))
        status.add(text);
    connectTimer.stop();
    login.reset(identity.currentNickname());
    status.add(QStringLiteral("Disconnected."));
    dropSocket();
    encryption.clear();
    tcpConnected = false;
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
