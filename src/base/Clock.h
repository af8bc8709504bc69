#pragma once

#include <QDateTime>
#include <QObject>

namespace halyx {

// Where the client reads the time: inquiry ages, flood windows, TIME replies and the scheduler's
// jobs. The system clock is the real one; tests hand in a ManualClock and move it forward
// instead of waiting.
class Clock : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QDateTime now() const = 0;

    // The real clock, shared by everything not given another.
    static Clock &system();

Q_SIGNALS:
    // The time jumped forward without running (a test moved its clock): due jobs run now.
    void movedOn();
};

class SystemClock : public Clock
{
    Q_OBJECT
public:
    using Clock::Clock;

    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
};

// A clock that stands still until it is moved.
class ManualClock : public Clock
{
    Q_OBJECT
public:
    explicit ManualClock(const QDateTime &start, QObject *parent = nullptr) : Clock(parent), current(start) {}

    QDateTime now() const override { return current; }

    // Moves the time forward (never back) and lets the jobs due by then run.
    void advanceSeconds(qint64 seconds) { advanceMs(seconds * 1000); }
    void advanceMs(qint64 ms);
    void setTo(const QDateTime &when);

private:
    QDateTime current;
};

} // namespace halyx
