/*
 * Detects a dead connection with one scheduler job. Every received line resets the silence clock;
 * a full silence sends a PING; if no line at all arrives within the answer time after that, the
 * connection is dropped. The job starts when the state reaches Registering and stops on
 * Disconnected, and check reschedules it for exactly when the running period ends. The send
 * queue's stall timeout is kept at silence plus answer, so a server that stops reading is dropped
 * through stalled.
 */
#include "net/KeepAlive.h"

#include "base/Clock.h"
#include "base/OutgoingLines.h"
#include "base/Scheduler.h"
#include "base/StatusLog.h"
#include "net/ServerConnection.h"

namespace halyx {

KeepAlive::KeepAlive(ServerConnection &serverConnection, StatusLog &statusLog, Scheduler &scheduler, Clock &clock,
                     QObject *parent)
    : QObject(parent)
    , connection(serverConnection)
    , status(statusLog)
    , jobs(scheduler)
    , time(clock)
{
    job = jobs.add(defaultSilenceMs, this, [this] { check(); });
    connect(&connection, &ServerConnection::lineReceived, this, &KeepAlive::heard);
    connect(&connection.sendQueue(), &SendQueue::stalled, this, &KeepAlive::stalled);
    // With the defaults this is 90000 + 60000 = 150000 ms, which stalled reports as 150 seconds.
    connection.sendQueue().setStallTimeout(int(silence + answer));
    connect(&connection, &ServerConnection::stateChanged, this, [this](ConnectionState state) {
        if (state == ConnectionState::Registering) {
            // Registering counts as hearing the server, so the first silence runs from the connect
            // rather than from a stale lastHeard.
            heard();
            jobs.startIn(job, silence);
        } else if (state == ConnectionState::Disconnected) {
            jobs.stop(job);
            // Clearing the ping time makes the next connection begin in the silence phase instead
            // of waiting for an answer.
            pingSentAt = QDateTime();
        }
    });
}

void KeepAlive::setTimes(qint64 silenceMs, qint64 answerMs)
{
    silence = silenceMs;
    answer = answerMs;
    connection.sendQueue().setStallTimeout(int(silence + answer));
}

void KeepAlive::stalled()
{
    if (!connection.isConnected())
        return;
    status.add(stalledText(connection.sendQueue().stallTimeout() / 1000));
    connection.lose(stalledReason());
}

void KeepAlive::heard()
{
    lastHeard = time.now();
    pingSentAt = QDateTime();
}

void KeepAlive::check()
{
    if (!connection.isConnected())
        return;
    const QDateTime now = time.now();
    if (pingSentAt.isValid()) {
        if (pingSentAt.msecsTo(now) < answer) {
            wakeAfter(pingSentAt, answer, now);
            return;
        }
        // The seconds run from the last line heard, so they cover the silence and the wait for the
        // answer together.
        const qint64 quietSeconds = lastHeard.secsTo(now);
        status.add(lostText(quietSeconds));
        connection.lose(lostReason());
        return;
    }
    if (lastHeard.msecsTo(now) < silence) {
        wakeAfter(lastHeard, silence, now);
        return;
    }
    // Any answer will do (the PONG, or whatever else the server has to say): it is alive.
    pingSentAt = now;
    // The token carries the send time; heard clears the wait on any line, so the PONG is never
    // matched against it.
    connection.sendLine(OutgoingLines::ping(QStringLiteral(":halyx-") + QString::number(now.toMSecsSinceEpoch())));
    jobs.startIn(job, answer);
}

void KeepAlive::wakeAfter(const QDateTime &since, qint64 periodMs, const QDateTime &now)
{
    // Example: lastHeard at 10 s, now 70 s, silence 90000 ms: the job runs again in 90000 - 60000
    // = 30000 ms.
    jobs.startIn(job, periodMs - since.msecsTo(now));
}

} // namespace halyx
