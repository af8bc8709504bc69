#include "base/Scheduler.h"

#include "base/Clock.h"

#include <limits>

namespace halyx {

Scheduler::Scheduler(Clock &clock, QObject *parent)
    : QObject(parent)
    , time(clock)
{
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &Scheduler::runDue);
    connect(&time, &Clock::movedOn, this, &Scheduler::runDue);
}

int Scheduler::add(qint64 periodMs, QObject *context, Job job)
{
    entries.push_back({std::max<qint64>(1, periodMs), context, std::move(job), false, QDateTime()});
    return int(entries.size()) - 1;
}

void Scheduler::start(int id)
{
    startIn(id, entries.at(std::size_t(id)).periodMs);
}

void Scheduler::startIn(int id, qint64 delayMs)
{
    Entry &entry = entries.at(std::size_t(id));
    const QDateTime now = time.now();
    followClockBack(now);
    entry.running = true;
    entry.due = now.addMSecs(std::max<qint64>(0, delayMs));
    arm();
}

void Scheduler::stop(int id)
{
    entries.at(std::size_t(id)).running = false;
    arm();
}

bool Scheduler::isRunning(int id) const
{
    return isLive(entries.at(std::size_t(id)));
}

void Scheduler::runDue()
{
    const QDateTime now = time.now();
    followClockBack(now);
    // Jobs may start, stop or add jobs while they run: entries are looked up afresh each time.
    for (std::size_t n = 0; n < entries.size(); ++n) {
        Entry &entry = entries[n];
        if (!isLive(entry) || entry.due > now)
            continue;
        // The next run keeps the rhythm; after a long gap (a suspended machine, a test's jump)
        // a job runs once rather than once for every period missed.
        entry.due = entry.due.addMSecs(entry.periodMs);
        if (entry.due <= now)
            entry.due = now.addMSecs(entry.periodMs);
        const Job job = entry.job;
        job();
    }
    arm();
}

// The system clock was set back: every job keeps the time it had left instead of waiting for
// the clock to catch up again.
void Scheduler::followClockBack(const QDateTime &now)
{
    if (lastSeen.isValid() && now < lastSeen) {
        const qint64 back = now.msecsTo(lastSeen);
        for (Entry &entry : entries)
            if (entry.running)
                entry.due = entry.due.addMSecs(-back);
    }
    lastSeen = now;
}

void Scheduler::arm()
{
    qint64 wait = std::numeric_limits<qint64>::max();
    const QDateTime now = time.now();
    for (const Entry &entry : entries)
        if (isLive(entry))
            wait = std::min(wait, std::max<qint64>(0, now.msecsTo(entry.due)));
    if (wait == std::numeric_limits<qint64>::max()) {
        timer.stop();
        return;
    }
    // A timer that fires a little early finds nothing due and is armed again for the rest.
    timer.start(int(std::min<qint64>(wait, std::numeric_limits<int>::max())));
}

} // namespace halyx
