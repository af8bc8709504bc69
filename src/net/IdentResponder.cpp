#include "net/IdentResponder.h"

#include "net/WireLine.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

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

QString IdentResponder::replyTo(const QString &request, const QString &userName)
{
    // The request names two ports, "<port on our side> , <port on the server's side>". Anything
    // else gets the protocol's error reply, and nothing of what the asker sent is echoed.
    const QStringList ports = request.split(u',');
    const auto isPort = [](const QString &text) {
        const QString digits = text.trimmed();
        if (digits.isEmpty() || digits.size() > 5
            || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return false;
        const int port = digits.toInt();
        return port >= 1 && port <= 65535;
    };
    if (ports.size() != 2 || !isPort(ports.at(0)) || !isPort(ports.at(1)))
        return QStringLiteral("0 , 0 : ERROR : INVALID-PORT");
    return ports.at(0).trimmed() + QStringLiteral(" , ") + ports.at(1).trimmed() + QStringLiteral(" : USERID : UNIX : ")
           + userName;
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
    const QString reply = replyTo(request, name);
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
