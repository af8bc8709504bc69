/*
 * Checks the stall watch: a Turn scopes the handling of one event, each Activity opened inside it
 * is counted under its label, and a turn that runs past the threshold leaves a one-line report
 * readable through lastReport. The threshold comes from the HALYX_STALL_MS environment variable,
 * and the watch only reports while the halyx.stall debug logging category is enabled. initTestCase
 * sets the threshold to 5 ms before any test runs, and cleanup switches the category off again
 * after each test. A Turn opened inside another Turn is folded into the outer one's report.
 */
#include "base/StallWatch.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace halyx;

namespace {

// Work that keeps the thread busy past the watch's threshold (set to 5 ms below).
void busyFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // The volatile counter keeps the loop from being optimised away, so the thread really spins
    // instead of returning at once.
    volatile int spin = 0;
    // The loop ends only once elapsed exceeds ms, so busyFor(10) takes at least 11 ms, more than
    // twice the 5 ms threshold.
    while (clock.elapsed() <= ms)
        spin = spin + 1;
}

} // namespace

class StallWatchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void offUnlessSwitchedOn();
    void reportsASlowTurnWithWhatItHandled();
    void onlyTheOutermostEventIsATurn();
};

void StallWatchTest::initTestCase()
{
    // The environment variable is set before the first thresholdMs call, and the comparison
    // confirms the watch reads it.
    qputenv("HALYX_STALL_MS", "5");
    QCOMPARE(StallWatch::thresholdMs(), 5);
}

void StallWatchTest::cleanup()
{
    // Empty rules restore the default filtering, so a debug category switched on by one test does
    // not stay on for the next.
    QLoggingCategory::setFilterRules(QString());
}

void StallWatchTest::offUnlessSwitchedOn()
{
    // This test runs before any test enables the category, so lastReport is still empty from
    // start-up; a 10 ms turn must not change that while the watch is off.
    QVERIFY(!StallWatch::isOn());
    QObject receiver;
    QEvent event(QEvent::MetaCall);
    {
        const StallWatch::Turn turn(&receiver, &event);
        const StallWatch::Activity line("server line");
        busyFor(10);
    }
    QVERIFY(StallWatch::lastReport().isEmpty());
}

void StallWatchTest::reportsASlowTurnWithWhatItHandled()
{
    // Enabling the debug output of the category is what switches the watch on, as the next check
    // shows.
    QLoggingCategory::setFilterRules(QStringLiteral("halyx.stall.debug=true"));
    QVERIFY(StallWatch::isOn());
    QTimer receiver;
    // The receiver's object name appears in the report after its class, as QTimer(pump).
    receiver.setObjectName(QStringLiteral("pump"));
    QEvent event(QEvent::MetaCall);
    {
        const StallWatch::Turn turn(&receiver, &event);
        for (int i = 0; i < 3; ++i) {
            const StallWatch::Activity line("server line");
            if (i == 1) {
                const StallWatch::Activity open("open a chat");
                busyFor(10);
            }
        }
    }
    const QString report = StallWatch::lastReport();
    QVERIFY2(report.startsWith(QLatin1String("turn of ")), qPrintable(report));
    QVERIFY2(report.contains(QLatin1String("on the processor): MetaCall to QTimer(pump); ")), qPrintable(report));
    QVERIFY2(report.contains(QLatin1String("server line 3x ")), qPrintable(report));
    QVERIFY2(report.contains(QLatin1String("open a chat 1x ")), qPrintable(report));
    // "turn of W ms (P ms on the processor)": one thread never uses more processor time than
    // the clock shows (how much it got depends on the machine's load).
    const QRegularExpressionMatch times
        = QRegularExpression(QStringLiteral("^turn of (\\d+) ms \\((\\d+) ms on the processor\\)")).match(report);
    QVERIFY2(times.hasMatch(), qPrintable(report));
    // The wall time must be over 5 ms because the loop inside the turn spins for more than 10 ms.
    QVERIFY(times.captured(1).toInt() > StallWatch::thresholdMs());
    QVERIFY(times.captured(2).toInt() <= times.captured(1).toInt());
}

void StallWatchTest::onlyTheOutermostEventIsATurn()
{
    QLoggingCategory::setFilterRules(QStringLiteral("halyx.stall.debug=true"));
    QObject window;
    QTimer widget;
    QEvent request(QEvent::UpdateRequest);
    QPaintEvent paint(QRect(0, 0, 10, 10));
    {
        // Only this outer turn produces a report; the inner Turn below is counted inside it.
        const StallWatch::Turn turn(&window, &request);
        // Sent on inside the turn: counted as a painted widget, not reported on its own.
        const StallWatch::Turn inner(&widget, &paint);
        busyFor(10);
    }
    const QString report = StallWatch::lastReport();
    // The outer receiver has no object name, so it appears as the bare class "QObject", and the
    // inner receiver's class is tallied as "QTimer 1x".
    QVERIFY2(report.contains(QLatin1String("UpdateRequest to QObject; QTimer 1x ")), qPrintable(report));
    QCOMPARE(report.count(QLatin1String("turn of")), 1);
}

QTEST_GUILESS_MAIN(StallWatchTest)
#include "tst_stallwatch.moc"
