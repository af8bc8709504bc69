/*
 * Receives one DCC file, either by connecting out with open or by waiting on a DccPorts listener
 * with listen. Both paths end in connected, which opens the file and switches to Receiving.
 * readAvailable then copies socket data to the file in readChunkBytes pieces and answers each
 * batch with a 4-byte position. It marks completion at the offered size, and senderClosed, fail or
 * close end the transfer. setState emits stateChanged only on a real change.
 */
#include "dcc/IncomingTransfer.h"

#include "dcc/DccPorts.h"

#include <QtEndian>

namespace halyx {

IncomingTransfer::IncomingTransfer(const QString &path, qint64 size, qint64 resumeOffset, std::function<qint64()> nowMs,
                                   QObject *parent)
    : QObject(parent)
    , filePath(path)
    , total(size)
    , offset(resumeOffset)
    , now(std::move(nowMs))
    , socket(new QTcpSocket(this))
{
    started = lastActivity = now();
    // position starts at the resume offset, so the acknowledgements and received() include the
    // bytes already on disk.
    position = offset;
    socket->setReadBufferSize(readBufferBytes);
    connect(socket, &QTcpSocket::connected, this, &IncomingTransfer::connected);
    connect(socket, &QTcpSocket::readyRead, this, &IncomingTransfer::readAvailable);
    connect(socket, &QTcpSocket::disconnected, this, &IncomingTransfer::senderClosed);
    server.setMaxPendingConnections(1);
    connect(&server, &QTcpServer::newConnection, this, &IncomingTransfer::accepted);
}

IncomingTransfer::~IncomingTransfer()
{
    close();
}

void IncomingTransfer::open(const QString &address, quint16 port)
{
    socket->connectToHost(address, port);
}

int IncomingTransfer::listen(DccPorts &owner)
{
    ownPort = owner.listen(server);
    if (ownPort)
        ports = &owner;
    return ownPort;
}

void IncomingTransfer::accepted()
{
    QTcpSocket *peer = server.nextPendingConnection();
    if (!peer)
        return;
    // One sender per offer: the listener closes once it has come.
    server.close();
    // A peer is turned away when an outgoing connect is already under way or the transfer has left
    // Looking.
    if (socket->state() != QAbstractSocket::UnconnectedState || current != State::Looking) {
        peer->abort();
        peer->deleteLater();
        return;
    }
    // The socket made in the constructor is replaced by the accepted one, whose signals are
    // connected and whose read buffer limit is set again.
    socket->disconnect(this);
    socket->deleteLater();
    socket = peer;
    socket->setParent(this);
    socket->setReadBufferSize(readBufferBytes);
    connect(socket, &QTcpSocket::readyRead, this, &IncomingTransfer::readAvailable);
    connect(socket, &QTcpSocket::disconnected, this, &IncomingTransfer::senderClosed);
    connected();
}

void IncomingTransfer::close()
{
    // Signals are cut before the abort so it cannot call senderClosed.
    socket->disconnect(this);
    socket->abort();
    file.close();
    server.close();
    // Clearing ports means the port goes back to DccPorts only once, even when close runs again
    // from the destructor.
    if (ports) {
        ports->release(ownPort);
        ports = nullptr;
    }
}

bool IncomingTransfer::openFile()
{
    if (offset > 0) {
        file.setFileName(filePath);
        // Continuing needs the first offset bytes there already; a shorter file is not padded.
        return file.open(QIODevice::ReadWrite) && file.size() >= offset && file.seek(offset);
    }
    file.setFileName(filePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    // Without freshPath, or when the open failed while no file of that name exists, no file is
    // made.
    if (!freshPath || !file.exists())
        return false;
    // Another file of that name appeared after the offer was accepted: never replace it.
    filePath = freshPath();
    file.setFileName(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    Q_EMIT pathChanged(filePath);
    return true;
}

void IncomingTransfer::connected()
{
    // The start is counted a second back, so the time since start is already at least a second
    // when the first byte arrives.
    started = now() - 1000;
    touch();
    setState(State::Connected);
    if (!openFile()) {
        fail(QStringLiteral("Error: Can't Create File  ") + filePath);
        return;
    }
    setState(State::Receiving);
    if (position >= total) {
        // Nothing to wait for: an empty file (or a resume that already has every byte).
        complete = true;
        setState(State::Done);
        return;
    }
    readAvailable();
}

void IncomingTransfer::readAvailable()
{
    // Done still reads, so bytes that arrive after completion are drained and acknowledged.
    if (current != State::Receiving && current != State::Done)
        return;
    bool any = false;
    chunk.resize(readChunkBytes);
    for (;;) {
        const qint64 got = socket->read(chunk.data(), readChunkBytes);
        if (got <= 0)
            break;
        if (file.write(chunk.constData(), got) != got) {
            fail(QStringLiteral("Error: Can't Write File  ") + filePath);
            return;
        }
        position += got;
        any = true;
    }
    if (!any)
        return;
    touch();
    // The acknowledgement: the position reached, low 32 bits, most significant byte first.
    uchar ack[4];
    // For example, at 5,000,000,000 bytes the acknowledgement carries 705,032,704.
    qToBigEndian(quint32(quint64(position) & 0xFFFFFFFFu), ack);
    socket->write(reinterpret_cast<const char *>(ack), 4);
    // complete keeps later reads from flushing again or re-entering Done.
    if (position >= total && !complete) {
        complete = true;
        file.flush();
        setState(State::Done);
    }
    Q_EMIT progressed();
}

void IncomingTransfer::senderClosed()
{
    // Data still buffered is written first, so a sender that closes right after its last bytes
    // still ends in Done.
    readAvailable();
    touch();
    file.close();
    // A failed transfer keeps its Failed state and error text.
    if (current == State::Failed)
        return;
    setState(complete ? State::Done : State::KilledBySender);
}

void IncomingTransfer::fail(const QString &text)
{
    error = text;
    file.close();
    setState(State::Failed);
    socket->disconnect(this);
    socket->abort();
}

void IncomingTransfer::setState(State state)
{
    if (current == state)
        return;
    current = state;
    Q_EMIT stateChanged(state);
}

} // namespace halyx
