/*
 * Tests IgnoreList and FloodGuard without a network. A ManualClock drives the Scheduler, so time
 * moves only when a test advances it, while the status log and a spy on Events record what each
 * part reports. IgnoreListTest covers matching, capacity, refusal of duplicates, countdowns and
 * which entries are kept. FloodGuardTest feeds isFlood line by line and checks when a flood is
 * declared, that the flooder is then ignored, and that a private flood changes the nickname. main
 * runs both classes in one process.
 */
#include "base/Clock.h"
#include "base/Events.h"
#include "base/Scheduler.h"
#include "base/StatusLog.h"
#include "chat/ChatWindow.h"
#include "chat/Identity.h"
#include "irc/FloodGuard.h"
#include "irc/IgnoreList.h"
#include "support/FakeWindowHost.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace halyx;

namespace {

// Every clock offset in the tests is counted from this fixed instant, so the timings are exact.
const QDateTime start = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// Members are built in declaration order, and each needs those above it: the list uses the log,
// the events and the scheduler, and the scheduler uses the clock.
struct Lists
{
    StatusLog status;
    Events events;
    ManualClock clock{start};
    Scheduler scheduler{clock};
    IgnoreList ignores{status, events, scheduler};
    // Records every Events::raised emission. The tests read argument 1 as the event's title and
    // argument 2 as its details.
    QSignalSpy raised{&events, &Events::raised};
    // Checks the list's model contract on every change and reports any breach as a test failure.
    QAbstractItemModelTester tester{&ignores, QAbstractItemModelTester::FailureReportingMode::QtTest};

    // Empty when nothing has been raised yet.
    QString lastEvent() const { return raised.isEmpty() ? QString() : raised.last().at(1).toString(); }
};

} // namespace

class IgnoreListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matching_data()
    {
        QTest::addColumn<QString>("entryNick");
        QTest::addColumn<QString>("entryAddress");
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("ignored");
        // Addresses compare regardless of case, and an entry with an empty nick matches on its
        // address alone.
        QTest::newRow("address only matches any nick") << "" << "bad@host.net" << "anyone" << "BAD@HOST.NET" << true;
        // An entry without an address, like those restore creates, matches the nick
        // case-insensitively from any address.
        QTest::newRow("restored nick matches from anywhere") << "Troll" << "" << "troll" << "x@y" << true;
        QTest::newRow("nick and address, by address") << "old" << "u@h" << "renamed" << "u@h" << true;
        QTest::newRow("nick and address, by nick") << "old" << "u@h" << "OLD" << "other@h" << true;
        QTest::newRow("other user") << "Troll" << "t@h" << "friend" << "f@h" << false;
        QTest::newRow("whole texts only") << "Troll" << "t@h" << "Trolls" << "t@h.net" << false;
        // An empty address on both sides is no match, so a nick-only entry does not catch everyone
        // who lacks an address.
        QTest::newRow("empty address never matches an empty one") << "Troll" << "" << "friend" << "" << false;
        // "*" and "*@*" are compared as text, not as patterns.
        QTest::newRow("wildcards are plain text") << "*" << "*@*" << "anyone" << "a@b" << false;
    }
    void matching()
    {
        QFETCH(QString, entryNick);
        QFETCH(QString, entryAddress);
        QFETCH(QString, nick);
        QFETCH(QString, address);
        QFETCH(bool, ignored);
        Lists lists;
        QVERIFY(lists.ignores.add(entryNick, entryAddress, IgnoreList::permanent));
        QCOMPARE(lists.ignores.isIgnored(nick, address), ignored);
    }

    void addingReportsAndRefusesDuplicates()
    {
        Lists lists;
        QVERIFY(lists.ignores.add(QStringLiteral("bob"), QStringLiteral("b@host"), 5));
        QCOMPARE(lists.status.last(), QStringLiteral("Now Ignoring bob b@host"));
        QCOMPARE(lists.lastEvent(), QStringLiteral("Ignoring User"));
        // The event details carry the nick and the address as a two-item list.
        QCOMPARE(lists.raised.last().at(2).toStringList(), (QStringList{QStringLiteral("bob"), QStringLiteral("b@host")}));
        QCOMPARE(lists.ignores.data(lists.ignores.index(0, IgnoreList::TimeLeftColumn)).toString(), QStringLiteral("5 minutes"));
        QVERIFY(lists.ignores.timerRunning());

        // Duplicates are found by nick regardless of case, even when the address differs. The
        // refusal names the new address and nick and keeps the single entry.
        QVERIFY(!lists.ignores.add(QStringLiteral("BOB"), QStringLiteral("other@host"), 1));
        QCOMPARE(lists.status.last(), QStringLiteral("Already ignoring other@host (BOB)."));
        QCOMPARE(lists.ignores.count(), 1);
    }

    void defaultTimeComesFromThePage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("timeLeft");
        // Index 0 gives one minute, 3 gives ten, 6 gives sixty and 7 gives Permanent.
        // timeChoiceText must produce the same text that the added entry shows.
        QTest::newRow("1 minute") << 0 << "1 minute";
        QTest::newRow("10 minutes") << 3 << "10 minutes";
        QTest::newRow("60 minutes") << 6 << "60 minutes";
        QTest::newRow("Permanent") << 7 << "Permanent";
    }
    void defaultTimeComesFromThePage()
    {
        QFETCH(int, index);
        QFETCH(QString, timeLeft);
        Lists lists;
        lists.ignores.setDefaultTimeIndex(index);
        lists.ignores.add(QStringLiteral("x"), QStringLiteral("x@y"), IgnoreList::defaultTime);
        QCOMPARE(lists.ignores.data(lists.ignores.index(0, IgnoreList::TimeLeftColumn)).toString(), timeLeft);
        QCOMPARE(IgnoreList::timeChoiceText(index), timeLeft);
        // The countdown timer runs only when a timed entry exists.
        QCOMPARE(lists.ignores.timerRunning(), timeLeft != QLatin1String("Permanent"));
    }

    void timedEntriesCountDown()
    {
        Lists lists;
        lists.ignores.add(QStringLiteral("two"), QStringLiteral("t@h"), 2);
        lists.ignores.add(QStringLiteral("perm"), QString(), IgnoreList::permanent);
        lists.ignores.add(QStringLiteral("one"), QStringLiteral("o@h"), 1);
        lists.ignores.add(QStringLiteral("five"), QStringLiteral("f@h"), 5);
        // One tick takes a minute off every timed entry. "one" reaches zero and is removed,
        // leaving the rows two, perm and five.
        lists.ignores.tick();
        QCOMPARE(lists.status.last(), QStringLiteral("one is now off the Ignore List"));
        QCOMPARE(lists.lastEvent(), QStringLiteral("User UnIgnored"));
        // An entry running out takes no extra minute off the others.
        QCOMPARE(lists.ignores.data(lists.ignores.index(2, IgnoreList::TimeLeftColumn)).toString(), QStringLiteral("4 minutes"));
        // Removing row 2, "five", leaves two and perm, and "two" now shows 1 minute after the
        // earlier tick.
        lists.ignores.remove(2);
        QCOMPARE(lists.ignores.count(), 2);
        QCOMPARE(lists.ignores.data(lists.ignores.index(0, IgnoreList::TimeLeftColumn)).toString(), QStringLiteral("1 minute"));
        // The second tick ends "two". Only the permanent entry is left, so the timer stops.
        lists.ignores.tick();
        QCOMPARE(lists.ignores.count(), 1);
        QCOMPARE(lists.ignores.nicknameAt(0), QStringLiteral("perm"));
        QVERIFY(!lists.ignores.timerRunning());
    }

    void theTimerRemovesEntriesByItself()
    {
        Lists lists;
        lists.clock.advanceSeconds(30); // the countdown starts with the entry, not on the hour
        lists.ignores.add(QStringLiteral("brief"), QStringLiteral("b@h"), 2);
        lists.clock.advanceSeconds(59);
        // Added at 30 s, the entry still shows 2 minutes after another 59 s and drops to 1 exactly
        // at the sixtieth second.
        QCOMPARE(lists.ignores.minutesLeftAt(0), 2);
        lists.clock.advanceSeconds(1);
        QCOMPARE(lists.ignores.minutesLeftAt(0), 1);
        // Once the second minute is over, the scheduler removes the entry without any call to
        // tick. With no timed entry left, the timer stops.
        lists.clock.advanceSeconds(60);
        QCOMPARE(lists.ignores.count(), 0);
        QVERIFY(!lists.ignores.timerRunning());
    }

    void fullListRefuses()
    {
        Lists lists;
        // Exactly capacity entries fit. The next one is refused and gets a status line.
        for (int n = 0; n < IgnoreList::capacity; ++n)
            QVERIFY(lists.ignores.add(QStringLiteral("n%1").arg(n), QString(), IgnoreList::permanent));
        QVERIFY(!lists.ignores.add(QStringLiteral("one more"), QString(), IgnoreList::permanent));
        QCOMPARE(lists.status.last(), QStringLiteral("Ignore list is full."));
    }

    void onlyPermanentEntriesAreKept()
    {
        Lists lists;
        // restore adds nick-only permanent entries and logs each one like an add. The last line
        // ends in a space because the address is empty.
        lists.ignores.restore({QStringLiteral("kept1"), QStringLiteral("kept2")});
        QCOMPARE(lists.status.last(), QStringLiteral("Now Ignoring kept2 "));
        lists.ignores.add(QStringLiteral("timed"), QStringLiteral("t@h"), 10);
        lists.ignores.add(QStringLiteral("forever"), QStringLiteral("f@h"), IgnoreList::permanent);
        // Only permanent entries are listed, in list order, so "timed" is left out.
        QCOMPARE(lists.ignores.permanentNicknames(),
                 (QStringList{QStringLiteral("kept1"), QStringLiteral("kept2"), QStringLiteral("forever")}));
        lists.ignores.remove(0);
        QCOMPARE(lists.status.last(), QStringLiteral("kept1 is now off the Ignore List"));
        // removeAll empties the list without a status line of its own, so the last line is still
        // the one from remove(0).
        lists.ignores.removeAll();
        QCOMPARE(lists.ignores.count(), 0);
        QCOMPARE(lists.status.last(), QStringLiteral("kept1 is now off the Ignore List"));
    }
};

class FloodGuardTest : public QObject
{
    Q_OBJECT

    struct Guard
    {
        // "Me" is the current nickname and "Me2" the one a private flood switches to.
        Guard() { identity.setNicknames({QStringLiteral("Me"), QStringLiteral("Me2")}, QStringLiteral("Me")); }

        StatusLog status;
        Events events;
        ManualClock clock{start};
        Scheduler scheduler{clock};
        IgnoreList ignores{status, events, scheduler};
        test::FakeWindowHost server; // connected: a nickname change goes out as NICK
        Identity identity{server};
        FloodGuard flood{status, events, ignores, identity, clock};
    };

private Q_SLOTS:
    void floods_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("spacingMs");
        // A value of 0 means no flood within the lines sent.
        QTest::addColumn<int>("floodAtLine"); // 0: no flood
        QTest::newRow("limit 1: the second line") << 1 << 5 << 100 << 2;
        QTest::newRow("default limit: the eleventh line") << 10 << 20 << 100 << 11;
        // Only ten lines are sent, never more than the limit, so this row has no flood whatever
        // the spacing.
        QTest::newRow("ten lines over ten seconds") << 10 << 10 << 1100 << 0;
        QTest::newRow("limit 3 within the window") << 3 << 4 << 1000 << 4;
        // Lines arrive at 0, 3000 and 6000 ms. The third falls outside the window, so limit 2 is
        // never passed.
        QTest::newRow("slower than the window") << 2 << 6 << 3000 << 0;
        // Lines arrive at 0, 2600 and 5200 ms. The third still counts with the first two and
        // floods.
        QTest::newRow("third line just inside the window") << 2 << 6 << 2600 << 3;
    }
    void floods()
    {
        QFETCH(int, limit);
        QFETCH(int, lines);
        QFETCH(int, spacingMs);
        QFETCH(int, floodAtLine);
        Guard guard;
        guard.flood.setLimit(limit);
        int floodedAt = 0;
        // Each line is checked, then the clock moves on, and the loop stops at the first flood.
        for (int line = 1; line <= lines && floodedAt == 0; ++line) {
            if (guard.flood.isFlood(QStringLiteral("#chan"), QStringLiteral("flooder"), QStringLiteral("f@host")))
                floodedAt = line;
            guard.clock.advanceMs(spacingMs);
        }
        QCOMPARE(floodedAt, floodAtLine);
        if (floodAtLine) {
            // A flood puts the sender's nick and address on the ignore list and logs this warning.
            QVERIFY(guard.ignores.isIgnored(QStringLiteral("flooder"), QStringLiteral("f@host")));
            QVERIFY(guard.status.all().contains(
                QStringLiteral("WARNING!  flooder is Flooding you and has been placed on the Ignore List.")));
        }
    }

    void privateFloodChangesTheNicknameButAChannelFloodDoesNot()
    {
        Guard channel;
        channel.flood.setLimit(1);
        channel.flood.isFlood(QStringLiteral("#chan"), QStringLiteral("x"), QStringLiteral("x@h"));
        QVERIFY(channel.flood.isFlood(QStringLiteral("#chan"), QStringLiteral("x"), QStringLiteral("x@h")));
        // A channel flood sends nothing to the server.
        QVERIFY(channel.server.sent.isEmpty());

        Guard privately;
        privately.flood.setLimit(1);
        QSignalSpy raised(&privately.events, &Events::raised);
        // The target "Me" is the client's own nickname, which makes this a private flood. NICK Me2
        // goes out, the status log warns, and a "You are being Flooded" event is raised.
        privately.flood.isFlood(QStringLiteral("Me"), QStringLiteral("x"), QStringLiteral("x@h"));
        QVERIFY(privately.flood.isFlood(QStringLiteral("Me"), QStringLiteral("x"), QStringLiteral("x@h")));
        QCOMPARE(privately.server.sent, QStringList{QStringLiteral("NICK Me2")});
        QCOMPARE(privately.status.last(), QStringLiteral("WARNING!  Due to Flooding, your Nickname is being changed to Me2."));
        bool flooded = false;
        for (const QList<QVariant> &event : raised)
            flooded |= event.at(1).toString() == QLatin1String("You are being Flooded");
        QVERIFY(flooded);
        // The record went with the flood: the same user starts counting afresh.
        QCOMPARE(privately.flood.recordCount(), 0);
    }

    void changingTheLimitForgetsTheCounts()
    {
        Guard guard;
        guard.flood.setLimit(2);
        guard.flood.isFlood(QStringLiteral("#c"), QStringLiteral("x"), QStringLiteral("x@h"));
        guard.flood.isFlood(QStringLiteral("#c"), QStringLiteral("x"), QStringLiteral("x@h"));
        // Setting the limit, even to the same value, clears every record, so the next line counts
        // as the first.
        guard.flood.setLimit(2);
        QCOMPARE(guard.flood.recordCount(), 0);
        QVERIFY(!guard.flood.isFlood(QStringLiteral("#c"), QStringLiteral("x"), QStringLiteral("x@h")));
        guard.flood.setLimit(500);
        // Limits are clamped: 500 becomes maximumLimit and 0 becomes minimumLimit.
        QCOMPARE(guard.flood.limit(), FloodGuard::maximumLimit);
        guard.flood.setLimit(0);
        QCOMPARE(guard.flood.limit(), FloodGuard::minimumLimit);
    }

    void addressesAreCountedApart()
    {
        Guard guard;
        guard.flood.setLimit(1);
        QVERIFY(!guard.flood.isFlood(QStringLiteral("#c"), QStringLiteral("a"), QStringLiteral("a@h")));
        QVERIFY(!guard.flood.isFlood(QStringLiteral("#c"), QStringLiteral("b"), QStringLiteral("b@h")));
        // Counts are kept per address. b's line did not count toward a, but a's second line floods
        // under limit 1.
        QVERIFY(guard.flood.isFlood(QStringLiteral("#c"), QStringLiteral("a"), QStringLiteral("a@h")));
    }

    void recordsOfManyAddressesExpireTogether()
    {
        // A flood spread over thousands of addresses: every record goes once its five seconds
        // are over, and an address seen again starts a fresh count.
        Guard guard;
        guard.flood.setLimit(2);
        for (int n = 0; n < 5000; ++n)
            QVERIFY(!guard.flood.isFlood(QStringLiteral("#c"), QStringLiteral("n%1").arg(n), QStringLiteral("u@host%1").arg(n)));
        QCOMPARE(guard.flood.recordCount(), 5000);
        // A second line from n7 is still within limit 2.
        QVERIFY(!guard.flood.isFlood(QStringLiteral("#c"), QStringLiteral("n7"), QStringLiteral("u@host7")));
        // After 5600 ms every record has expired. n7's next line starts a new record, so only one
        // record remains.
        guard.clock.advanceMs(5600);
        QVERIFY(!guard.flood.isFlood(QStringLiteral("#c"), QStringLiteral("n7"), QStringLiteral("u@host7")));
        QCOMPARE(guard.flood.recordCount(), 1);
        QVERIFY(!guard.flood.isFlood(QStringLiteral("#c"), QStringLiteral("n7"), QStringLiteral("u@host7")));
        // This is n7's third line since the expiry, which passes limit 2 and floods.
        QVERIFY(guard.flood.isFlood(QStringLiteral("#c"), QStringLiteral("n7"), QStringLiteral("u@host7")));
    }

    void aClockSetBackLeavesNoStaleCount()
    {
        Guard guard;
        guard.flood.setLimit(1);
        QVERIFY(!guard.flood.isFlood(QStringLiteral("#c"), QStringLiteral("a"), QStringLiteral("a@h")));
        guard.clock.setTo(start.addSecs(-3600));
        // With the clock an hour back, b's first line is recorded at that earlier time.
        QVERIFY(!guard.flood.isFlood(QStringLiteral("#c"), QStringLiteral("b"), QStringLiteral("b@h")));
        // Back to the present: b's record is an hour old and gone, though a's is still young.
        guard.clock.setTo(start.addSecs(1));
        QVERIFY(!guard.flood.isFlood(QStringLiteral("#c"), QStringLiteral("b"), QStringLiteral("b@h")));
        // b's fresh record takes this line as its second, which floods under limit 1.
        QVERIFY(guard.flood.isFlood(QStringLiteral("#c"), QStringLiteral("b"), QStringLiteral("b@h")));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Registers the pointer type with Qt's meta-type system before either test object runs.
    qRegisterMetaType<halyx::ChatWindow *>();
    IgnoreListTest ignoreList;
    FloodGuardTest floodGuard;
    // Both classes always run, because | evaluates both sides. The exit code is non-zero if either
    // class reports failures.
    return QTest::qExec(&ignoreList, argc, argv) | QTest::qExec(&floodGuard, argc, argv);
}

#include "tst_ignorelist.moc"
