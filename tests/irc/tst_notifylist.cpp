/*
 * Tests NotifyList, the table model of watched nicknames. It is fed ISON replies and reports
 * through a StatusLog and an Events object. Every test builds a fresh Watch, so no state carries
 * between rows. The cases cover the ISON request line, turning replies into online flags with
 * status texts and raised events, clearing details on departure, default names for added users,
 * checks on renamed nicknames, and how column titles relate to the stored setting order.
 */
#include "base/Events.h"
#include "base/StatusLog.h"
#include "chat/ChatWindow.h"
#include "irc/NotifyList.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace halyx;

namespace {

// Members are built in declaration order. status and events are handed to notify, and the tester
// and the spy attach to notify, so each one must stay below what it uses. The tester checks every
// model signal and fails the running test through QtTest.
struct Watch
{
    StatusLog status;
    Events events;
    NotifyList notify{status, events};
    QAbstractItemModelTester tester{&notify, QAbstractItemModelTester::FailureReportingMode::QtTest};
    QSignalSpy refresh{&notify, &NotifyList::refreshRequested};
};

} // namespace

class NotifyListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Registering ChatWindow pointers as a meta-type before any test lets QSignalSpy record signal
    // arguments of that type.
    void initTestCase() { qRegisterMetaType<halyx::ChatWindow *>(); }

    // isonLine() puts the watched names after 'ISON '. Of names that differ only in case, the
    // first spelling is kept ('BOB' after 'bob' is dropped). An empty list yields an empty string,
    // so nothing is sent.
    void isonLines_data()
    {
        QTest::addColumn<QStringList>("nicknames");
        QTest::addColumn<QString>("line");
        QTest::newRow("empty list sends nothing") << QStringList{} << "";
        QTest::newRow("one") << QStringList{QStringLiteral("bob")} << "ISON bob";
        QTest::newRow("several, duplicates once")
            << QStringList{QStringLiteral("bob"), QStringLiteral("Carol"), QStringLiteral("BOB")} << "ISON bob Carol";
    }
    void isonLines()
    {
        QFETCH(QStringList, nicknames);
        QFETCH(QString, line);
        Watch watch;
        watch.notify.setNicknames(nicknames);
        QCOMPARE(watch.notify.isonLine(), line);
    }

    // Three names are watched: bob, carol and Dave. Matching ignores case but needs the whole
    // word, so 'bobby' matches nobody, and extra blanks are skipped. The refreshRequested count
    // must equal the number of online rows.
    void replies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QList<bool>>("online");
        QTest::newRow("case is ignored") << "Bob" << QList<bool>{true, false, false};
        QTest::newRow("a prefix is not the nickname") << "bobby carolyn" << QList<bool>{false, false, false};
        QTest::newRow("blanks around") << "   dave   BOB " << QList<bool>{true, false, true};
        QTest::newRow("nobody") << "" << QList<bool>{false, false, false};
    }
    void replies()
    {
        QFETCH(QString, reply);
        QFETCH(QList<bool>, online);
        Watch watch;
        watch.notify.setNicknames({QStringLiteral("bob"), QStringLiteral("carol"), QStringLiteral("Dave")});
        watch.notify.handleIsonReply(reply);
        QList<bool> seen;
        for (int row = 0; row < watch.notify.count(); ++row)
            seen << watch.notify.isOnline(row);
        QCOMPARE(seen, online);
        QCOMPARE(watch.refresh.count(), int(online.count(true)));
    }

    // A first reply reports 'is on IRC.', later arrivals report 'has joined IRC.', and departures
    // report 'has Left IRC.' and clear that row's details. setDetail finds its row ignoring case,
    // so 'BOB' fills row 0.
    void firstReplySaysIsOnThenJoinedAndLeft()
    {
        Watch watch;
        watch.notify.setNicknames({QStringLiteral("bob"), QStringLiteral("carol")});
        QSignalSpy raised(&watch.events, &Events::raised);
        watch.notify.handleIsonReply(QStringLiteral("bob"));
        QCOMPARE(watch.status.last(), QStringLiteral("bob is on IRC."));
        QCOMPARE(raised.last().at(1).toString(), QStringLiteral("a user on your notify list has joined irc"));
        watch.notify.handleIsonReply(QStringLiteral("bob carol"));
        QCOMPARE(watch.status.last(), QStringLiteral("carol has joined IRC."));
        watch.notify.setDetail(QStringLiteral("BOB"), NotifyList::VersionColumn, QStringLiteral("v1"));
        QCOMPARE(watch.notify.detail(0, NotifyList::VersionColumn), QStringLiteral("v1"));
        watch.notify.handleIsonReply(QStringLiteral("carol"));
        QCOMPARE(watch.status.last(), QStringLiteral("bob has Left IRC."));
        QCOMPARE(raised.last().at(1).toString(), QStringLiteral("a user on your notify list as left irc"));
        QCOMPARE(watch.notify.detail(0, NotifyList::VersionColumn), QString());

        // After resetForDisconnect every row counts as offline, and the next reply is again
        // reported as a first one ('is on IRC.').
        watch.notify.resetForDisconnect();
        QVERIFY(!watch.notify.isOnline(1));
        watch.notify.handleIsonReply(QStringLiteral("carol"));
        QCOMPARE(watch.status.last(), QStringLiteral("carol is on IRC."));
    }

    // addUser() returns the new row, or -1 once the list holds capacity names. With NewNick1 and
    // newnick3 already present, the added row is named NewNick4; an empty list starts with
    // NewNick1. The loop fills the remaining capacity - 1 rows, so the next call is the one
    // refused.
    void newUsersAreNumbered()
    {
        Watch watch;
        watch.notify.setNicknames({QStringLiteral("NewNick1"), QStringLiteral("newnick3")});
        QCOMPARE(watch.notify.addUser(), 2);
        QCOMPARE(watch.notify.nicknameAt(2), QStringLiteral("NewNick4"));
        Watch empty;
        QCOMPARE(empty.notify.addUser(), 0);
        QCOMPARE(empty.notify.nicknameAt(0), QStringLiteral("NewNick1"));
        for (int n = 1; n < NotifyList::capacity; ++n)
            QVERIFY(empty.notify.addUser() >= 0);
        QCOMPARE(empty.notify.addUser(), -1);
        QCOMPARE(empty.notify.count(), NotifyList::capacity);
    }

    // Editing the nickname cell through setData trims the blanks around it. An empty result, a
    // name another row already holds, or the same name in another case keeps the old name without
    // a refusal. A forbidden character (including a blank or '-') keeps the old name and emits
    // renameRefused once, with the message listing the forbidden characters.
    void renaming_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<bool>("refused");
        QTest::newRow("taken") << "  Friend  " << "Friend" << false;
        QTest::newRow("empty keeps the old") << "   " << "old" << false;
        QTest::newRow("duplicate keeps the old") << "OTHER" << "old" << false;
        QTest::newRow("same name, other case keeps the old") << "OLD" << "old" << false;
        QTest::newRow("forbidden character") << "bad@nick" << "old" << true;
        QTest::newRow("inner blank") << "two words" << "old" << true;
        QTest::newRow("minus") << "a-b" << "old" << true;
    }
    void renaming()
    {
        QFETCH(QString, text);
        QFETCH(QString, nickname);
        QFETCH(bool, refused);
        Watch watch;
        watch.notify.setNicknames({QStringLiteral("old"), QStringLiteral("other")});
        QSignalSpy refusals(&watch.notify, &NotifyList::renameRefused);
        watch.notify.setData(watch.notify.index(0, NotifyList::NicknameColumn), text);
        QCOMPARE(watch.notify.nicknameAt(0), nickname);
        QCOMPARE(refusals.count(), refused ? 1 : 0);
        if (refused)
            QCOMPARE(refusals.at(0).at(0).toString(),
                     QStringLiteral("Cannot use the following characters in a Nickname: \r\n:;'\" ,.<>~!@#$%&*()+-"));
    }

    // settingsOrder() maps each stored flag's position to its column, and that order differs from
    // the display order that columnTitle() follows.
    void columnsFollowTheStoredOrder()
    {
        // The stored flags are in the order Address, Channels, Idle, Name, Ping, Server, Time, Version.
        const auto &order = NotifyList::settingsOrder();
        QCOMPARE(order[0], NotifyList::AddressColumn);
        QCOMPARE(order[1], NotifyList::ChannelsColumn);
        QCOMPARE(order[3], NotifyList::NameColumn);
        QCOMPARE(order[7], NotifyList::VersionColumn);
        QStringList titles;
        // Titles are read for every column below ColumnCount, so adding a column means extending
        // the expected list too.
        for (int column = 0; column < NotifyList::ColumnCount; ++column)
            titles << NotifyList::columnTitle(column);
        QCOMPARE(titles, (QStringList{QStringLiteral("NickName"), QStringLiteral("Name"), QStringLiteral("Address"),
                                      QStringLiteral("Server"), QStringLiteral("Idle"), QStringLiteral("Ping"),
                                      QStringLiteral("Time"), QStringLiteral("Version"), QStringLiteral("Channels")}));
    }
};

QTEST_GUILESS_MAIN(NotifyListTest)
#include "tst_notifylist.moc"
