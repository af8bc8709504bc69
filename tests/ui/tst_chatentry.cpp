#include "ui/ChatEntry.h"

#include <QSignalSpy>
#include <QtTest>

using namespace halyx;

class ChatEntryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typingMapAndEnter()
    {
        ChatEntry entry;
        entry.show();
        QSignalSpy submitted(&entry, &ChatEntry::submitted);
        QTest::keyClick(&entry, Qt::Key_K, Qt::ControlModifier);
        QTest::keyClicks(&entry, QStringLiteral("4red"));
        QTest::keyClick(&entry, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(&entry, Qt::Key_Return);
        QCOMPARE(submitted.count(), 1);
        QCOMPARE(submitted.at(0).at(0).toString(), QStringLiteral("\u0084" "4red\u0081"));
        QCOMPARE(entry.text(), QString());

        // Blank text is not sent and stays in the entry.
        QTest::keyClicks(&entry, QStringLiteral("   "));
        QTest::keyClick(&entry, Qt::Key_Enter);
        QCOMPARE(submitted.count(), 1);
        QCOMPARE(entry.text(), QStringLiteral("   "));
    }

    void historyWithUpAndDown()
    {
        ChatEntry entry;
        for (const char *line : {"one", "two", "three"}) {
            QTest::keyClicks(&entry, QLatin1String(line));
            QTest::keyClick(&entry, Qt::Key_Return);
        }
        QTest::keyClick(&entry, Qt::Key_Up);
        QCOMPARE(entry.text(), QStringLiteral("three"));
        QTest::keyClick(&entry, Qt::Key_Up);
        QCOMPARE(entry.text(), QStringLiteral("two"));
        QTest::keyClick(&entry, Qt::Key_Down);
        QCOMPARE(entry.text(), QStringLiteral("two"));
        QTest::keyClick(&entry, Qt::Key_Down);
        QCOMPARE(entry.text(), QStringLiteral("three"));
        QTest::keyClick(&entry, Qt::Key_Down);
        QCOMPARE(entry.text(), QString());
    }

    void pastedLinesStayApart()
    {
        ChatEntry entry;
        QSignalSpy submitted(&entry, &ChatEntry::submitted);
        entry.insertPlainText(QStringLiteral("first\nsecond"));
        QTest::keyClick(&entry, Qt::Key_Return);
        QCOMPARE(submitted.at(0).at(0).toString(), QStringLiteral("first\nsecond"));
    }
};

QTEST_MAIN(ChatEntryTest)
#include "tst_chatentry.moc"
