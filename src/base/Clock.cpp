/*
 * system() builds one SystemClock on first use; ManualClock signals movedOn only for forward
 * moves, never for zero, negative or backward ones.
 */
#include "base/Clock.h"

namespace halyx {

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

void ManualClock::advanceMs(qint64 ms)
{
    if (ms <= 0)
        return;
    current = current.addMSecs(ms);
    Q_EMIT movedOn();
}

void ManualClock::setTo(const QDateTime &when)
{
    const bool forward = when > current;
    current = when;
    if (forward)
        Q_EMIT movedOn();
}

} // namespace halyx
