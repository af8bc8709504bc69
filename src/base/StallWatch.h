#pragma once

#include <QElapsedTimer>
#include <QString>

class QEvent;
class QObject;

namespace halyx {

// A developer's watch on the event loop, off unless the logging category "halyx.stall" has its
// debug level switched on (QT_LOGGING_RULES="halyx.stall.debug=true"). Each turn (one event
// delivered from the loop, with everything it sends on) that takes longer than the threshold
// (HALYX_STALL_MS, 50 by default) is reported with its processor time and what it handled: the
// named activities inside it, how often each ran and how long they took, and the widgets it
// painted. A long stretch between two turns is reported too. Turns must stay short: a server's
// PING waits for the turn to end.
class StallWatch
{
public:
    static constexpr int defaultThresholdMs = 50;

    // Whether the watch runs; read once per turn, so it costs one check while off.
    static bool isOn();
    static int thresholdMs();

    // Wraps the delivery of one event by the application.
    class Turn
    {
    public:
        Turn(const QObject *receiver, const QEvent *event);
        ~Turn();
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

    private:
        bool outermost = false;
        int eventType = 0;
        const char *receiverClass = nullptr;
        QString receiverName;
        qint64 startNs = -1; // a paint event inside the turn
    };

    // One named stretch of work inside a turn ("server lines", "open a chat"). The name must be a
    // string literal: it is kept by address.
    class Activity
    {
    public:
        explicit Activity(const char *name);
        ~Activity();
        Activity(const Activity &) = delete;
        Activity &operator=(const Activity &) = delete;

    private:
        const char *name;
        qint64 startNs = -1;
    };

    // What the last reported turn said (tests read it; empty before any report).
    static QString lastReport();
    // The report of one turn, as it is logged: "turn of 120 ms (115 ms on the processor):
    // MetaCall to halyx::ServerConnection; server line 100x 118.0 ms, ...".
    static QString describeTurn(qint64 elapsedMs, qint64 cpuMs, const QString &what);
};

} // namespace halyx
