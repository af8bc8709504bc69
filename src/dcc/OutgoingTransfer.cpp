#include "dcc/OutgoingTransfer.h"

#include "dcc/DccPorts.h"

namespace halyx {

OutgoingTransfer::OutgoingTransfer(const QString &path, qint64 size, std::function<qint64()> nowMs, QObject *parent)
    : QObject(parent)
    , filePath(path)
    , total(size)
    , now(std::move(nowMs))
    , file(path)
{
    started = lastActivity = now();
    server.setMaxPendingConnections(1);
    connect(&server, &QTcpServer::newConnection, this, &OutgoingTransfer::accepted);
}

OutgoingTransfer::~OutgoingTransfer()
{
    close();
}

int OutgoingTransfer::listen(DccPorts &owner)
{
    listeningPort = owner.listen(server);
    if (listeningPort)
        ports = &owner;
    return listeningPort;
}

bool OutgoingTransfer::resumeFrom(qint64 from)
{
    if (current != State::Looking || from < 0 || from > total)
        return false;
    offset = from;
    sentBytes = from;
    return true;
}

void OutgoingTransfer::close()
{
    file.close();
    if (socket) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    server.close();
    if (ports) {
        ports->release(listeningPort);
        ports = nullptr;
    }
}

void OutgoingTransfer::accepted()
{
    QTcpSocket *peer = server.nextPendingConnection();
    if (!peer)
        return;
    if (socket) {
        // One peer per offer.
        peer->abort();
        peer->deleteLater();
        return;
    }
    server.pauseAccepting();
    begin(peer);
}

bool OutgoingTransfer::connectTo(const QString &address, quint16 port)
{
    if (socket || current != State::Looking)
        return false;
    auto *peer = new QTcpSocket(this);
    socket = peer;
    connect(peer, &QTcpSocket::connected, this, [this, peer] {
        peer->disconnect(this);
        begin(peer);
    });
    connect(peer, &QTcpSocket::errorOccurred, this, [this, peer, address] {
        // The receiver's listener could not be reached: nobody else will come for the file.
        if (current == State::Looking)
            fail(QStringLiteral("Error: Can't Connect to ") + address + QStringLiteral(" (") + peer->errorString() + u')');
    });
    touch();
    peer->connectToHost(address, port);
    return true;
}

void OutgoingTransfer::begin(QTcpSocket *peer)
{
    socket = peer;
    socket->setParent(this);
    // The rate is bytes over time since start; a second earlier keeps the first one finite.
    started = now() - 1000;
    touch();
    setState(State::Connected);
    connect(socket, &QTcpSocket::bytesWritten, this, &OutgoingTransfer::pump);
    connect(socket, &QTcpSocket::readyRead, this, [this] { socket->readAll(); });
    connect(socket, &QTcpSocket::disconnected, this, &OutgoingTransfer::peerClosed);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset)) {
        fail(QStringLiteral("Error: Can't Open File"));
        return;
    }
    position = offset;
    setState(State::Sending);
    pump();
}

void OutgoingTransfer::pump()
{
    if (!socket || current != State::Sending)
        return;
    batch.resize(batchBytes);
    while (position < total && socket->bytesToWrite() < inFlightBytes) {
        // Blocks are read one by one and handed to the socket a batch at a time, so the system
        // is asked to send large pieces rather than one call per block.
        qint64 filled = 0;
        while (filled < batchBytes && position + filled < total) {
            const qint64 want = std::min(blockBytes, total - position - filled);
            const qint64 read = file.read(batch.data() + filled, want);
            if (read <= 0) {
                // The file shrank or became unreadable while it was being sent.
                fail(QStringLiteral("Error: Can't Send File"));
                return;
            }
            filled += read;
        }
        if (socket->write(batch.constData(), filled) != filled) {
            fail(QStringLiteral("Error: Can't Send File"));
            return;
        }
        position += filled;
    }
    const qint64 handedOn = position - socket->bytesToWrite();
    if (handedOn != sentBytes) {
        sentBytes = handedOn;
        touch();
        Q_EMIT progressed();
    }
    // Finished on the last byte, so an empty file or one of whole blocks ends as well.
    if (position >= total && socket->bytesToWrite() == 0) {
        touch();
        file.close();
        setState(State::Done);
    }
}

void OutgoingTransfer::peerClosed()
{
    touch();
    // A receiver that closes once it has every byte ends the transfer as it should.
    if (current != State::Done && current != State::Failed)
        setState(State::KilledByDest);
}

void OutgoingTransfer::fail(const QString &text)
{
    error = text;
    file.close();
    setState(State::Failed);
    if (socket) {
        socket->disconnect(this);
        socket->abort();
    }
}

void OutgoingTransfer::setState(State state)
{
    if (current == state)
        return;
    current = state;
    Q_EMIT stateChanged(state);
}

} // namespace halyx
