#include "chat/OrderedRows.h"

#include <QRandomGenerator>
#include <QtTest>

#include <functional>
#include <set>

using namespace halyx;

namespace {

using Rows = OrderedRows<int, std::less<int>>;

// Every row, rank and look-up of rows against the same elements in a std::set.
void compare(const Rows &rows, const std::set<int> &expected)
{
    QCOMPARE(rows.size(), expected.size());
    QCOMPARE(rows.empty(), expected.empty());
    std::size_t row = 0;
    std::vector<int> visited;
    rows.forEach([&](int value) { visited.push_back(value); });
    QCOMPARE(visited, std::vector<int>(expected.begin(), expected.end()));
    for (const int value : expected) {
        QCOMPARE(rows.at(row), value);
        QCOMPARE(rows.rankOf(value), row);
        QVERIFY(rows.find(value) && *rows.find(value) == value);
        // A value between two elements (values are even) ranks where it would go, and is not found.
        QCOMPARE(rows.rankOf(value + 1), row + 1);
        QVERIFY(!rows.find(value + 1));
        QCOMPARE(rows.rankOf(value - 1), row);
        ++row;
    }
}

} // namespace

class OrderedRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void behavesAsASortedSet_data()
    {
        QTest::addColumn<int>("start");   // elements taken as one sorted batch first
        QTest::addColumn<int>("changes"); // random additions and removals after it
        QTest::addColumn<int>("range");   // values are even numbers below twice this
        QTest::newRow("empty start, small") << 0 << 300 << 100;
        QTest::newRow("empty start, many chunks") << 0 << 6000 << 2000;
        QTest::newRow("batch of one") << 1 << 500 << 200;
        QTest::newRow("batch of exactly one chunk") << 64 << 2000 << 400;
        QTest::newRow("large batch, then changes") << 3000 << 4000 << 5000;
        QTest::newRow("large batch, values crowded") << 1000 << 8000 << 1200;
    }

    void behavesAsASortedSet()
    {
        QFETCH(int, start);
        QFETCH(int, changes);
        QFETCH(int, range);
        QRandomGenerator random(quint32(start * 7919 + changes));
        Rows rows;
        std::set<int> expected;
        // Even values only, so value + 1 is never an element.
        while (int(expected.size()) < start)
            expected.insert(2 * int(random.bounded(range)));
        rows.assignSorted(std::vector<int>(expected.begin(), expected.end()));
        compare(rows, expected);
        for (int step = 0; step < changes; ++step) {
            const int value = 2 * int(random.bounded(range));
            // Additions win early on, removals later, so the set grows and then empties again.
            if (random.bounded(changes) > step) {
                QCOMPARE(rows.insert(value), expected.insert(value).second);
            } else {
                QCOMPARE(rows.erase(value), expected.erase(value) == 1);
            }
            if (step % 97 == 0)
                compare(rows, expected);
        }
        compare(rows, expected);
        // Emptied one by one, then used again.
        for (const int value : std::set<int>(expected))
            QVERIFY(rows.erase(value));
        expected.clear();
        compare(rows, expected);
        QVERIFY(!rows.erase(4));
        QVERIFY(rows.insert(4));
        QVERIFY(!rows.insert(4));
        expected.insert(4);
        compare(rows, expected);
        rows.clear();
        compare(rows, {});
    }
};

QTEST_GUILESS_MAIN(OrderedRowsTest)
#include "tst_orderedrows.moc"
