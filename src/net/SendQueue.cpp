#include "net/SendQueue.h"

#include <algorithm>

namespace halyx {

SendQueue::SendQueue(Writer lineWriter, QObject *parent)
    : QObject(parent)
    , writer(std::move(lineWriter))
{
    monotonic.start();
    sinceProgress.start();
    now = [this] { return monotonic.elapsed(); };
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &SendQueue::sendDue);
    stallTimer.setSingleShot(true);
    connect(&stallTimer, &QTimer::timeout, this, &SendQueue::checkStall);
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

void SendQueue::setStallTimeout(int ms)
{
    stallTimeoutMs = ms;
    // A watch under way keeps its start and takes the new length.
    if (stallTimer.isActive())
        stallTimer.start(int(std::max<qint64>(0, ms - sinceProgress.elapsed())));
}

void SendQueue::setBacklogSource(Backlog source)
{
    backlog = std::move(source);
}

bool SendQueue::jumpsTheQueue(const QString &line)
{
    const QString command = line.section(u' ', 0, 0, QString::SectionSkipEmpty);
    return command.compare(QLatin1String("PONG"), Qt::CaseInsensitive) == 0
           || command.compare(QLatin1String("PING"), Qt::CaseInsensitive) == 0
           || command.compare(QLatin1String("QUIT"), Qt::CaseInsensitive) == 0;
}

qsizetype SendQueue::sizeOf(const QString &line)
{
    return line.toUtf8().size() + 2; // and the CR LF after it
}

bool SendQueue::socketIsBusy() const
{
    return backlog && backlog() >= socketBacklogBytes;
}

bool SendQueue::mayWriteNow(qint64 at) const
{
    if (socketIsBusy())
        return false;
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
    writeOutsidePace(line);
}

void SendQueue::writeOutsidePace(const QString &line)
{
    // A socket that keeps up is moving; one that holds a backlog has yet to show it.
    if (!socketIsBusy())
        noteProgress();
    writer(line);
    watchForStall();
}

bool SendQueue::send(const QString &line, LineOrigin origin)
{
    const qint64 at = now();
    if (jumpsTheQueue(line)) {
        // Outside the pace: a server that asks often (a PING every few lines) would otherwise
        // run up a debt that keeps every other line waiting for good.
        writeOutsidePace(line);
        return true;
    }
    const bool nothingAhead = std::all_of(lanes.begin(), lanes.begin() + size_t(origin) + 1,
                                          [](const std::deque<QString> &lines) { return lines.empty(); });
    if (nothingAhead && mayWriteNow(at)) {
        write(line, at);
        return true;
    }
    const qsizetype bytes = sizeOf(line);
    if (!makeRoom(bytes, origin)) {
        if (origin == LineOrigin::Own)
            Q_EMIT refused(line);
        else
            ++automaticDrops;
        return false;
    }
    lane(origin).push_back(line);
    queuedBytes += bytes;
    watchForStall();
    arm(at);
    return true;
}

qsizetype SendQueue::waiting() const
{
    qsizetype count = 0;
    for (const std::deque<QString> &lines : lanes)
        count += qsizetype(lines.size());
    return count;
}

bool SendQueue::makeRoom(qsizetype bytes, LineOrigin origin)
{
    // A line is worth more than any waiting line of a less urgent origin: the least urgent and,
    // among those, the oldest go first. The user's own lines are never dropped for room.
    for (size_t index = lanes.size() - 1; index > size_t(origin) && queuedBytes + bytes > capacity; --index) {
        std::deque<QString> &lines = lanes[index];
        while (!lines.empty() && queuedBytes + bytes > capacity) {
            queuedBytes -= sizeOf(lines.front());
            lines.pop_front();
            ++automaticDrops;
        }
    }
    return queuedBytes + bytes <= capacity;
}

std::deque<QString> *SendQueue::nextLines()
{
    for (std::deque<QString> &lines : lanes)
        if (!lines.empty())
            return &lines;
    return nullptr;
}

void SendQueue::sendDue()
{
    const qint64 at = now();
    // The writer may end the connection and clear the queue under us.
    for (std::deque<QString> *lines = nextLines(); lines && mayWriteNow(at); lines = nextLines()) {
        const QString line = lines->front();
        lines->pop_front();
        queuedBytes -= sizeOf(line);
        write(line, at);
    }
    arm(at);
}

void SendQueue::socketTookBytes()
{
    noteProgress();
    sendDue();
}

QStringList SendQueue::clear()
{
    QStringList unsent;
    const std::deque<QString> &own = lane(LineOrigin::Own);
    unsent.reserve(qsizetype(own.size()));
    for (const QString &line : own)
        unsent << line;
    for (std::deque<QString> &lines : lanes)
        lines.clear();
    queuedBytes = 0;
    timer.stop();
    stallTimer.stop();
    return unsent;
}

QStringList SendQueue::unsentTexts(const QStringList &lines)
{
    constexpr qsizetype namedAtMost = 10;
    QStringList texts;
    for (qsizetype index = 0; index < lines.size() && index < namedAtMost; ++index)
        texts << QStringLiteral("The connection ended before this line was sent: ") + lines.at(index);
    if (lines.size() > namedAtMost)
        texts << QStringLiteral("... and %1 more of your lines were not sent.").arg(lines.size() - namedAtMost);
    return texts;
}

void SendQueue::arm(qint64 at)
{
    // A busy socket wakes the queue itself when it passes bytes on.
    if (waiting() == 0 || socketIsBusy()) {
        timer.stop();
        return;
    }
    // The next line may go once the debt has fallen to the burst less one interval.
    const qint64 wait = pace.isPaced() ? paidOffAt - qint64(pace.burstLines - 1) * pace.intervalMs - at : 0;
    timer.start(int(std::clamp<qint64>(wait, 0, pace.intervalMs)));
}

void SendQueue::noteProgress()
{
    sinceProgress.restart();
}

void SendQueue::watchForStall()
{
    // Not watching means nothing was outstanding: the wait starts now.
    if (stallTimer.isActive())
        return;
    sinceProgress.restart();
    stallTimer.start(stallTimeoutMs);
}

void SendQueue::checkStall()
{
    const bool outstanding = waiting() > 0 || (backlog && backlog() > 0);
    if (!outstanding)
        return;
    const qint64 still = sinceProgress.elapsed();
    if (still >= stallTimeoutMs) {
        Q_EMIT stalled();
        return;
    }
    stallTimer.start(int(stallTimeoutMs - still));
}

} // namespace halyx
