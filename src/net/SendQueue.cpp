#include "net/SendQueue.h"

#include <algorithm>

namespace halyx {

SendQueue::SendQueue(Writer lineWriter, QObject *parent)
    : QObject(parent)
    , writer(std::move(lineWriter))
{
    monotonic.start();
    now = [this] { return monotonic.elapsed(); };
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &SendQueue::sendDue);
}

void SendQueue::setPacing(const SendPacing &pacing)
{
    pace = pacing;
    sendDue();
}

void SendQueue::setTimeSource(Now source)
{
    now = std::move(source);
    paidOffAt = 0;
}

bool SendQueue::jumpsTheQueue(const QString &line)
{
    const QString command = line.section(u' ', 0, 0, QString::SectionSkipEmpty);
    return command.compare(QLatin1String("PONG"), Qt::CaseInsensitive) == 0
           || command.compare(QLatin1String("PING"), Qt::CaseInsensitive) == 0
           || command.compare(QLatin1String("QUIT"), Qt::CaseInsensitive) == 0;
}

bool SendQueue::mayWriteNow(qint64 at) const
{
    if (!pace.isPaced())
        return true;
    // The line may go when its own interval still fits within the burst.
    const qint64 debt = std::max(paidOffAt, at) - at;
    return debt <= qint64(pace.burstLines - 1) * pace.intervalMs;
}

void SendQueue::write(const QString &line, qint64 at)
{
    if (pace.isPaced())
        paidOffAt = std::max(paidOffAt, at) + pace.intervalMs;
    writer(line);
}

void SendQueue::send(const QString &line)
{
    const qint64 at = now();
    if (jumpsTheQueue(line) || (lines.empty() && mayWriteNow(at))) {
        // An urgent line still counts towards the pace of those after it.
        write(line, at);
        return;
    }
    lines.push_back(line);
    arm(at);
}

void SendQueue::sendDue()
{
    const qint64 at = now();
    // The writer may end the connection and clear the queue under us.
    while (!lines.empty() && mayWriteNow(at)) {
        const QString line = lines.front();
        lines.pop_front();
        write(line, at);
    }
    arm(at);
}

void SendQueue::clear()
{
    lines.clear();
    timer.stop();
}

void SendQueue::arm(qint64 at)
{
    if (lines.empty()) {
        timer.stop();
        return;
    }
    // The next line may go once the debt has fallen to the burst less one interval.
    const qint64 wait = pace.isPaced() ? paidOffAt - qint64(pace.burstLines - 1) * pace.intervalMs - at : 0;
    timer.start(int(std::clamp<qint64>(wait, 0, pace.intervalMs)));
}

} // namespace halyx
