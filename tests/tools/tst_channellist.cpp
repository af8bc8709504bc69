// The channel list: the entry filter (each rule and their combination), re-filtering without a
// new LIST, sorting, batching and the request forms; the favourite channels' entry format.
#include "base/OutgoingLines.h"
#include "tools/ChannelList.h"
#include "tools/Favourites.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace halyx;

namespace {

// Feeds a complete list and waits for nothing: finish() merges what is pending.
void fill(ChannelList &list, const QList<std::tuple<QString, int, QString>> &rows)
{
    // start receives the expected count before any add, and finish must come after the last add,
    // because the tests read rows right after fill without turning the event loop.
    list.start(int(rows.size()));
    for (const auto &[name, users, topic] : rows)
        list.add(name, users, topic);
    list.finish();
}

// Reads the visible names in row order through channelAt, so the result reflects both the filter
// and the current sort; entries the filter refused never appear.
QStringList shownNames(const ChannelList &list)
{
    QStringList names;
    for (int row = 0; row < list.rowCount(); ++row)
        names << list.channelAt(row);
    return names;
}

} // namespace

// Each _data slot builds a table whose rows run through the slot of the same name without the
// suffix.
class ChannelListTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void filter_data();
    void filter();
    void adultWordsAreTheFixedList();
    void filledListIsSortedByNameAndCounted();
    void refilterUsesTheReceivedEntries();
    void refilterRunsInTurnsOfTheEventLoop();
    void arrivalsReachTheViewInBatches();
    void sortsByEachColumn_data();
    void sortsByEachColumn();
    void topicShowsWithoutCodesButKeepsThem();
    void modelIsConsistent();
    void request_data();
    void request();
    void refusedListEndsTheRetrieval();

    void favouriteEntry_data();
    void favouriteEntry();
    void favouriteChannelOf_data();
    void favouriteChannelOf();
    void joinTarget_data();
    void joinTarget();
    void favouritesAddRemoveAndJoinInListOrder();
};

// Columns give one entry (name, users, topic), then the filter settings, then whether that entry
// is expected to show. The user bounds are inclusive: with 5 and 10, the counts 5 and 10 pass
// while 4 and 11 fail.
void ChannelListTest::filter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("users");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("keywordOn");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<bool>("adult");
    QTest::addColumn<bool>("shown");

    // Each rule alone.
    QTest::newRow("plain entry") << "#linux" << 20 << "Linux help" << 1 << 500 << false << "" << false << true;
    // A one-character name is refused even with every other rule off, while two characters pass,
    // so "#" alone never shows.
    QTest::newRow("one-character name never") << "#" << 20 << "x" << 1 << 500 << false << "" << false << false;
    QTest::newRow("two-character name") << "#a" << 20 << "x" << 1 << 500 << false << "" << false << true;
    QTest::newRow("at minimum") << "#c" << 5 << "" << 5 << 10 << false << "" << false << true;
    QTest::newRow("at maximum") << "#c" << 10 << "" << 5 << 10 << false << "" << false << true;
    QTest::newRow("below minimum") << "#c" << 4 << "" << 5 << 10 << false << "" << false << false;
    QTest::newRow("above maximum") << "#c" << 11 << "" << 5 << 10 << false << "" << false << false;
    QTest::newRow("keyword in topic") << "#x" << 3 << "all about Qt" << 1 << 500 << true << "Qt" << false << true;
    QTest::newRow("keyword in name") << "#qtdev" << 3 << "" << 1 << 500 << true << "qtdev" << false << true;
    // Keyword matching is case-sensitive: "qt" does not find "Qt". The next row shows that blanks
    // around the keyword are trimmed first.
    QTest::newRow("keyword case counts") << "#x" << 3 << "all about Qt" << 1 << 500 << true << "qt" << false << false;
    QTest::newRow("keyword trimmed") << "#x" << 3 << "all about Qt" << 1 << 500 << true << "  Qt  " << false << true;
    QTest::newRow("keyword missing") << "#x" << 3 << "cooking" << 1 << 500 << true << "Qt" << false << false;
    // With keywordOn false the keyword text stays in the filter but is not applied.
    QTest::newRow("keyword off ignores text") << "#x" << 3 << "cooking" << 1 << 500 << false << "Qt" << false << true;
    QTest::newRow("adult word in topic") << "#chat" << 3 << "naked truth" << 1 << 500 << false << "" << true << false;
    QTest::newRow("adult word in name") << "#xxxfun" << 3 << "" << 1 << 500 << false << "" << true << false;
    QTest::newRow("adult match ignores case") << "#chat" << 3 << "Bible study" << 1 << 500 << false << "" << true << false;
    QTest::newRow("adult off keeps it") << "#chat" << 3 << "Bible study" << 1 << 500 << false << "" << false << true;
    // The adult check does not match on any substring: "#stud" is refused but "#student" shows.
    QTest::newRow("stud with its blank") << "#stud" << 3 << "horses" << 1 << 500 << false << "" << true << false;
    QTest::newRow("student is no stud") << "#student" << 3 << "homework" << 1 << 500 << false << "" << true << true;
    QTest::newRow("clean topic") << "#linux" << 3 << "kernel news" << 1 << 500 << false << "" << true << true;
    // Only the name and topic are searched, not the user count: 69 users passes, while "69" inside
    // the name refuses the entry.
    QTest::newRow("69 users is no theme") << "#linux" << 69 << "kernel" << 1 << 500 << false << "" << true << true;
    QTest::newRow("69 in a name is") << "#69ers" << 3 << "kernel" << 1 << 500 << false << "" << true << false;
    // Rules together: each one can still refuse.
    QTest::newRow("all pass") << "#qt" << 8 << "Qt and C++" << 5 << 10 << true << "C++" << true << true;
    // The combined rows start from an entry that passes every rule and break one rule at a time
    // (12 users above 10, no "C++" in the topic, an adult word, a one-character name), so one
    // failing rule is enough to refuse.
    QTest::newRow("all but count") << "#qt" << 12 << "Qt and C++" << 5 << 10 << true << "C++" << true << false;
    QTest::newRow("all but keyword") << "#qt" << 8 << "Qt and Rust" << 5 << 10 << true << "C++" << true << false;
    QTest::newRow("all but adult") << "#qt" << 8 << "hot C++" << 5 << 10 << true << "C++" << true << false;
    QTest::newRow("all but name") << "q" << 8 << "Qt and C++" << 5 << 10 << true << "C++" << true << false;
}

// The filter is set before filling, so it applies as entries are merged. received counts every
// added entry whatever the filter decides, while shownCount counts only the kept ones.
void ChannelListTest::filter()
{
    QFETCH(QString, name);
    QFETCH(int, users);
    QFETCH(QString, topic);
    ChannelFilter f;
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    f.minimumUsers = minimum;
    f.maximumUsers = maximum;
    QFETCH(bool, keywordOn);
    QFETCH(QString, keyword);
    f.keywordOn = keywordOn;
    f.keyword = keyword;
    QFETCH(bool, adult);
    f.removeAdult = adult;

    ChannelList list;
    list.setFilter(f);
    fill(list, {{name, users, topic}});
    QCOMPARE(list.received(), 1);
    // QTEST compares the bool with the "shown" column of the current row.
    QTEST(list.shownCount() == 1, "shown");
}

// The list length is fixed at 121, and a QSet of the same size proves that no word appears twice.
void ChannelListTest::adultWordsAreTheFixedList()
{
    const QStringList &words = AdultWords::words();
    QCOMPARE(words.size(), 121);
    QCOMPARE(QSet<QString>(words.begin(), words.end()).size(), 121);
    // Every word is found wherever it sits in a text.
    for (const QString &word : words) {
        // Each word is checked alone and padded with "zz " on both sides, so a match must not
        // depend on the word starting or ending the text.
        QVERIFY2(AdultWords::occursIn(word), qPrintable(word));
        QVERIFY2(AdultWords::occursIn(QStringLiteral("zz ") + word + QStringLiteral(" zz")), qPrintable(word));
    }
    QVERIFY(!AdultWords::occursIn(u"kernel news for everyone"));
    // A short text with a non-ASCII letter must match no word.
    QVERIFY(!AdultWords::occursIn(u"ça"));
}

// Of five entries, "#" fails the name rule and "#beta" is dropped by the default filter at 900
// users, which leaves three in name order.
void ChannelListTest::filledListIsSortedByNameAndCounted()
{
    ChannelList list;
    QSignalSpy status(&list, &ChannelList::statusText);
    fill(list, {{"#zeta", 3, ""}, {"#Alpha", 3, ""}, {"#", 3, ""}, {"#beta", 900, ""}, {"#gamma", 7, ""}});
    QCOMPARE(shownNames(list), (QStringList{"#Alpha", "#gamma", "#zeta"}));
    QCOMPARE(list.received(), 5);
    // One fill emits statusText exactly once, and the text gives the shown count first and the
    // received count second, here 3 of 5.
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("Channel List Ready (3 of 5 Channels shown)."));
    QVERIFY(!list.isBusy());
}

// refilter runs the filter again over the entries already received, so no new LIST request is
// needed.
void ChannelListTest::refilterUsesTheReceivedEntries()
{
    ChannelList list;
    fill(list, {{"#qt", 10, "Qt talk"}, {"#rust", 10, "Rust talk"}, {"#cpp", 10, "C++ and Qt"}});
    QCOMPARE(list.shownCount(), 3);

    ChannelFilter f = list.filter();
    f.keywordOn = true;
    f.keyword = QStringLiteral("Qt");
    list.setFilter(f);
    // The spy is created after setFilter, so it records only the messages from refilter.
    QSignalSpy status(&list, &ChannelList::statusText);
    list.refilter();
    // refilter finishes asynchronously, and QTRY_VERIFY turns the event loop until busy clears.
    QTRY_VERIFY(!list.isBusy());
    // "#qt" and "#cpp" contain "Qt" and "#rust" does not, which gives the 2 of 3 in the ready text
    // below.
    QCOMPARE(shownNames(list), (QStringList{"#cpp", "#qt"}));
    QCOMPARE(status.size(), 2);
    QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("Sorting Channel List..."));
    QCOMPARE(status.at(1).at(0).toString(), QStringLiteral("Channel List Ready (2 of 3 Channels shown)."));
}

// refilterChunk * 2 + 10 entries need at least three turns. The count given to start is smaller
// than the number of adds, yet every add is kept, as shownCount shows.
void ChannelListTest::refilterRunsInTurnsOfTheEventLoop()
{
    ChannelList list;
    list.start(ChannelList::refilterChunk * 2);
    for (int n = 0; n < ChannelList::refilterChunk * 2 + 10; ++n)
        list.add(QStringLiteral("#c%1").arg(n), n % 50 + 1, QString());
    list.finish();
    QCOMPARE(list.shownCount(), ChannelList::refilterChunk * 2 + 10);
    ChannelFilter f;
    f.maximumUsers = 25;
    list.setFilter(f);
    // When refilter returns, the model is still busy and shows no rows.
    list.refilter();
    // The first turn is done; the rest waits for the event loop.
    QVERIFY(list.isBusy());
    QCOMPARE(list.rowCount(), 0);
    QTRY_VERIFY(!list.isBusy());
    // Recomputes the expected count by the same rule: n % 50 + 1 gives user counts 1 to 50, and a
    // maximum of 25 keeps n = 24 (25 users) but drops n = 25 (26 users).
    int expected = 0;
    for (int n = 0; n < ChannelList::refilterChunk * 2 + 10; ++n)
        expected += n % 50 + 1 <= 25;
    QCOMPARE(list.shownCount(), expected);
}

// Entries added while busy are held back and merged in batches on the event loop instead of one
// add at a time, and finish merges whatever is still pending at once.
void ChannelListTest::arrivalsReachTheViewInBatches()
{
    ChannelList list;
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    list.start(100);
    for (int n = 0; n < 50; ++n)
        list.add(QStringLiteral("#c%1").arg(n), 5, QString());
    // Nothing is merged reply by reply...
    QCOMPARE(list.rowCount(), 0);
    // ...but the view fills while the list is still arriving.
    QTRY_COMPARE(list.rowCount(), 50);
    QVERIFY(list.isBusy());
    // "#a" is added last yet lands on row 0 after finish, so merging keeps the name sort instead
    // of appending.
    list.add(QStringLiteral("#a"), 5, QString());
    list.finish();
    QCOMPARE(list.rowCount(), 51);
    QCOMPARE(list.channelAt(0), QStringLiteral("#a"));
    // At most three resets for 51 entries shows that merges are grouped into a few model resets
    // rather than one signal per entry.
    QVERIFY(resets.size() <= 3);
}

// Three entries ordered differently by each column. By name, ignoring case, the order is "#a",
// "#B", "#c". By users it is 2, 30, 400. By topic it is apple, middle, zebra once the leading
// codes are skipped.
void ChannelListTest::sortsByEachColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("name up") << int(ChannelList::NameColumn) << int(Qt::AscendingOrder) << QStringList{"#a", "#B", "#c"};
    QTest::newRow("name down") << int(ChannelList::NameColumn) << int(Qt::DescendingOrder) << QStringList{"#c", "#B", "#a"};
    QTest::newRow("users up") << int(ChannelList::UsersColumn) << int(Qt::AscendingOrder) << QStringList{"#c", "#a", "#B"};
    QTest::newRow("users down") << int(ChannelList::UsersColumn) << int(Qt::DescendingOrder) << QStringList{"#B", "#a", "#c"};
    // If the leading code of "#a"'s topic counted, that topic would sort first. It comes last
    // instead.
    QTest::newRow("topic up, codes ignored") << int(ChannelList::TopicColumn) << int(Qt::AscendingOrder) << QStringList{"#B", "#c", "#a"};
}

void ChannelListTest::sortsByEachColumn()
{
    QFETCH(int, column);
    QFETCH(int, order);
    ChannelList list;
    // The literal is split after "\x03" so that the following "4" is not read as part of the hex
    // escape.
    fill(list, {{"#c", 2, "middle"}, {"#a", 30, "\x02zebra"}, {"#B", 400, "\x03" "4apple"}});
    list.sort(column, Qt::SortOrder(order));
    QTEST(shownNames(list), "names");
    // Entries arriving later keep the chosen order.
    list.start(5);
    list.add(QStringLiteral("#c"), 2, QStringLiteral("middle"));
    list.add(QStringLiteral("#a"), 30, QStringLiteral("\x02zebra"));
    list.add(QStringLiteral("#B"), 400, QStringLiteral("\x03" "4apple"));
    list.finish();
    QTEST(shownNames(list), "names");
}

void ChannelListTest::topicShowsWithoutCodesButKeepsThem()
{
    ChannelList list;
    // Each escape is closed by splitting the literal so the next letter or digit is not taken into
    // the hex escape.
    const QString topic = QStringLiteral("\x02" "Bold\x0F and \x03" "4,1red\x1F");
    fill(list, {{"#t", 3, topic}});
    const QModelIndex cell = list.index(0, ChannelList::TopicColumn);
    // The display role removes the codes, including the digits "4,1" that follow the colour code.
    // FormattedTopicRole below returns the raw text unchanged.
    QCOMPARE(cell.data().toString(), QStringLiteral("Bold and red"));
    QCOMPARE(cell.data(ChannelList::FormattedTopicRole).toString(), topic);
    QCOMPARE(list.index(0, ChannelList::UsersColumn).data().toInt(), 3);
    // headerData for the name column gives the "Channel" caption.
    QCOMPARE(list.headerData(ChannelList::NameColumn, Qt::Horizontal).toString(), QStringLiteral("Channel"));
}

void ChannelListTest::modelIsConsistent()
{
    ChannelList list;
    // The tester checks every signal and state of the model, and it fails the test as soon as the
    // model is inconsistent during fill, sort or the asynchronous refilter.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(list, {{"#c", 2, "x"}, {"#a", 30, "y"}, {"#b", 4, "z"}});
    list.sort(ChannelList::UsersColumn, Qt::DescendingOrder);
    list.refilter();
    QTRY_VERIFY(!list.isBusy());
}

// Plain servers get a bare LIST. With special processing the range taken from the filter is added.
// The third row shows a server prefix of that network's form getting the ranged line even with
// special off.
void ChannelListTest::request_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("special");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << "irc.example.net" << false << "LIST";
    QTest::newRow("special processing") << "irc.example.net" << true << "LIST >5,<10";
    QTest::newRow("undernet always ranged") << "Paris.FR.EU.UnderNet.org" << false << "LIST >5,<10";
}

void ChannelListTest::request()
{
    QFETCH(QString, prefix);
    QFETCH(bool, special);
    ChannelList list;
    ChannelFilter f;
    // These bounds appear in the request as ">5,<10".
    f.minimumUsers = 5;
    f.maximumUsers = 10;
    list.setFilter(f);
    QTEST(list.request(prefix, special), "line");
}

// start sets busy and refuse clears it, so busyChanged fires twice and refused fires once.
void ChannelListTest::refusedListEndsTheRetrieval()
{
    ChannelList list;
    QSignalSpy refused(&list, &ChannelList::refused);
    QSignalSpy busy(&list, &ChannelList::busyChanged);
    list.start(100);
    QVERIFY(list.isBusy());
    list.refuse();
    QVERIFY(!list.isBusy());
    QCOMPARE(refused.size(), 1);
    QCOMPARE(busy.size(), 2);
}

// entryFor trims both parts and adds "#" when it is missing. It joins a non-blank description with
// "  -  ", and a blank name gives an empty entry.
void ChannelListTest::favouriteEntry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("entry");
    QTest::newRow("name alone") << "#linux" << "" << "#linux";
    QTest::newRow("hash put in front") << "linux" << "" << "#linux";
    QTest::newRow("with description") << "#linux" << "Linux help" << "#linux  -  Linux help";
    QTest::newRow("both trimmed") << "  linux " << "  help  " << "#linux  -  help";
    QTest::newRow("blank description") << "#linux" << "   " << "#linux";
    QTest::newRow("empty name") << "  " << "help" << "";
}

void ChannelListTest::favouriteEntry()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QTEST(Favourites::entryFor(name, description), "entry");
}

// channelOf returns the channel part in front of the description separator, or the whole entry
// when there is none. An empty entry gives an empty channel.
void ChannelListTest::favouriteChannelOf_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("channel");
    QTest::newRow("name alone") << "#linux" << "#linux";
    QTest::newRow("with description") << "#linux  -  Linux help" << "#linux";
    QTest::newRow("as listed") << "#qt" << "#qt";
    QTest::newRow("empty") << "" << "";
}

void ChannelListTest::favouriteChannelOf()
{
    QFETCH(QString, entry);
    QTEST(Favourites::channelOf(entry), "channel");
}

void ChannelListTest::joinTarget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("line");
    QTest::newRow("hash added") << "linux" << "" << "JOIN #linux";
    QTest::newRow("with key") << "linux" << " secret " << "JOIN #linux secret";
    QTest::newRow("hash kept") << "#linux" << "secret" << "JOIN #linux secret";
    // A key without a channel joins nothing (it would otherwise become the channel "#").
    QTest::newRow("key alone") << "  " << "secret" << "";
    QTest::newRow("nothing") << "" << "" << "";
}

void ChannelListTest::joinTarget()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    const Favourites::JoinTarget target = Favourites::joinTarget(name, key);
    // A JOIN line is built only when a channel came back. The "with key" row shows the key trimmed
    // and placed after the channel.
    QTEST(target.channel.isEmpty() ? QString() : OutgoingLines::join(target.channel, target.key), "line");
}

void ChannelListTest::favouritesAddRemoveAndJoinInListOrder()
{
    // Starts from an empty entry at row 1 to show that such rows are kept in the list.
    Favourites favourites;
    favourites.setStringList({QStringLiteral("#one"), QStringLiteral("")});
    // add builds the entry with entryFor and appends it. It returns false, and appends nothing,
    // when the name is blank.
    QVERIFY(favourites.add(QStringLiteral("two"), QStringLiteral("second")));
    QVERIFY(!favourites.add(QStringLiteral(" "), QStringLiteral("nothing")));
    // append stores the text as given, with no formatting applied.
    favourites.append(QStringLiteral("#three"));
    QCOMPARE(favourites.stringList(), (QStringList{"#one", "", "#two  -  second", "#three"}));
    // Rows may come in any order, and the channels return in list order: rows 3, 0, 2 give "#one",
    // "#two", "#three".
    QCOMPARE(favourites.channelsOf({3, 0, 2}), (QStringList{"#one", "#two", "#three"}));
    // Duplicate rows are tolerated and each row is removed once: rows 1 and 3 go, and rows 0 and 2
    // remain.
    favourites.removeEntries({1, 3, 1});
    QCOMPARE(favourites.stringList(), (QStringList{"#one", "#two  -  second"}));
}

QTEST_GUILESS_MAIN(ChannelListTest)
#include "tst_channellist.moc"
