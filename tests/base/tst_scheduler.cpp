// The scheduler's periodic jobs, driven by a clock the test moves (and once by the real one).
#include "base/Clock.h"
#include "base/Scheduler.h"

#include <QtTest>

#include <memory>

using namespace halyx;

namespace {

// A fixed UTC instant keeps every ManualClock time, and therefore every due time, the same on each
// run.
const QDateTime start = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

struct Jobs
{
    // The clock is declared before the scheduler because members are built in declaration order
    // and the scheduler is given the clock.
    ManualClock clock{start};
    Scheduler scheduler{clock};
    QObject owner;
    QStringList runs;

    int add(const QString &name, qint64 periodMs)
    {
        // Each run appends the job's name, so the tests can check both how many runs there were
        // and in what order.
        return scheduler.add(periodMs, &owner, [this, name] { runs << name; });
    }
};

} // namespace

class SchedulerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jobsRunEachPeriodFromTheirOwnStart()
    {
        Jobs jobs;
        const int poll = jobs.add(QStringLiteral("poll"), 120000);
        const int minute = jobs.add(QStringLiteral("minute"), 60000);
        jobs.scheduler.start(poll);
        jobs.clock.advanceSeconds(30);
        // Started at 30 s with a 60 s period, "minute" is first due at 90 s. "poll", started at 0
        // s with a 120 s period, is due at 120 s.
        jobs.scheduler.start(minute); // half a minute later: its own rhythm
        jobs.clock.advanceSeconds(59);
        QVERIFY(jobs.runs.isEmpty());
        jobs.clock.advanceSeconds(1);
        QCOMPARE(jobs.runs, QStringList{QStringLiteral("minute")});
        jobs.clock.advanceSeconds(29);
        QCOMPARE(jobs.runs.size(), 1);
        jobs.clock.advanceSeconds(1); // two minutes after its start
        // At 120 s only "poll" is due, because "minute" ran at 90 s and is next due at 150 s.
        QCOMPARE(jobs.runs, (QStringList{QStringLiteral("minute"), QStringLiteral("poll")}));
        jobs.clock.advanceSeconds(30);
        // At 150 s "minute" runs for the second time, giving three runs in total.
        QCOMPARE(jobs.runs.last(), QStringLiteral("minute"));
        QCOMPARE(jobs.runs.size(), 3);
    }

    void jobsDueTogetherRunInTheOrderTheyWereAdded()
    {
        Jobs jobs;
        const int first = jobs.add(QStringLiteral("first"), 1000);
        const int second = jobs.add(QStringLiteral("second"), 1000);
        jobs.scheduler.start(second);
        // Both jobs become due at the same instant even though they were started in reverse order;
        // runs follow the order in which add() was called.
        jobs.scheduler.start(first);
        jobs.clock.advanceSeconds(1);
        QCOMPARE(jobs.runs, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    }

    void stopAndRestart()
    {
        Jobs jobs;
        const int job = jobs.add(QStringLiteral("job"), 60000);
        QVERIFY(!jobs.scheduler.isRunning(job));
        jobs.scheduler.start(job);
        QVERIFY(jobs.scheduler.isRunning(job));
        jobs.clock.advanceSeconds(50);
        jobs.scheduler.stop(job);
        QVERIFY(!jobs.scheduler.isRunning(job));
        // A stopped job gains no runs, however long the clock moves on.
        jobs.clock.advanceSeconds(600);
        QVERIFY(jobs.runs.isEmpty());
        // Starting again counts a whole period from now.
        jobs.scheduler.start(job);
        jobs.clock.advanceSeconds(59);
        QVERIFY(jobs.runs.isEmpty());
        jobs.clock.advanceSeconds(1);
        QCOMPARE(jobs.runs.size(), 1);
    }

    void aJobStartedInADelayRunsThenKeepsItsPeriod()
    {
        Jobs jobs;
        const int job = jobs.add(QStringLiteral("job"), 10000);
        jobs.scheduler.startIn(job, 3000);
        jobs.clock.advanceSeconds(2);
        QVERIFY(jobs.runs.isEmpty());
        jobs.clock.advanceSeconds(1);
        QCOMPARE(jobs.runs.size(), 1);
        jobs.clock.advanceSeconds(9);
        QCOMPARE(jobs.runs.size(), 1);
        jobs.clock.advanceSeconds(1);
        // The first run comes after the 3 s delay. Later runs keep the 10 s period from that run,
        // at 13 s and then 23 s.
        QCOMPARE(jobs.runs.size(), 2);
    }

    void aJobMayChooseItsNextRun()
    {
        // A deadline watcher re-arms itself for exactly the time left instead of polling.
        Jobs jobs;
        int id = -1;
        id = jobs.scheduler.add(60000, &jobs.owner, [&] {
            jobs.runs << QStringLiteral("run");
            // Calling startIn from inside the job replaces the next due time, so after the first
            // run at 60 s the job runs every 2 s instead of every 60 s.
            jobs.scheduler.startIn(id, 2000);
        });
        jobs.scheduler.start(id);
        jobs.clock.advanceSeconds(60);
        QCOMPARE(jobs.runs.size(), 1);
        jobs.clock.advanceSeconds(2);
        QCOMPARE(jobs.runs.size(), 2);
        jobs.clock.advanceSeconds(2);
        QCOMPARE(jobs.runs.size(), 3);
    }

    void aJobMayStopItself()
    {
        Jobs jobs;
        int id = -1;
        id = jobs.scheduler.add(1000, &jobs.owner, [&] {
            jobs.runs << QStringLiteral("once");
            jobs.scheduler.stop(id);
        });
        jobs.scheduler.start(id);
        jobs.clock.advanceSeconds(1);
        // The job stopped itself during its first run, so the second second adds nothing.
        jobs.clock.advanceSeconds(1);
        QCOMPARE(jobs.runs, QStringList{QStringLiteral("once")});
        QVERIFY(!jobs.scheduler.isRunning(id));
    }

    void aLongGapRunsAJobOnceAndKeepsTheRhythmAfter()
    {
        Jobs jobs;
        const int job = jobs.add(QStringLiteral("job"), 60000);
        jobs.scheduler.start(job);
        // Ten and a half minutes pass in one step, yet the job runs only once rather than once for
        // each missed minute.
        jobs.clock.advanceSeconds(10 * 60 + 30);
        QCOMPARE(jobs.runs.size(), 1);
        jobs.clock.advanceSeconds(59);
        QCOMPARE(jobs.runs.size(), 1);
        jobs.clock.advanceSeconds(1);
        // The next run falls 60 s after the catch-up run at 630 s, that is at 690 s, not at 660 s
        // on the original grid.
        QCOMPARE(jobs.runs.size(), 2);
    }

    void aClockSetBackKeepsTheTimeLeft()
    {
        Jobs jobs;
        const int job = jobs.add(QStringLiteral("job"), 60000);
        jobs.scheduler.start(job);
        jobs.clock.advanceSeconds(20);
        jobs.clock.setTo(start.addSecs(-3600)); // an hour back: 40 seconds are still left
        // runDue lets the scheduler see the backward jump. The 40 s still left are kept, rather
        // than the job waiting an extra hour.
        jobs.scheduler.runDue();
        jobs.clock.advanceSeconds(39);
        QVERIFY(jobs.runs.isEmpty());
        jobs.clock.advanceSeconds(1);
        QCOMPARE(jobs.runs.size(), 1);
    }

    void aJobGoesWithItsOwner()
    {
        Jobs jobs;
        auto owner = std::make_unique<QObject>();
        int runs = 0;
        const int job = jobs.scheduler.add(1000, owner.get(), [&runs] { ++runs; });
        jobs.scheduler.start(job);
        // Deleting the owner removes its job, so the job never runs and no longer reports as
        // running.
        owner.reset();
        jobs.clock.advanceSeconds(5);
        QCOMPARE(runs, 0);
        QVERIFY(!jobs.scheduler.isRunning(job));
    }

    void theTimerRunsJobsOnTheSystemClock()
    {
        Scheduler scheduler(Clock::system());
        QObject owner;
        int runs = 0;
        const int job = scheduler.add(20, &owner, [&runs] { ++runs; });
        scheduler.start(job);
        // This uses the real clock and a real timer with a 20 ms period. QTRY_VERIFY polls until
        // at least three runs have happened or its timeout ends.
        QTRY_VERIFY(runs >= 3);
        scheduler.stop(job);
        QVERIFY(!scheduler.isRunning(job));
    }
};

QTEST_GUILESS_MAIN(SchedulerTest)
#include "tst_scheduler.moc"
