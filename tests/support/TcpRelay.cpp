/*
 * Forwards each connection accepted on a loopback port to one fixed target, using a Pair of client
 * and upstream sockets owned by pairs. accept() wires each pair so that readyRead on either side
 * runs pass(). pass() forwards the bytes, holds client bytes until upstream connects, or discards
 * them while frozen. A disconnect or an upstream error runs forget(), which takes the pair out and
 * schedules its sockets for deletion, and dropAll() runs forget() on every pair.
 */
#include "support/TcpRelay.h"

#include <QTcpSocket>

#include <algorithm>

namespace halyx::test {

struct TcpRelay::Pair
{
    QTcpSocket *client = nullptr;
    QTcpSocket *upstream = new QTcpSocket;
    // What the client sent before the upstream connection was up.
    QByteArray early;
};

TcpRelay::TcpRelay()
{
    // The listener is the context object, so this connection goes with it.
    QObject::connect(&listener, &QTcpServer::newConnection, &listener, [this] { accept(); });
}

TcpRelay::~TcpRelay()
{
    // No signal of theirs is running now: the sockets can go at once.
    for (const std::unique_ptr<Pair> &pair : pairs) {
        // Signals are cut before deleting, so the sockets' disconnected signals cannot reach
        // forget() while pairs is being walked.
        pair->upstream->disconnect();
        pair->client->disconnect();
        delete pair->upstream;
        delete pair->client;
    }
}

bool TcpRelay::start(const QHostAddress &host, quint16 targetPortNumber)
{
    targetHost = host;
    targetPort = targetPortNumber;
    return listener.listen(QHostAddress::LocalHost, 0);
}

void TcpRelay::accept()
{
    // Drains every pending connection, since one newConnection signal can stand for several.
    while (QTcpSocket *client = listener.nextPendingConnection()) {
        auto pair = std::make_unique<Pair>();
        Pair *raw = pair.get();
        raw->client = client;
        QObject::connect(client, &QTcpSocket::readyRead, client, [this, raw] { pass(*raw, true); });
        // Every lambda uses the client socket as its context, so all of them are dropped once that
        // socket is deleted.
        QObject::connect(raw->upstream, &QTcpSocket::readyRead, client, [this, raw] { pass(*raw, false); });
        QObject::connect(raw->upstream, &QTcpSocket::connected, client, [raw] {
            raw->upstream->write(raw->early);
            raw->early.clear();
        });
        // Either side closing closes the other, as a real route would show it.
        QObject::connect(client, &QTcpSocket::disconnected, client, [this, raw] { forget(raw); });
        QObject::connect(raw->upstream, &QTcpSocket::disconnected, client, [this, raw] { forget(raw); });
        QObject::connect(raw->upstream, &QTcpSocket::errorOccurred, client, [this, raw] { forget(raw); });
        pairs.push_back(std::move(pair));
        raw->upstream->connectToHost(targetHost, targetPort);
    }
}

void TcpRelay::pass(Pair &pair, bool fromClient)
{
    QTcpSocket &from = fromClient ? *pair.client : *pair.upstream;
    const QByteArray bytes = from.readAll();
    // The bytes were already read, so while frozen, upstream bytes are lost for good and client
    // bytes are only kept in swallowed; thawing does not send them on.
    if (frozen) {
        if (fromClient)
            swallowed += bytes;
        return;
    }
    if (!fromClient) {
        pair.client->write(bytes);
    } else if (pair.upstream->state() == QAbstractSocket::ConnectedState) {
        pair.upstream->write(bytes);
    } else {
        pair.early += bytes;
    }
}

void TcpRelay::forget(Pair *pair)
{
    const auto found = std::find_if(pairs.begin(), pairs.end(), [pair](const auto &held) { return held.get() == pair; });
    // A pair that is not in pairs is ignored, so a repeated call does nothing.
    if (found == pairs.end())
        return;
    std::unique_ptr<Pair> owned = std::move(*found);
    pairs.erase(found);
    // Sockets go later: this may run inside one of their own signals.
    owned->upstream->disconnect();
    owned->client->disconnect();
    // The sockets' signals are already cut, so aborting here cannot call forget() again.
    owned->upstream->abort();
    owned->client->abort();
    owned->upstream->deleteLater();
    owned->client->deleteLater();
}

void TcpRelay::dropAll()
{
    // forget() erases the last pair each time, so the loop ends when pairs is empty.
    while (!pairs.empty())
        forget(pairs.back().get());
}

} // namespace halyx::test
