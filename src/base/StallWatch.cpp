/*
 * Times each event the loop delivers, using state kept separately for each thread. Turn objects
 * nest. The outermost one reads whether the watch is on, starts the wall and processor clocks, and
 * on destruction reports when the wall time exceeds the threshold. Inner Turns time only paint
 * events. Activity objects add named durations to totals that the report lists after the turn's
 * own figures. Between turns, a gap clock measures time spent in the loop. It is invalidated when
 * the dispatcher is about to block, so sleeping is never reported.
 */
#include "base/StallWatch.h"

#include "base/Logging.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QEvent>
#include <QMetaEnum>
#include <QObject>

#include <ctime>
#include <vector>

namespace halyx {

namespace {

// Totals are keyed by the name's address, not its text, so each distinct pointer gets its own
// entry.
struct ActivityTotal
{
    const char *name;
    qint64 ns = 0;
    int count = 0;
};

// Processor time this thread has used: a turn that took long on the clock but not here waited
// for a processor (a busy machine), it did not work.
qint64 threadCpuNs()
{
    timespec now{};
    // The result is 0 when the clock cannot be read.
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return 0;
    // For example, 2 s and 5 ns give 2000000005.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// One turn's figures at a time, for each thread that delivers events (the GUI thread, mostly).
struct WatchState
{
    // The number of Turns alive on this thread; a Turn that finds 0 is the outermost.
    int depth = 0;
    // Sampled when the outermost turn starts, so inner Turns and Activities follow one decision
    // for the whole turn.
    bool on = false;
    QElapsedTimer turnClock;
    qint64 turnCpuStartNs = 0;
    QElapsedTimer sinceLastTurn;
    std::vector<ActivityTotal> activities;
    QString lastReport;
    // -1 means the environment has not been read yet on this thread.
    int threshold = -1;
};

WatchState &state()
{
    static thread_local WatchState watch;
    return watch;
}

QString eventName(int type)
{
    const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
    const char *name = types.valueToKey(type);
    // A type with no enum key, such as a user event, is shown by its number.
    return name ? QString::fromLatin1(name) : QString::number(int(type));
}

void addToTotals(const char *name, qint64 ns)
{
    for (ActivityTotal &total : state().activities) {
        // Pointer comparison, as noted on ActivityTotal.
        if (total.name == name) {
            total.ns += ns;
            ++total.count;
            return;
        }
    }
    // The first sighting appends an entry, so the report lists activities in the order they first
    // ran.
    state().activities.push_back({name, ns, 1});
}

void report(const QString &text)
{
    state().lastReport = text;
    qCDebug(logStall).noquote() << text;
}

} // namespace

bool StallWatch::isOn()
{
    return logStall().isDebugEnabled();
}

int StallWatch::thresholdMs()
{
    WatchState &watch = state();
    if (watch.threshold < 0) {
        bool ok = false;
        const int ms = qEnvironmentVariableIntValue("HALYX_STALL_MS", &ok);
        // Read once per thread and cached. A missing, non-numeric or negative value gives 50; "0"
        // reports every turn that takes any whole millisecond.
        watch.threshold = ok && ms >= 0 ? ms : defaultThresholdMs;
    }
    return watch.threshold;
}

QString StallWatch::lastReport()
{
    return state().lastReport;
}

QString StallWatch::describeTurn(qint64 elapsedMs, qint64 cpuMs, const QString &what)
{
    QString text = QStringLiteral("turn of %1 ms (%2 ms on the processor): %3").arg(elapsedMs).arg(cpuMs).arg(what);
    const std::vector<ActivityTotal> &activities = state().activities;
    for (std::size_t i = 0; i < activities.size(); ++i) {
        const ActivityTotal &total = activities[i];
        // The first activity follows the description after "; " and later ones after ", ".
        text += i == 0 ? QStringLiteral("; ") : QStringLiteral(", ");
        text += QStringLiteral("%1 %2x %3 ms")
                    .arg(QString::fromLatin1(total.name))
                    .arg(total.count)
                    .arg(double(total.ns) / 1e6, 0, 'f', 1);
    }
    return text;
}

StallWatch::Turn::Turn(const QObject *receiver, const QEvent *event)
{
    WatchState &watch = state();
    // Post-increment: a depth of 0 before this Turn marks it outermost, and every Turn raises the
    // depth.
    if (watch.depth++ > 0) {
        // Which widgets a repaint of the window painted, and for how long.
        if (watch.on && event->type() == QEvent::Paint) {
            receiverClass = receiver->metaObject()->className();
            // Only paints inside a watched turn set startNs; the destructor skips the others
            // because they keep -1.
            startNs = watch.turnClock.nsecsElapsed();
        }
        return;
    }
    watch.on = isOn();
    if (!watch.on)
        return;
    outermost = true;
    // The receiver may be gone when the turn ends (a deferred delete): it is described now.
    eventType = event->type();
    receiverClass = receiver->metaObject()->className();
    receiverName = receiver->objectName();
    // The aboutToBlock connection is made once per thread, on the first watched turn.
    static thread_local bool watchingSleep = false;
    if (!watchingSleep) {
        if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance()) {
            // Time asleep waiting for something to happen is no stall.
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                             [] { state().sinceLastTurn.invalidate(); });
            watchingSleep = true;
        }
    }
    // Valid only if the loop never blocked since the last turn ended, so the gap is busy time
    // between turns.
    if (watch.sinceLastTurn.isValid()) {
        const qint64 gap = watch.sinceLastTurn.elapsed();
        if (gap > thresholdMs())
            report(QStringLiteral("%1 ms between turns, in the event loop itself").arg(gap));
    }
    watch.activities.clear();
    watch.turnClock.start();
    watch.turnCpuStartNs = threadCpuNs();
}

StallWatch::Turn::~Turn()
{
    WatchState &watch = state();
    // Lowered before any early return, so the depth stays balanced whether or not the turn was
    // watched.
    --watch.depth;
    if (!outermost) {
        if (startNs >= 0 && watch.on)
            addToTotals(receiverClass, watch.turnClock.nsecsElapsed() - startNs);
        return;
    }
    const qint64 elapsed = watch.turnClock.elapsed();
    if (elapsed > thresholdMs()) {
        // Processor time for the whole turn, truncated to milliseconds.
        const qint64 cpuMs = (threadCpuNs() - watch.turnCpuStartNs) / 1000000;
        QString what = eventName(eventType) + QStringLiteral(" to ") + QString::fromLatin1(receiverClass);
        if (!receiverName.isEmpty())
            what += u'(' + receiverName + u')';
        report(describeTurn(elapsed, cpuMs, what));
    }
    watch.activities.clear();
    watch.on = false;
    // Starts the gap clock that the next outermost Turn checks.
    watch.sinceLastTurn.start();
}

StallWatch::Activity::Activity(const char *activityName)
    : name(activityName)
{
    const WatchState &watch = state();
    // While the watch is off, startNs stays -1 and the destructor records nothing.
    if (watch.on)
        startNs = watch.turnClock.nsecsElapsed();
}

StallWatch::Activity::~Activity()
{
    WatchState &watch = state();
    if (startNs < 0 || !watch.on)
        return;
    addToTotals(name, watch.turnClock.nsecsElapsed() - startNs);
}

} // namespace halyx
