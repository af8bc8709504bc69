// The paced send queue of a whole client, against a real server and against a scripted one.
#include "app/Client.h"
#include "chat/ChatWindow.h"
#include "chat/WindowList.h"
#include "commands/CommandInterpreter.h"
#include "net/KeepAlive.h"
#include "net/SendQueue.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/FakeServer.h"
#include "support/NgircdServer.h"
#include "support/ScriptedPeer.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

constexpr int waitMs = 15000;
// Stands still for the length of any test.
// A burst as long as the registration (CAP LS, NICK, USER), then nothing for an hour.
constexpr SendPacing stalled{3, 3600 * 1000};

int countSent(const ClientFixture &fixture, const QString &start)
{
    int count = 0;
    for (const QString &line : fixture.raw())
        if (line.startsWith(QStringLiteral("> ") + start))
            ++count;
    return count;
}

// Starts the client against the fake server with the given pacing and waits until it is logged in.
bool logIn(FakeServer &fake, ClientFixture &own, const SendPacing &pacing)
{
    if (!fake.listen())
        return false;
    own.usePacing(pacing);
    own.setServer(QStringLiteral("127.0.0.1"), QString::number(fake.port()));
    own.start();
    return fake.acceptAndLogIn(own)
           && QTest::qWaitFor([&] { return own.client().connection().state() == ConnectionState::LoggedIn; }, waitMs);
}

} // namespace

class LiveSendQueueTest : public QObject
{
    Q_OBJECT

    NgircdServer server;
    std::unique_ptr<ClientFixture> fixture;
    ScriptedPeer peer;
    ChatWindow *channel = nullptr;

    Client &client() { return fixture->client(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        fixture = std::make_unique<ClientFixture>();
        // Paced as a real server needs it, only a thousand times faster.
        fixture->usePacing({5, 2});
        fixture->setServer(server.host(), QString::number(server.port()));
        fixture->start();
        fixture->connectToServer();
        QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::LoggedIn, waitMs);
        client().commands().interpret(nullptr, ChatKind::Channel, QString(), QStringLiteral("/join #paste"));
        QTRY_VERIFY_WITH_TIMEOUT((channel = client().windows().findChannel(QStringLiteral("#paste"))) != nullptr, waitMs);
        QVERIFY(peer.connectAndRegister(server.host(), server.port(), QStringLiteral("reader")));
        peer.sendLine(QStringLiteral("JOIN #paste"));
        QVERIFY(!peer.waitForLineContaining(QStringLiteral("366 reader #paste")).isEmpty());
    }

    void aLongPasteLeavesPacedAndWhole()
    {
        QStringList lines;
        for (int n = 1; n <= 150; ++n)
            lines << QStringLiteral("pasted line %1").arg(n);
        constexpr SendPacing paced{5, 20};
        client().connection().sendQueue().setPacing(paced);
        QElapsedTimer submitting;
        submitting.start();
        client().commands().submit(channel, lines.join(QStringLiteral("\r\n")));
        // Only the burst is on the wire at once (plus what the pace allowed while the paste was
        // being handled, on a slow machine); the rest waits its turn.
        const int allowed = paced.burstLines + int(submitting.elapsed() / paced.intervalMs) + 1;
        QVERIFY(countSent(*fixture, QStringLiteral("PRIVMSG #paste :pasted line")) <= allowed);
        QVERIFY(client().connection().sendQueue().waiting() >= 150 - allowed);
        // Every line arrives, in order, and the window shows them all.
        QVERIFY(!peer.waitForLineContaining(QStringLiteral("PRIVMSG #paste :pasted line 150"), waitMs).isEmpty());
        QStringList arrived;
        for (const QString &line : peer.received())
            if (line.contains(QStringLiteral("PRIVMSG #paste :pasted line ")))
                arrived << line.mid(line.indexOf(QStringLiteral(" :")) + 2);
        QCOMPARE(arrived, lines);
        QVERIFY(client().connection().isConnected());
    }

    // Last: it ends the connection.
    void quitDoesNotWaitBehindTheQueue()
    {
        client().connection().sendQueue().setPacing(stalled);
        for (int n = 1; n <= 10; ++n)
            client().commands().submit(channel, QStringLiteral("queued %1").arg(n));
        QVERIFY(client().connection().sendQueue().waiting() > 0);
        client().commands().submit(channel, QStringLiteral("/quit off to bed"));
        const QString quit = peer.waitForLine([](const QString &line) {
            return line.contains(QStringLiteral(" QUIT ")) && line.contains(QStringLiteral("off to bed"));
        });
        QVERIFY2(!quit.isEmpty(), qPrintable(peer.received().join(u'\n')));
        QTRY_COMPARE_WITH_TIMEOUT(client().connection().state(), ConnectionState::Disconnected, waitMs);
        // What still waited belonged to the ended connection and went nowhere.
        QCOMPARE(client().connection().sendQueue().waiting(), 0);
        const int arrived = int(std::count_if(peer.received().cbegin(), peer.received().cend(), [](const QString &line) {
            return line.contains(QStringLiteral("PRIVMSG #paste :queued"));
        }));
        QVERIFY(arrived < 10);
        // ...but never without a word: the status names the user's lines that never left.
        const QString lastQueued = QStringLiteral("The connection ended before this line was sent: PRIVMSG #paste :queued 10");
        QVERIFY2(fixture->status().contains(lastQueued), qPrintable(fixture->status().join(u'\n')));
    }

    void ownLinesGoBeforeAutomaticOnes_data()
    {
        QTest::addColumn<QByteArray>("fromServer");
        QTest::addColumn<QByteArray>("lastAutomatic");
        QTest::addColumn<QByteArray>("firstAutomatic");
        // Two strangers ask while the pace holds everything back.
        QTest::newRow("answers to strangers")
            << QByteArray(":p1!u@one PRIVMSG Halyx :\x01PING 1700000001\x01\r\n"
                          ":p2!u@two PRIVMSG Halyx :\x01PING 1700000002\x01\r\n")
            << QByteArray("NOTICE p2 :\x01PING 1700000002\x01") << QByteArray("NOTICE p1 :");
        // A login that joins many channels asks each for its modes.
        QByteArray joins;
        for (int n = 0; n < 30; ++n)
            joins += ":Halyx!u@h JOIN #c" + QByteArray::number(n) + "\r\n";
        QTest::newRow("mode queries of a join burst") << joins << QByteArray("MODE #c29") << QByteArray("MODE #c0\r\n");
    }
    void ownLinesGoBeforeAutomaticOnes()
    {
        QFETCH(QByteArray, fromServer);
        QFETCH(QByteArray, lastAutomatic);
        QFETCH(QByteArray, firstAutomatic);
        FakeServer fake;
        ClientFixture own;
        QVERIFY(logIn(fake, own, stalled));
        fake.send(fromServer);
        QVERIFY(fake.roundTrip("handled"));
        // The user speaks after the client queued its own lines: the user's line goes first.
        own.client().commands().interpret(nullptr, ChatKind::Channel, QString(), QStringLiteral("/msg bob mine"));
        own.client().connection().sendQueue().setPacing(SendPacing::unpaced());
        QTRY_VERIFY_WITH_TIMEOUT(fake.clientSent(lastAutomatic), waitMs);
        const QByteArray &sent = fake.received();
        QVERIFY(sent.contains("PRIVMSG bob :mine\r\n"));
        QVERIFY2(sent.indexOf("PRIVMSG bob :mine") < sent.indexOf(firstAutomatic), sent.constData());
    }

    void answersGoBeforeTheJoinBurstsQueries()
    {
        FakeServer fake;
        ClientFixture own;
        QVERIFY(logIn(fake, own, stalled));
        QByteArray joins;
        for (int n = 0; n < 30; ++n)
            joins += ":Halyx!u@h JOIN #c" + QByteArray::number(n) + "\r\n";
        fake.send(joins + ":p1!u@one PRIVMSG Halyx :\x01PING 1700000001\x01\r\n");
        QVERIFY(fake.roundTrip("handled"));
        own.client().connection().sendQueue().setPacing(SendPacing::unpaced());
        QTRY_VERIFY_WITH_TIMEOUT(fake.clientSent("MODE #c29"), waitMs);
        const QByteArray &sent = fake.received();
        const qsizetype answer = sent.indexOf("NOTICE p1 :\x01PING 1700000001\x01\r\n");
        QVERIFY2(answer >= 0 && answer < sent.indexOf("MODE #c29\r\n"), sent.constData());
        // Only what the burst let through before the answer came went ahead of it.
        QVERIFY2(answer < sent.indexOf("MODE #c10\r\n"), sent.constData());
    }

    void aServerThatStopsReadingIsLostWithinBounds()
    {
        FakeServer fake;
        ClientFixture own;
        QVERIFY(logIn(fake, own, SendPacing::unpaced()));
        ServerConnection &connection = own.client().connection();
        SendQueue &queue = connection.sendQueue();
        queue.setCapacity(64 * 1024);
        queue.setStallTimeout(1500);
        fake.stopReading();

        // Answers and the user's own lines stream out until the kernel's buffers are full; then
        // they wait in the queue until it is full too, and nothing moves any more.
        const QString filler(400, u'x');
        int ownLines = 0;
        qsizetype mostWaiting = 0;
        QSignalSpy refused(&queue, &SendQueue::refused);
        const auto fill = [&] {
            for (int n = 0; n < 500 && connection.isConnected(); ++n) {
                connection.sendAutomaticLine(QStringLiteral("NOTICE p :\x01VERSION ") + filler + u'\x01');
                connection.sendLine(QStringLiteral("PRIVMSG #c :%1 ").arg(++ownLines) + filler);
                mostWaiting = std::max(mostWaiting, queue.waitingBytes());
            }
            return !connection.isConnected();
        };
        // The connection is lost, the same way as a silent server's.
        QTRY_VERIFY_WITH_TIMEOUT(fill(), 60000);
        QVERIFY(mostWaiting <= queue.capacityBytes());
        QVERIFY(queue.droppedAutomatic() > 0);
        // A refused line is named on the status line, never lost without a word.
        QVERIFY(!refused.isEmpty());
        QVERIFY(own.status().contains(SendQueue::refusedText(refused.last().first().toString())));
        QCOMPARE(connection.state(), ConnectionState::Disconnected);
        QCOMPARE(connection.lastCause(), DisconnectCause::Lost);
        QCOMPARE(connection.lastReason(), KeepAlive::stalledReason());
        QVERIFY(own.status().contains(KeepAlive::stalledText(1)));
        QVERIFY(!own.status().filter(QStringLiteral("Reconnecting to ")).isEmpty());
        QCOMPARE(queue.waiting(), 0);
    }

    void noLineIsWrittenAfterTheSocketCloses()
    {
        FakeServer fake;
        QVERIFY(fake.listen());
        ClientFixture own;
        own.setServer(QStringLiteral("127.0.0.1"), QString::number(fake.port()));
        own.start();
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QIODevice::write.*device not open")));
        QVERIFY(fake.acceptAndLogIn(own));
        QTRY_VERIFY_WITH_TIMEOUT(own.client().connection().state() == ConnectionState::LoggedIn, waitMs);
        // More lines than one batch handles, each last one asking for an answer, then the close:
        // the tail is handled after the socket has already closed.
        QByteArray burst;
        for (int n = 0; n < 3 * ServerConnection::linesPerBatch; ++n)
            burst += ":fake.server NOTICE Halyx :line " + QByteArray::number(n) + "\r\n";
        burst += "PING :gone\r\n:p!u@h PRIVMSG Halyx :\x01PING 1700000000\x01\r\n";
        fake.send(burst);
        fake.socket()->flush();
        fake.socket()->disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(own.client().connection().state(), ConnectionState::Disconnected, waitMs);
        // The tail was handled; its answers found the socket closed and were not written, nor
        // shown on the Raw Data page as if they had been.
        QVERIFY(own.sawRaw(QStringLiteral("< PING :gone")));
        QVERIFY(!own.sawRaw(QStringLiteral("> PONG :gone")));
        QVERIFY(own.raw().filter(QStringLiteral("> NOTICE p :")).isEmpty());
        QCOMPARE(own.client().connection().lastReason(), QStringLiteral("Connection closed by the server"));
    }

    void nothingFollowsTheQuitAtShutdown()
    {
        FakeServer fake;
        QVERIFY(fake.listen());
        ClientFixture own;
        own.usePacing({1, 20});
        own.setServer(QStringLiteral("127.0.0.1"), QString::number(fake.port()));
        own.start();
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QIODevice::write.*device not open")));
        QVERIFY(fake.acceptAndLogIn(own));
        ServerConnection &connection = own.client().connection();
        QTRY_VERIFY_WITH_TIMEOUT(connection.state() == ConnectionState::LoggedIn, waitMs);
        for (int n = 1; n <= 30; ++n)
            connection.sendLine(QStringLiteral("PRIVMSG #c :queued %1").arg(n));
        QVERIFY(connection.sendQueue().waiting() > 0);
        // The program closes: the QUIT goes at once, the socket closes behind it, and what still
        // waited is never written to the closed socket.
        connection.closeForShutdown(QStringLiteral("QUIT :bye"));
        QTRY_VERIFY_WITH_TIMEOUT(fake.clientSent("QUIT :bye"), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(fake.socket()->state(), QAbstractSocket::UnconnectedState, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(connection.sendQueue().waiting(), 0, waitMs);
        QVERIFY(!fake.received().contains("queued 30"));
        QVERIFY(!own.sawRaw(QStringLiteral("> PRIVMSG #c :queued 30")));
    }

    void theAnswerToPingNeverWaits()
    {
        FakeServer fake;
        ClientFixture own;
        QVERIFY(logIn(fake, own, stalled));
        // The login's own lines (user mode, away state) wait behind the three of registration.
        QVERIFY(own.client().connection().sendQueue().waiting() >= 2);
        QVERIFY(fake.roundTrip("still-there"));
        QVERIFY(!fake.received().contains("MODE Halyx"));
    }
};

QTEST_MAIN(LiveSendQueueTest)
#include "tst_sendqueue_live.moc"
