/*
 * Wraps one connected TCP socket for a DCC chat. Reads arrive through readAvailable, are cut into
 * lines by a ChatLineBuffer, decoded, and emitted as lineReceived. When the peer closes,
 * peerClosed drains what is left, emits any leftover partial line marked incomplete, and then
 * emits closed. The destructor aborts the socket and gives a port stored by keepPort back to
 * DccPorts.
 */
#include "dcc/DccChatLink.h"

#include "dcc/DccPorts.h"
#include "net/WireLine.h"

#include <QHostAddress>

namespace halyx {

DccChatLink::DccChatLink(QTcpSocket *connected, QObject *parent)
    : QObject(parent)
    , socket(connected)
{
    // Reparented so the socket is deleted with the link. The QPointer turns null if the socket is
    // deleted somewhere else.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &DccChatLink::readAvailable);
    connect(socket, &QTcpSocket::disconnected, this, &DccChatLink::peerClosed);
    // Data that came with the connect is read once the caller has connected to our signals.
    QMetaObject::invokeMethod(this, &DccChatLink::readAvailable, Qt::QueuedConnection);
}

DccChatLink::~DccChatLink()
{
    if (socket) {
        // Disconnected from this first, so abort cannot call peerClosed on a link that is being
        // destroyed.
        socket->disconnect(this);
        socket->abort();
    }
    // ports is set only by keepPort, so only a link that was given a port returns one.
    if (ports)
        ports->release(port);
}

void DccChatLink::keepPort(DccPorts &owner, int taken)
{
    ports = &owner;
    port = taken;
}

QString DccChatLink::peerAddress() const
{
    if (!socket)
        return {};
    bool isV4 = false;
    // An IPv4-mapped IPv6 peer address is shown in dotted IPv4 form.
    const quint32 v4 = socket->peerAddress().toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : socket->peerAddress().toString();
}

bool DccChatLink::send(const QString &text)
{
    if (!isOpen())
        return false;
    // No line end is added. write only queues the bytes, so true does not mean the peer has
    // received them.
    return socket->write(text.toUtf8()) >= 0;
}

void DccChatLink::close()
{
    if (socket && socket->state() != QAbstractSocket::UnconnectedState)
        socket->disconnectFromHost();
}

void DccChatLink::readAvailable()
{
    if (!socket)
        return;
    const QByteArray bytes = socket->readAll();
    if (bytes.isEmpty())
        return;
    for (const QByteArray &line : buffer.append(bytes))
        Q_EMIT lineReceived(WireLine::decode(line), true);
}

void DccChatLink::peerClosed()
{
    // ended keeps the close handling to one run.
    if (ended)
        return;
    ended = true;
    // Bytes still waiting on the socket are read first, so the remainder holds everything the peer
    // sent.
    readAvailable();
    const QString rest = WireLine::decode(buffer.takeRemainder());
    if (!rest.trimmed().isEmpty())
        Q_EMIT lineReceived(rest, false);
    Q_EMIT closed();
}

} // namespace halyx
