/*
 * Plays the server side of a connection on the loopback listener. accept() presses Connect on the
 * fixture, takes the pending socket and gathers every byte it reads into fromClient, which
 * clientSent(), waitFor() and roundTrip() then search. Each wait gives up after ten seconds.
 */
#include "support/FakeServer.h"

#include "support/ClientFixture.h"

#include <QTcpSocket>
#include <QTest>

namespace halyx::test {

namespace {
constexpr int waitMs = 10000;
}

bool FakeServer::acceptAndLogIn(ClientFixture &fixture, const QByteArray &beforeEnd)
{
    if (!accept(fixture))
        return false;
    // A 001 welcome and a 376 end of MOTD frame the login, with beforeEnd placed between them.
    send(":fake.server 001 Halyx :Welcome\r\n" + beforeEnd + ":fake.server 376 Halyx :End of MOTD\r\n");
    return true;
}

bool FakeServer::waitFor(const QByteArray &line)
{
    return QTest::qWaitFor([&] { return clientSent(line); }, waitMs);
}

bool FakeServer::accept(ClientFixture &fixture)
{
    fixture.connectToServer();
    if (!QTest::qWaitFor([this] { return listener.hasPendingConnections(); }, waitMs))
        return false;
    connection = listener.nextPendingConnection();
    QObject::connect(connection, &QTcpSocket::readyRead, connection, [this] { fromClient += connection->readAll(); });
    // Bytes that arrived before readyRead was connected are read here, so none are lost.
    fromClient += connection->readAll();
    // Only the USER line is awaited, as a sign that registration has been sent.
    return QTest::qWaitFor([this] { return fromClient.contains("USER "); }, waitMs);
}

void FakeServer::send(const QByteArray &bytes)
{
    if (connection)
        connection->write(bytes);
}

void FakeServer::stopReading()
{
    if (!connection)
        return;
    // Dropping the handler leaves incoming bytes in the socket's buffer.
    QObject::disconnect(connection, &QTcpSocket::readyRead, connection, nullptr);
    // A bounded buffer that nobody empties: the socket stops reading from the kernel.
    connection->setReadBufferSize(1);
}

bool FakeServer::roundTrip(const QByteArray &token)
{
    send("PING :" + token + "\r\n");
    return QTest::qWaitFor([&] { return clientSent("PONG :" + token); }, waitMs);
}

} // namespace halyx::test
