#pragma once

#include <QDateTime>
#include <QObject>

namespace halyx {

class Clock;
class Scheduler;
class ServerConnection;
class StatusLog;

// Notices a server that went quiet without closing the connection (a hung server, a dead route):
// after a silence it sends a PING of its own, and when nothing at all arrives within the answer
// time after that, it says so on the status line and ends the connection as lost. A server that
// keeps talking but stops reading is lost the same way once the outgoing lines have not moved
// for as long (silence and answer time together).
class KeepAlive : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 defaultSilenceMs = 90000;
    static constexpr qint64 defaultAnswerMs = 60000;

    KeepAlive(ServerConnection &connection, StatusLog &status, Scheduler &scheduler, Clock &clock,
              QObject *parent = nullptr);

    void setTimes(qint64 silenceMs, qint64 answerMs);
    bool isWaitingForAnswer() const { return pingSentAt.isValid(); }

    // The status line when the server stopped answering; the reason given to the chats.
    static QString lostText(qint64 seconds)
    {
        return QStringLiteral("No reply from the server for %1 seconds: the connection is lost.").arg(seconds);
    }
    static QString lostReason() { return QStringLiteral("Ping timeout"); }
    // The status line when the server stopped taking what the client sends.
    static QString stalledText(qint64 seconds)
    {
        return QStringLiteral("The server has taken nothing sent for %1 seconds: the connection is lost.").arg(seconds);
    }
    static QString stalledReason() { return QStringLiteral("Write timeout"); }

private:
    void heard();
    void check();
    void stalled();
    // Wakes exactly when the silence (or the wait for an answer) would run out, never in between:
    // a quiet connection costs one wake-up per silence period instead of a polling beat.
    void wakeAfter(const QDateTime &since, qint64 periodMs, const QDateTime &now);

    ServerConnection &connection;
    StatusLog &status;
    Scheduler &jobs;
    Clock &time;
    int job = -1;
    qint64 silence = defaultSilenceMs;
    qint64 answer = defaultAnswerMs;
    QDateTime lastHeard;
    QDateTime pingSentAt;
};

} // namespace halyx
