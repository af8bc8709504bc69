/*
 * Rate-limits answers to CTCP requests over a sliding window. Each check first drops entries that
 * have left the window, then allows the answer only while the sender has fewer than perSender
 * entries and the total lines stay within inTotal. For example, three kept one-line answers plus a
 * two-line request make 5, which is over 4, so the request is dropped.
 */
#include "irc/CtcpReplyLimiter.h"

#include "base/Clock.h"

#include <algorithm>

namespace halyx {

CtcpReplyLimiter::Verdict CtcpReplyLimiter::check(const QString &sender, int lines)
{
    const QDateTime now = clock.now();
    const QDateTime since = now.addMSecs(-windowMs);
    // An entry exactly windowMs old also counts as expired.
    while (!answered.empty() && answered.front().when <= since)
        answered.pop_front();
    // A spell of drops ends after a quiet window; the next one is reported again.
    if (lastDrop.isValid() && lastDrop <= since)
        lastDrop = QDateTime();

    const auto fromSender = std::count_if(answered.cbegin(), answered.cend(), [&](const Answered &a) {
        return a.sender.compare(sender, Qt::CaseInsensitive) == 0;
    });
    int linesSent = 0;
    for (const Answered &a : answered)
        linesSent += a.lines;
    if (fromSender < perSender && linesSent + lines <= inTotal) {
        answered.push_back({sender, now, lines});
        return Verdict::Answer;
    }
    const bool first = !lastDrop.isValid();
    lastDrop = now;
    return first ? Verdict::DropAndSay : Verdict::Drop;
}

} // namespace halyx
