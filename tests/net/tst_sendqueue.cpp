// The pacing of outgoing lines, on a clock the test moves.
#include "net/SendQueue.h"

#include <QtTest>

using namespace halyx;

namespace {

struct Rig
{
    QStringList written;
    qint64 now = 1000;
    SendQueue queue{[this](const QString &line) { written << line; }};

    explicit Rig(const SendPacing &pacing = {3, 1000})
    {
        queue.setTimeSource([this] { return now; });
        queue.setPacing(pacing);
    }
    void advance(qint64 ms)
    {
        now += ms;
        queue.sendDue();
    }
    void sendMany(int count)
    {
        for (int n = 1; n <= count; ++n)
            queue.send(QStringLiteral("PRIVMSG #c :line %1").arg(n));
    }
};

} // namespace

class SendQueueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aBurstThenOneLinePerInterval()
    {
        Rig rig;
        rig.sendMany(10);
        QCOMPARE(rig.written.size(), 3);
        QCOMPARE(rig.queue.waiting(), 7);
        rig.advance(999);
        QCOMPARE(rig.written.size(), 3);
        rig.advance(1);
        QCOMPARE(rig.written.size(), 4);
        rig.advance(1000);
        QCOMPARE(rig.written.size(), 5);
        // A long wait sends what is due by then, never more than the burst at once.
        rig.advance(60000);
        QCOMPARE(rig.written.size(), 8);
        rig.advance(60000);
        QCOMPARE(rig.written.size(), 10);
        for (int n = 0; n < 10; ++n)
            QCOMPARE(rig.written.at(n), QStringLiteral("PRIVMSG #c :line %1").arg(n + 1));
    }

    void aQuietSpellRefillsTheBurst()
    {
        Rig rig;
        rig.sendMany(3);
        QCOMPARE(rig.written.size(), 3);
        rig.advance(3000);
        rig.sendMany(4);
        QCOMPARE(rig.written.size(), 6);
    }

    void urgentLinesJumpTheQueue_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("PONG") << "PONG :irc.example.org";
        QTest::newRow("QUIT") << "QUIT :bye";
        QTest::newRow("bare QUIT") << "QUIT";
        QTest::newRow("the client's own PING") << "PING :lag";
    }
    void urgentLinesJumpTheQueue()
    {
        QFETCH(QString, line);
        Rig rig;
        rig.sendMany(10);
        rig.queue.send(line);
        QCOMPARE(rig.written.size(), 4);
        QCOMPARE(rig.written.last(), line);
        QCOMPARE(rig.queue.waiting(), 7);
    }

    void nothingOvertakesWhatWaits()
    {
        Rig rig;
        rig.sendMany(4);
        rig.queue.send(QStringLiteral("PRIVMSG #c :late"));
        QCOMPARE(rig.written.size(), 3);
        rig.advance(5000);
        QCOMPARE(rig.written.size(), 5);
        QCOMPARE(rig.written.at(3), QStringLiteral("PRIVMSG #c :line 4"));
        QCOMPARE(rig.written.at(4), QStringLiteral("PRIVMSG #c :late"));
    }

    void clearingForgetsWhatWaits()
    {
        Rig rig;
        rig.sendMany(10);
        rig.queue.clear();
        rig.advance(60000);
        QCOMPARE(rig.written.size(), 3);
        QCOMPARE(rig.queue.waiting(), 0);
    }

    void unpacedSendsAtOnce()
    {
        Rig rig(SendPacing::unpaced());
        rig.sendMany(150);
        QCOMPARE(rig.written.size(), 150);
    }

    void theTimerSendsWhatWaits()
    {
        // On the real clock with a short interval: the queue drains by itself.
        QStringList written;
        SendQueue queue([&written](const QString &line) { written << line; });
        queue.setPacing({2, 5});
        for (int n = 0; n < 20; ++n)
            queue.send(QStringLiteral("PRIVMSG #c :%1").arg(n));
        QVERIFY(written.size() < 20);
        QTRY_COMPARE(written.size(), 20);
        QCOMPARE(written.last(), QStringLiteral("PRIVMSG #c :19"));
    }

    void defaultsKeepWithinCommonServerLimits()
    {
        const SendPacing pacing;
        QVERIFY(pacing.isPaced());
        QVERIFY(pacing.burstLines >= 3 && pacing.burstLines <= 10);
        QVERIFY(pacing.intervalMs >= 1000 && pacing.intervalMs <= 2000);
    }
};

QTEST_MAIN(SendQueueTest)
#include "tst_sendqueue.moc"
