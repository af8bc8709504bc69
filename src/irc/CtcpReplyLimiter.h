#pragma once

#include <QDateTime>
#include <QString>

#include <deque>

namespace halyx {

class Clock;

// Keeps the answers to other users' CTCP requests (VERSION, TIME, PING) within what servers
// allow: a few per sender and a few more in all within ten seconds. A peer that sends dozens of
// requests would otherwise make the client flood itself off the network.
class CtcpReplyLimiter
{
public:
    static constexpr int perSender = 3;
    static constexpr int inTotal = 8;
    static constexpr qint64 windowMs = 10000;

    enum class Verdict {
        Answer,
        Drop,
        DropAndSay, // the first drop of a spell: tell the user once
    };

    explicit CtcpReplyLimiter(const Clock &timeSource) : clock(timeSource) {}

    // Whether a request from sender (its address, or its nickname when unknown) may be answered
    // now; an answer is counted.
    Verdict check(const QString &sender);

    static QString droppingText()
    {
        return QStringLiteral("CTCP requests are coming in too fast; some are not answered.");
    }

private:
    struct Answered
    {
        QString sender;
        QDateTime when;
    };
    const Clock &clock;
    std::deque<Answered> answered; // oldest first, within the window
    QDateTime lastDrop;            // null while no spell of drops is going on
};

} // namespace halyx
