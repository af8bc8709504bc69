#pragma once

#include "dcc/ChatLines.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>

namespace halyx {

class DccPorts;

// The direct connection of one DCC chat window: sends what the user types and cuts what arrives
// into lines. Owns its socket; when the chat began with the user's own offer it also keeps the
// offer's port taken until it goes.
class DccChatLink : public QObject
{
    Q_OBJECT
public:
    // Takes socket (connected) over.
    DccChatLink(QTcpSocket *socket, QObject *parent = nullptr);
    ~DccChatLink() override;

    void keepPort(DccPorts &ports, int port);
    int listeningPort() const { return port; }

    bool isOpen() const { return socket && socket->state() == QAbstractSocket::ConnectedState; }
    QString peerAddress() const;
    // Sends text (UTF-8) as it is; false when the connection is closed.
    bool send(const QString &text);
    // Bytes sent that the peer has not taken yet.
    qint64 bytesWaiting() const { return socket ? socket->bytesToWrite() : 0; }
    void close();

Q_SIGNALS:
    // A complete line; complete is false for a remainder without LF shown at the close.
    void lineReceived(const QString &line, bool complete);
    void closed();

private:
    void readAvailable();
    void peerClosed();

    QPointer<QTcpSocket> socket;
    ChatLineBuffer buffer;
    DccPorts *ports = nullptr;
    int port = 0;
    bool ended = false;
};

} // namespace halyx
