#pragma once

#include <QDateTime>
#include <QString>

#include <deque>

namespace halyx {

class Clock;

// Keeps the answers to other users' CTCP requests (VERSION, TIME, PING) within what servers
// allow: a few per sender, and a few lines in all within ten seconds whatever the number of
// senders. Peers that send dozens of requests would otherwise make the client flood itself off
// the network, or fill its outgoing queue with answers nobody needs.
class CtcpReplyLimiter
{
public:
    static constexpr int perSender = 3;
    // Lines, not requests: an answer followed by the user's reply message costs two. Well
    // below what the send pace lets out in the window, so the user's own lines keep moving.
    static constexpr int inTotal = 4;
    static constexpr qint64 windowMs = 10000;

    enum class Verdict {
        Answer,
        Drop,
        DropAndSay, // the first drop of a spell: tell the user once
    };

    explicit CtcpReplyLimiter(const Clock &timeSource) : clock(timeSource) {}

    // Whether a request from sender (its address, or its nickname when unknown) may be answered
    // now with the given number of lines; an answer is counted.
    Verdict check(const QString &sender, int lines = 1);

    static QString droppingText()
    {
        return QStringLiteral("CTCP requests are coming in too fast; some are not answered.");
    }

private:
    struct Answered
    {
        QString sender;
        QDateTime when;
        int lines;
    };
    const Clock &clock;
    std::deque<Answered> answered; // oldest first, within the window
    QDateTime lastDrop;            // null while no spell of drops is going on
};

} // namespace halyx
