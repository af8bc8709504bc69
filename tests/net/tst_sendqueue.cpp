// The pacing of outgoing lines, on a clock the test moves.
#include "net/SendQueue.h"

#include <QSignalSpy>
#include <QtTest>

using namespace halyx;

namespace {

// The queue writes into the written list instead of a socket and reads the time from now, so a
// test decides exactly when time passes. The lambdas capture this, so a Rig must stay where it was
// built. The default pacing {3, 1000} lets three lines go at once, then one more per 1000 ms.
struct Rig
{
    QStringList written;
    qint64 now = 1000;
    // Declared after written and now, so both exist before the queue built from this lambda can
    // use them.
    SendQueue queue{[this](const QString &line) { written << line; }};

    explicit Rig(const SendPacing &pacing = {3, 1000})
    {
        queue.setTimeSource([this] { return now; });
        queue.setPacing(pacing);
    }
    // Calls sendDue right after moving the clock, so whatever is due by the new time is written
    // before the next check, with no timer involved.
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
    // Traced: ten lines go in, three leave as the burst and seven wait. At 999 ms nothing more is
    // due, at 1000 ms the fourth leaves, and at 2000 ms the fifth. A 60 s jump then releases only
    // three more (eight in all), and the next jump releases the last two.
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

    // The three-line burst is spent, then 3000 ms of quiet earns three lines back, so three of the
    // next four leave at once: 3 + 3 = 6.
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
    // With seven lines waiting, the urgent line is still written at once as the fourth write, and
    // it never joins the queue, so waiting stays at 7.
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

    // clear returns the seven user lines still waiting (4 to 10), drops the Automatic NOTICE
    // without returning it, and nothing leaves afterwards, even after 60 s.
    void clearingForgetsWhatWaits()
    {
        Rig rig;
        rig.sendMany(10);
        rig.queue.send(QStringLiteral("NOTICE asker :\x01VERSION x\x01"), LineOrigin::Automatic);
        // The user's own lines that never left come back, in order; answers are simply forgotten.
        const QStringList unsent = rig.queue.clear();
        QCOMPARE(unsent.size(), 7);
        QCOMPARE(unsent.first(), QStringLiteral("PRIVMSG #c :line 4"));
        QCOMPARE(unsent.last(), QStringLiteral("PRIVMSG #c :line 10"));
        rig.advance(60000);
        QCOMPARE(rig.written.size(), 3);
        QCOMPARE(rig.queue.waiting(), 0);
    }

    void unsentLinesAreNamedThenCounted_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("texts");
        QTest::addColumn<QString>("last");
        QTest::newRow("none") << 0 << 0 << QString();
        QTest::newRow("one") << 1 << 1 << QStringLiteral("The connection ended before this line was sent: line 1");
        QTest::newRow("a screenful") << 10 << 10 << QStringLiteral("The connection ended before this line was sent: line 10");
        QTest::newRow("a long paste") << 250 << 11 << QStringLiteral("... and 240 more of your lines were not sent.");
    }
    // Up to ten unsent lines are named one by one; past that, one summary counts the rest. Traced
    // for 250: ten named lines plus one summary gives 11, and the summary counts 250 − 10 = 240.
    void unsentLinesAreNamedThenCounted()
    {
        QFETCH(int, lines);
        QFETCH(int, texts);
        QFETCH(QString, last);
        QStringList unsent;
        for (int n = 1; n <= lines; ++n)
            unsent << QStringLiteral("line %1").arg(n);
        const QStringList shown = SendQueue::unsentTexts(unsent);
        QCOMPARE(shown.size(), texts);
        if (texts > 0)
            QCOMPARE(shown.last(), last);
    }

    // With unpaced settings there is no burst limit, so all 150 lines are written during the send
    // calls themselves.
    void unpacedSendsAtOnce()
    {
        Rig rig(SendPacing::unpaced());
        rig.sendMany(150);
        QCOMPARE(rig.written.size(), 150);
    }

    // With no time source set, the queue's own timer drains it. Pacing {2, 5} sends two lines at
    // once and then one every 5 ms, well inside QTRY_COMPARE's default wait.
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

    // Forty PONGs over 4000 ms of test time each go out at once. The two waiting PRIVMSGs still
    // leave at the 1000 ms pace, so all five are out by the end.
    void frequentPingsNeverHoldUpTheQueue()
    {
        Rig rig;
        rig.sendMany(5);
        QCOMPARE(rig.written.size(), 3);
        // A server that asks ten times a second: every answer goes at once, and the waiting
        // lines still leave at the usual pace.
        for (int n = 0; n < 40; ++n) {
            rig.queue.send(QStringLiteral("PONG :tick%1").arg(n));
            rig.advance(100);
        }
        QCOMPARE(rig.written.filter(QStringLiteral("PONG")).size(), 40);
        QCOMPARE(rig.written.filter(QStringLiteral("PRIVMSG")).size(), 5);
    }

    // Three of the five Automatic answers use up the burst, and p4 and p5 wait. The user's two
    // lines still leave first, one per interval, and the answers follow: 3 + 2 + 2 = 7 lines.
    // After that, a late answer leaves only after all four waiting user lines.
    void ownLinesLeaveBeforeAutomaticOnes()
    {
        Rig rig;
        for (int n = 1; n <= 5; ++n)
            rig.queue.send(QStringLiteral("NOTICE p%1 :\x01VERSION x\x01").arg(n), LineOrigin::Automatic);
        QCOMPARE(rig.written.size(), 3);
        rig.queue.send(QStringLiteral("PRIVMSG #c :mine"));
        rig.queue.send(QStringLiteral("PRIVMSG #c :mine too"));
        // The user's line is never held behind an answer that was there first.
        rig.advance(1000);
        QCOMPARE(rig.written.last(), QStringLiteral("PRIVMSG #c :mine"));
        rig.advance(1000);
        QCOMPARE(rig.written.last(), QStringLiteral("PRIVMSG #c :mine too"));
        rig.advance(2000);
        QCOMPARE(rig.written.size(), 7);
        QCOMPARE(rig.written.last(), QStringLiteral("NOTICE p5 :\x01VERSION x\x01"));
        // An answer never overtakes a line of the user's that waits.
        rig.sendMany(4);
        rig.queue.send(QStringLiteral("NOTICE late :\x01PING 1\x01"), LineOrigin::Automatic);
        rig.advance(60000);
        rig.advance(60000);
        QCOMPARE(rig.written.last(), QStringLiteral("NOTICE late :\x01PING 1\x01"));
    }

    // Three priority levels: user lines first, then Automatic answers, then Background queries.
    // Traced: mine, then the PING answer, then MODE #c4. Later, answer q overtakes the waiting
    // queries #c5 and #c6, and #c7 keeps its place behind them.
    void queriesForItselfLeaveAfterAnswers()
    {
        Rig rig;
        // A login that joined many channels: the burst goes, the rest of the queries wait.
        for (int n = 1; n <= 6; ++n)
            rig.queue.send(QStringLiteral("MODE #c%1").arg(n), LineOrigin::Background);
        QCOMPARE(rig.written.size(), 3);
        rig.queue.send(QStringLiteral("NOTICE p :\x01PING 1\x01"), LineOrigin::Automatic);
        rig.queue.send(QStringLiteral("PRIVMSG #c :mine"));
        rig.advance(1000);
        QCOMPARE(rig.written.last(), QStringLiteral("PRIVMSG #c :mine"));
        rig.advance(1000);
        QCOMPARE(rig.written.last(), QStringLiteral("NOTICE p :\x01PING 1\x01"));
        rig.advance(1000);
        QCOMPARE(rig.written.last(), QStringLiteral("MODE #c4"));
        // A query never overtakes an answer that waits.
        rig.queue.send(QStringLiteral("NOTICE q :\x01VERSION x\x01"), LineOrigin::Automatic);
        rig.queue.send(QStringLiteral("MODE #c7"), LineOrigin::Background);
        rig.advance(60000);
        rig.advance(60000);
        QCOMPARE(rig.written.mid(rig.written.size() - 4),
                 QStringList({QStringLiteral("NOTICE q :\x01VERSION x\x01"), QStringLiteral("MODE #c5"),
                              QStringLiteral("MODE #c6"), QStringLiteral("MODE #c7")}));
    }

    // Capacity is measured in bytes from sizeOf. Two queries plus one answer do not fit, so each
    // answer pushes out the oldest waiting query. The refused third query is also counted, which
    // takes droppedAutomatic to 3 and leaves only the two answers to be written.
    void aFullQueueDropsQueriesBeforeAnswers()
    {
        Rig rig;
        const QString query = QStringLiteral("MODE #channel");
        const QString answer = QStringLiteral("NOTICE p :\x01PING 12\x01");
        // Room for two answers, or two queries and not one more line.
        QVERIFY(2 * SendQueue::sizeOf(query) + SendQueue::sizeOf(answer) > 2 * SendQueue::sizeOf(answer));
        rig.queue.setCapacity(2 * SendQueue::sizeOf(answer));
        rig.sendMany(3);
        for (int n = 0; n < 2; ++n)
            QVERIFY(rig.queue.send(query, LineOrigin::Background));
        // Each answer pushes out the oldest query and is taken.
        QVERIFY(rig.queue.send(answer, LineOrigin::Automatic));
        QCOMPARE(rig.queue.droppedAutomatic(), 1);
        QVERIFY(rig.queue.send(answer, LineOrigin::Automatic));
        QCOMPARE(rig.queue.droppedAutomatic(), 2);
        // A query finds no room behind more urgent lines.
        QVERIFY(!rig.queue.send(query, LineOrigin::Background));
        QCOMPARE(rig.queue.droppedAutomatic(), 3);
        rig.advance(60000);
        QCOMPARE(rig.written.mid(3), QStringList({answer, answer}));
    }

    // The first three answers leave as the burst and three more fill the capacity, so the seventh
    // is refused. Each user line then pushes out one answer (three in all, four drops counting the
    // refusal) until only user lines fill the bytes. The first user line that does not fit emits
    // refused once. A PONG still goes out at once, and two simulated hours send every user line
    // that was taken.
    void aFullQueueDropsAnswersFirst()
    {
        Rig rig;
        const QString answer = QStringLiteral("NOTICE p :\x01VERSION x\x01");
        const QString mine = QStringLiteral("PRIVMSG #c :0123456789");
        // Room for three answers behind the burst.
        rig.queue.setCapacity(3 * SendQueue::sizeOf(answer));
        for (int n = 0; n < 3 + 3; ++n)
            QVERIFY(rig.queue.send(answer, LineOrigin::Automatic));
        QVERIFY(!rig.queue.send(answer, LineOrigin::Automatic));
        QCOMPARE(rig.queue.droppedAutomatic(), 1);
        QVERIFY(rig.queue.waitingBytes() <= rig.queue.capacityBytes());
        // The user's lines push the answers out, and only then are refused, out loud.
        QSignalSpy refused(&rig.queue, &SendQueue::refused);
        int taken = 0;
        while (rig.queue.send(mine + QString::number(taken)))
            ++taken;
        QCOMPARE(taken, int(rig.queue.capacityBytes() / SendQueue::sizeOf(mine + u'0')));
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.first().first().toString(), mine + QString::number(taken));
        QCOMPARE(rig.queue.droppedAutomatic(), 4);
        QVERIFY(rig.queue.waitingBytes() <= rig.queue.capacityBytes());
        // Urgent lines are never refused: the server must hear the PONG.
        rig.queue.send(QStringLiteral("PONG :server"));
        QCOMPARE(rig.written.last(), QStringLiteral("PONG :server"));
        rig.advance(3600 * 1000);
        rig.advance(3600 * 1000);
        QCOMPARE(rig.written.filter(QStringLiteral("PRIVMSG")).size(), taken);
    }

    // Even unpaced, lines wait while the backlog source reports socketBacklogBytes, and the clock
    // alone does not release them. They leave only when socketTookBytes is called after the
    // backlog has fallen, so 3 + 5 = 8.
    void linesWaitWhileTheSocketHoldsABacklog()
    {
        Rig rig(SendPacing::unpaced());
        qint64 backlog = 0;
        rig.queue.setBacklogSource([&backlog] { return backlog; });
        rig.sendMany(3);
        QCOMPARE(rig.written.size(), 3);
        backlog = SendQueue::socketBacklogBytes;
        rig.sendMany(5);
        QCOMPARE(rig.written.size(), 3);
        QCOMPARE(rig.queue.waiting(), 5);
        rig.advance(60000);
        QCOMPARE(rig.written.size(), 3);
        backlog = 0;
        rig.queue.socketTookBytes();
        QCOMPARE(rig.written.size(), 8);
        QCOMPARE(rig.written.last(), QStringLiteral("PRIVMSG #c :line 5"));
    }

    // With a 100 ms stall timeout, a 10 ms timer keeps reporting progress, and for about 400 ms no
    // stall is raised. Once the reports stop while the backlog stays high, stalled fires exactly
    // once.
    void stalledWhenNothingLeaves()
    {
        Rig rig(SendPacing::unpaced());
        qint64 backlog = SendQueue::socketBacklogBytes;
        rig.queue.setBacklogSource([&backlog] { return backlog; });
        rig.queue.setStallTimeout(100);
        QSignalSpy stalled(&rig.queue, &SendQueue::stalled);
        // While the socket keeps passing bytes on, lines that wait are no stall.
        QTimer moving;
        int ticks = 0;
        connect(&moving, &QTimer::timeout, &moving, [&] {
            rig.queue.socketTookBytes();
            rig.queue.send(QStringLiteral("PRIVMSG #c :tick %1").arg(++ticks));
        });
        moving.start(10);
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 40, 20000);
        moving.stop();
        QCOMPARE(stalled.count(), 0);
        // Once nothing moves, the stall is reported.
        QVERIFY(stalled.wait(5000));
        QCOMPARE(stalled.count(), 1);
    }

    // Default-constructed pacing must be paced, with a burst of 3 to 10 lines and an interval of 1
    // to 2 seconds.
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
