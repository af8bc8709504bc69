#pragma once

#include <QStringList>
#include <QTcpSocket>

#include <functional>

namespace halyx::test {

// Another user on the test server: a plain socket client that registers, sends lines and waits
// for lines it expects. It answers the server's PING itself.
class ScriptedPeer
{
public:
    ScriptedPeer();
    ~ScriptedPeer();

    // Connects and registers as nickname; true once the server welcomed it (001).
    bool connectAndRegister(const QString &host, quint16 port, const QString &nickname, int timeoutMs = 10000);
    // Connects without registering, for peers that play the server or misbehave.
    bool connectTo(const QString &host, quint16 port, int timeoutMs = 10000);

    void sendLine(const QString &line);
    // Waits until a line matching accept arrives (lines seen earlier count too); returns it, or
    // an empty text on time-out.
    QString waitForLine(const std::function<bool(const QString &)> &accept, int timeoutMs = 10000);
    QString waitForLineContaining(const QString &text, int timeoutMs = 10000);

    const QStringList &received() const { return lines; }
    bool isConnected() const { return socket.state() == QAbstractSocket::ConnectedState; }
    void close();

private:
    void readLines();

    QTcpSocket socket;
    QByteArray partial;
    QStringList lines;
};

} // namespace halyx::test
