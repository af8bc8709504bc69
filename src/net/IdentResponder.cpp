#include "net/IdentResponder.h"

#include "net/IdentReply.h"
#include "net/WireLine.h"

#include <QTcpServer>
#include <QTcpSocket>


namespace halyx {

IdentResponder::IdentResponder(QObject *parent)
    : QObject(parent)
{
}

IdentResponder::~IdentResponder() = default;

bool IdentResponder::open(const QString &userName)
{
    name = userName.trimmed();
    if (isListening())
        return true;
    delete server;
    server = new QTcpServer(this);
    if (!server->listen(QHostAddress::Any, listenPort)) {
        const QString why = server->errorString();
        delete server;
        server = nullptr;
        if (!unavailableReported) {
            unavailableReported = true;
            Q_EMIT unavailable(QStringLiteral("Can't answer ident requests on port %1 (%2); connecting without ident.")
                                   .arg(listenPort)
                                   .arg(why));
        }
        return false;
    }
    connect(server, &QTcpServer::newConnection, this, &IdentResponder::accept);
    return true;
}

void IdentResponder::close()
{
    if (server) {
        server->close();
        server->deleteLater();
        server = nullptr;
    }
    if (pending) {
        pending->abort();
        pending->deleteLater();
        pending = nullptr;
    }
}

bool IdentResponder::isListening() const
{
    return server && server->isListening();
}

void IdentResponder::accept()
{
    while (QTcpSocket *client = server ? server->nextPendingConnection() : nullptr) {
        // One request is answered per connect; later callers are turned away.
        if (pending) {
            client->abort();
            client->deleteLater();
            continue;
        }
        // The server's children go with it when it stops listening; the answer must outlive that.
        client->setParent(this);
        pending = client;
        connect(client, &QTcpSocket::readyRead, this, [this, client] { answer(client); });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }
}

void IdentResponder::answer(QTcpSocket *client)
{
    // The request is one short line; wait for its end (or enough bytes), but no more than that.
    if (!client->canReadLine() && client->bytesAvailable() < maxRequestBytes)
        return;
    QByteArray received = client->read(maxRequestBytes);
    received.truncate(received.indexOf('\n') < 0 ? received.size() : received.indexOf('\n'));
    const QString request = WireLine::decode(received).trimmed();
    Q_EMIT requestReceived(request);
    const QString reply = IdentReply::to(request, name);
    Q_EMIT replySent(reply);
    client->write(WireLine::encode(reply));
    client->disconnectFromHost();
    disconnect(client, &QTcpSocket::readyRead, this, nullptr);
    // Only one answer per connect: stop listening now.
    if (server) {
        server->close();
        server->deleteLater();
        server = nullptr;
    }
}

} // namespace halyx
