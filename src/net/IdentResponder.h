#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace halyx {

// Answers the one identification request a server makes while we connect: listens on the
// ident port, replies "<request> : USERID : UNIX : <name>" to the first request, then stops.
// When the system refuses the port (it is privileged or taken), the caller is told once per
// program run and the connection goes on without ident.
class IdentResponder : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 standardPort = 113;
    static constexpr qsizetype maxRequestBytes = 1000;

    explicit IdentResponder(QObject *parent = nullptr);
    ~IdentResponder() override;

    void setPort(quint16 port) { listenPort = port; }
    quint16 port() const { return listenPort; }

    // Starts listening for one request. Returns false when the port can't be used.
    bool open(const QString &userName);
    void close();
    bool isListening() const;

Q_SIGNALS:
    void requestReceived(const QString &request);
    void replySent(const QString &reply);
    // The port could not be opened; carries a message for the status list (sent once per run).
    void unavailable(const QString &message);

private:
    void accept();
    void answer(QTcpSocket *client);

    quint16 listenPort = standardPort;
    QString name;
    QTcpServer *server = nullptr;
    QPointer<QTcpSocket> pending;
    bool unavailableReported = false;
};

} // namespace halyx
