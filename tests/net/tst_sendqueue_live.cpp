// The paced send queue of a whole client, against a real server and against a scripted one.
#include "app/Client.h"
#include "chat/ChatWindow.h"
#include "chat/WindowList.h"
#include "commands/CommandInterpreter.h"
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
    }

    void theAnswerToPingNeverWaits()
    {
        FakeServer fake;
        QVERIFY(fake.listen());
        ClientFixture own;
        own.usePacing(stalled);
        own.setServer(QStringLiteral("127.0.0.1"), QString::number(fake.port()));
        own.start();
        QVERIFY(fake.acceptAndLogIn(own));
        // The login's own lines (user mode, away state) wait behind the three of registration.
        QTRY_VERIFY_WITH_TIMEOUT(own.client().connection().state() == ConnectionState::LoggedIn, waitMs);
        QVERIFY(own.client().connection().sendQueue().waiting() >= 2);
        QVERIFY(fake.roundTrip("still-there"));
        QVERIFY(!fake.received().contains("MODE Halyx"));
    }
};

QTEST_MAIN(LiveSendQueueTest)
#include "tst_sendqueue_live.moc"
