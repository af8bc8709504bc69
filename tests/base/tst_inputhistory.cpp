/*
 * Tests the command-line input history, which is walked with up() toward older lines and down()
 * back toward newer ones, and which keeps only a bounded number of lines.
 */
#include "base/InputHistory.h"

#include <QtTest>

using namespace halyx;

class InputHistoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void walksBackAndForth()
    {
        InputHistory history;
        // When the history is empty, up() yields a value that tests false and down() yields an
        // empty string, so callers can leave the input box as it is.
        QVERIFY(!history.up());
        QCOMPARE(history.down(), QString());
        history.add(QStringLiteral("one"));
        history.add(QStringLiteral("two"));
        history.add(QStringLiteral("three"));
        QCOMPARE(*history.up(), QStringLiteral("three"));
        QCOMPARE(*history.up(), QStringLiteral("two"));
        QCOMPARE(*history.up(), QStringLiteral("one"));
        QVERIFY(!history.up()); // not below the start
        QCOMPARE(history.down(), QStringLiteral("one"));
        QCOMPARE(history.down(), QStringLiteral("two"));
        QCOMPARE(history.down(), QStringLiteral("three"));
        QCOMPARE(history.down(), QString()); // past the newest: the input empties
    }

    void keepsTheNewest99()
    {
        InputHistory history;
        for (int i = 0; i < 120; ++i)
            history.add(QString::number(i));
        QCOMPARE(history.lines().size(), InputHistory::capacity);
        // After 120 additions the oldest line kept is "21": 120 - 21 = 99 lines survive, which is
        // what capacity must equal. Recall still starts from the newest line, "119".
        QCOMPARE(history.lines().constFirst(), QStringLiteral("21"));
        QCOMPARE(*history.up(), QStringLiteral("119"));
    }
};

QTEST_GUILESS_MAIN(InputHistoryTest)
#include "tst_inputhistory.moc"
