#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

namespace halyx {

class Clock;

// Runs the client's periodic jobs (notify polling, inquiry expiry, ignore countdowns, later the
// DCC time-outs) from one timer. A job has its own period and counts from the moment it is
// started, so each keeps the rhythm it would have with a timer of its own; the timer is armed
// for the job due first. Times come from the clock: a test moves its clock instead of waiting.
class Scheduler : public QObject
{
    Q_OBJECT
public:
    using Job = std::function<void()>;

    explicit Scheduler(Clock &clock, QObject *parent = nullptr);

    // Registers a job, stopped; it is dropped when context is destroyed. Returns its id.
    int add(qint64 periodMs, QObject *context, Job job);
    // The first run comes one period from now; starting a running job starts its count afresh.
    void start(int id);
    // Starts (or restarts) a job whose first run comes after delayMs; later runs keep its period.
    void startIn(int id, qint64 delayMs);
    void stop(int id);
    bool isRunning(int id) const;

    // Runs every job whose time has come, each once, and arms the timer for the next.
    void runDue();

private:
    struct Entry
    {
        qint64 periodMs;
        QPointer<QObject> context;
        Job job;
        bool running = false;
        QDateTime due;
    };
    bool isLive(const Entry &entry) const { return entry.running && !entry.context.isNull(); }
    void followClockBack(const QDateTime &now);
    void arm();

    Clock &time;
    QTimer timer;
    std::vector<Entry> entries;
    QDateTime lastSeen;
};

} // namespace halyx
