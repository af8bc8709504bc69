/*
 * Drives the client against a FakeServer that sends what a real server would not: ten megabytes
 * without a line end, NUL bytes and broken UTF-8, a PING without a colon, a sender that only
 * resembles the server's name, a line with no known command, and a burst of a thousand PINGs.
 * init() builds a fresh fake server and fixture before every test and cleanup() destroys them, so
 * no test sees another's socket. Each test starts with connectClient() and stops early if the
 * login failed, then judges the client by what the fake server received and by the raw log.
 */
#include "base/StatusLog.h"
#include "net/LineCutter.h"
#include "net/RawLog.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/FakeServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace halyx;
using namespace halyx::test;

// A server played by the test on a plain socket, for traffic no real server sends.
class HostilePeerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void survivesTenMegabytesWithoutALineEnd();
    void nulBytesAndInvalidUtf8();
    void pingWithoutAColonIsAnswered();
    void linesFromOthersGoToTheDispatcher();
    void unknownLinesOnlyReachTheRawLog();
    void burstOfLinesIsHandledInOrder();

private:
    // Connects the client to the fake server and registers it with a welcome line.
    void connectClient();
    bool clientSent(const QByteArray &line) const { return fake->clientSent(line); }

    std::unique_ptr<ClientFixture> fixture;
    std::unique_ptr<FakeServer> fake;
};

void HostilePeerTest::init()
{
    fake = std::make_unique<FakeServer>();
    QVERIFY(fake->listen());
    fixture = std::make_unique<ClientFixture>();
    fixture->setServer(QStringLiteral("127.0.0.1"), QString::number(fake->port()));
    fixture->start();
}

void HostilePeerTest::cleanup()
{
    // The client goes before the fake server it is connected to.
    fixture.reset();
    fake.reset();
}

void HostilePeerTest::connectClient()
{
    QVERIFY(fake->acceptAndLogIn(*fixture));
    // Waits until the welcome has moved the connection to LoggedIn.
    QTRY_COMPARE(fixture->client().connection().state(), ConnectionState::LoggedIn);
}

void HostilePeerTest::survivesTenMegabytesWithoutALineEnd()
{
    connectClient();
    // A failed QVERIFY inside connectClient returns only from the helper, so the test checks for
    // failure and stops here.
    if (QTest::currentTestFailed())
        return;
    // 40 chunks of 256 KiB make ten megabytes with no line end.
    const QByteArray chunk(256 * 1024, 'x');
    qsizetype mostBuffered = 0;
    for (int i = 0; i < 40; ++i) {
        fake->send(chunk);
        // Let the client read while we send; it must never hold more than one capped line.
        QTRY_VERIFY(fake->socket()->bytesToWrite() < qint64(chunk.size()));
        // The largest amount the connection held after any chunk.
        mostBuffered = std::max(mostBuffered, fixture->client().connection().bufferedBytes());
    }
    // The line end closes the oversized line; the PING after it must still be answered.
    fake->send("\r\nPING :still-here\r\n");
    QTRY_VERIFY(clientSent("PONG :still-here"));
    QVERIFY(mostBuffered <= LineCutter::defaultMaxLineBytes);
    // The oversized line is reported once, not once per chunk.
    QCOMPARE(fixture->raw().filter(QStringLiteral("it was dropped")).size(), 1);
    QCOMPARE(fixture->client().connection().state(), ConnectionState::LoggedIn);
}

void HostilePeerTest::nulBytesAndInvalidUtf8()
{
    connectClient();
    if (QTest::currentTestFailed())
        return;
    // The explicit length 32 keeps the embedded NUL and the bytes after it.
    fake->send(QByteArray(":fake.server NOTICE Halyx :a\0b\r\n", 32));
    fake->send(":fake.server NOTICE Halyx :caf\xe9 \xff\xfe\r\n");
    // 0x28 cannot follow 0xc3 in UTF-8, so the token reads as Latin-1 "Ã(" and goes back out as
    // UTF-8 c3 83 28.
    fake->send("PING :\xc3\x28\r\n");
    QTRY_VERIFY(clientSent("PONG :\xc3\x83("));
    // Invalid UTF-8 reads as Latin-1, one line at a time.
    QVERIFY(fixture->sawRaw(QStringLiteral("< :fake.server NOTICE Halyx :caf\u00e9 \u00ff\u00fe")));
    // The NUL stays in the line as a character.
    QVERIFY(fixture->sawRaw(QStringLiteral("< :fake.server NOTICE Halyx :a") + QChar(0) + u'b'));
}

void HostilePeerTest::pingWithoutAColonIsAnswered()
{
    connectClient();
    if (QTest::currentTestFailed())
        return;
    // The token without a colon must come back as it came; the lines are handled in order, so once
    // the second PONG is seen the first is checked.
    fake->send("PING token\r\nPING :with-colon\r\n");
    QTRY_VERIFY(clientSent("PONG :with-colon"));
    QVERIFY(clientSent("PONG token"));
}

void HostilePeerTest::linesFromOthersGoToTheDispatcher()
{
    connectClient();
    if (QTest::currentTestFailed())
        return;
    QStringList dispatched, replies;
    ServerConnection &connection = fixture->client().connection();
    connect(&connection, &ServerConnection::lineForDispatcher, this, [&](const Message &line) { dispatched << line.line; });
    connect(&connection, &ServerConnection::serverReply, this, [&](const Message &line) { replies << line.line; });
    // The second prefix only begins with the server's name and carries a user and host, so it must
    // be treated as another user's line and not as a server reply.
    fake->send(":friend!u@h PRIVMSG Halyx :hello\r\n"
                  ":fake.server.evil!u@h PRIVMSG Halyx :not the server\r\n"
                  ":fake.server 372 Halyx :- motd text\r\n");
    // Waits for all three lines before checking how they were split.
    QTRY_COMPARE(dispatched.size() + replies.size(), 3);
    QCOMPARE(dispatched, (QStringList{QStringLiteral(":friend!u@h PRIVMSG Halyx :hello"),
                                      QStringLiteral(":fake.server.evil!u@h PRIVMSG Halyx :not the server")}));
    QCOMPARE(replies, QStringList{QStringLiteral(":fake.server 372 Halyx :- motd text")});
}

void HostilePeerTest::unknownLinesOnlyReachTheRawLog()
{
    connectClient();
    if (QTest::currentTestFailed())
        return;
    QStringList routed;
    ServerConnection &connection = fixture->client().connection();
    connect(&connection, &ServerConnection::lineForDispatcher, this, [&](const Message &line) { routed << line.line; });
    connect(&connection, &ServerConnection::serverReply, this, [&](const Message &line) { routed << line.line; });
    const qsizetype statusBefore = fixture->status().size();
    // The PING is a marker: once its PONG is seen, the unknown line before it has been handled.
    fake->send("NOTHING special here\r\nPING :mark\r\n");
    QTRY_VERIFY(clientSent("PONG :mark"));
    QVERIFY(fixture->sawRaw(QStringLiteral("< NOTHING special here")));
    QVERIFY(routed.isEmpty());
    // The unknown line adds nothing to the status list.
    QCOMPARE(fixture->status().size(), statusBefore);
}

void HostilePeerTest::burstOfLinesIsHandledInOrder()
{
    connectClient();
    if (QTest::currentTestFailed())
        return;
    QByteArray burst;
    // A thousand PINGs in one write.
    for (int i = 0; i < 1000; ++i)
        burst += "PING :n" + QByteArray::number(i) + "\r\n";
    fake->send(burst);
    QTRY_VERIFY(clientSent("PONG :n999"));
    qsizetype at = -1;
    for (int i = 0; i < 1000; ++i) {
        // The line end in the search keeps "PONG :n1" from matching "PONG :n10"; each index must
        // exceed the one before it.
        const qsizetype next = fake->received().indexOf("PONG :n" + QByteArray::number(i) + "\r\n");
        QVERIFY(next > at);
        at = next;
    }
}

QTEST_MAIN(HostilePeerTest)
#include "tst_hostilepeer.moc"
