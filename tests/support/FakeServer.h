#pragma once

#include <QByteArray>
#include <QTcpServer>

class QTcpSocket;

namespace halyx::test {

class ClientFixture;

// A server played by the test on a loopback port, for traffic no real server sends: it accepts
// the client's connection, collects what the client sends, and logs it in.
class FakeServer
{
public:
    bool listen() { return listener.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return listener.serverPort(); }

    // Accepts the connection the fixture's client makes, waits for its registration and answers
    // with a welcome and the end of the message of the day. False when that did not happen in time.
    // beforeEnd: lines sent between the welcome and the end of the login (a 005, say).
    bool acceptAndLogIn(ClientFixture &fixture, const QByteArray &beforeEnd = {});
    // Only accepts the connection and waits for the client's USER line: the test plays the rest.
    bool accept(ClientFixture &fixture);
    // Waits until the client sent line.
    bool waitFor(const QByteArray &line);

    void send(const QByteArray &bytes);
    // Stops taking what the client sends, as a hung server does: its bytes pile up in the
    // kernel's buffers until they are full, and then in the client.
    void stopReading();
    QTcpSocket *socket() const { return connection; }
    const QByteArray &received() const { return fromClient; }
    bool clientSent(const QByteArray &line) const { return fromClient.contains(line + "\r\n"); }
    // Sends a PING and waits for its answer: every line sent before it has been handled.
    bool roundTrip(const QByteArray &token);

private:
    QTcpServer listener;
    QTcpSocket *connection = nullptr;
    QByteArray fromClient;
};

} // namespace halyx::test
