// What Tab makes of the word before the cursor.
#include "chat/TabCompletion.h"

#include <QtTest>

using namespace halyx;

// Each test makes a fresh TabCompletion, because the object remembers its last completion and
// cycles on from it at the next call.
class TabCompletionTest : public QObject
{
    Q_OBJECT

    const QStringList nicks{QStringLiteral("alice"), QStringLiteral("Albert"), QStringLiteral("bob"), QStringLiteral("al")};
    // The nick list is unsorted and mixes case; matching ignores case, so al, Albert and alice all
    // match "al".
    const QStringList channels{QStringLiteral("#qt"), QStringLiteral("#Quarks"), QStringLiteral("&local")};

private Q_SLOTS:
    void firstCompletion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("completed");
        QTest::addColumn<int>("cursorAfter");
        // The cursor ends after the inserted suffix: "bo" becomes "bob: " with cursor 5 (three
        // letters, colon, blank). A nick at the start of the line gets ": " and one elsewhere gets
        // a blank, but no blank is added when text already follows, as in "hi bo there".
        QTest::newRow("a nick starting the line gets a colon") << "bo" << 2 << "bob: " << 5;
        QTest::newRow("case is ignored, the nick's own case kept") << "BO" << 2 << "bob: " << 5;
        QTest::newRow("inside a line a blank") << "hi bo" << 5 << "hi bob " << 7;
        QTest::newRow("the shortest name sorts first") << "al" << 2 << "al: " << 4;
        QTest::newRow("channel after #") << "join #q" << 7 << "join #qt " << 9;
        QTest::newRow("channel at the start has no colon") << "#qu" << 3 << "#Quarks " << 8;
        QTest::newRow("& channels") << "see &l" << 6 << "see &local " << 11;
        QTest::newRow("mid-line keeps the text after it") << "hi bo there" << 5 << "hi bob there" << 7;
        QTest::newRow("a command's argument") << "/whois ali" << 10 << "/whois alice " << 13;
    }
    void firstCompletion()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, completed);
        QFETCH(int, cursorAfter);
        TabCompletion completion;
        const auto edit = completion.complete(text, cursor, nicks, channels);
        QVERIFY(edit);
        QCOMPARE(edit->text, completed);
        QCOMPARE(edit->cursor, cursorAfter);
    }

    void nothingToComplete_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("after a blank") << "hello ";
        QTest::newRow("no match") << "zed";
        QTest::newRow("no channel match") << "#nowhere";
    }
    void nothingToComplete()
    {
        QFETCH(QString, text);
        TabCompletion completion;
        // The cursor sits at the end of each text; an empty word, or a word with no match, yields
        // no edit.
        QVERIFY(!completion.complete(text, int(text.size()), nicks, channels));
    }

    void repeatedTabCyclesAndShiftTabGoesBack()
    {
        TabCompletion completion;
        auto edit = completion.complete(QStringLiteral("al"), 2, nicks, channels);
        QCOMPARE(edit->text, QStringLiteral("al: "));
        // Feeding each result back cycles in case-insensitive order, al, Albert, alice, then wraps
        // round to al; a last argument of true steps back, to alice.
        edit = completion.complete(edit->text, edit->cursor, nicks, channels);
        QCOMPARE(edit->text, QStringLiteral("Albert: "));
        edit = completion.complete(edit->text, edit->cursor, nicks, channels);
        QCOMPARE(edit->text, QStringLiteral("alice: "));
        edit = completion.complete(edit->text, edit->cursor, nicks, channels);
        QCOMPARE(edit->text, QStringLiteral("al: "));
        edit = completion.complete(edit->text, edit->cursor, nicks, channels, true);
        QCOMPARE(edit->text, QStringLiteral("alice: "));

        // Typing in between starts afresh from the new word.
        edit = completion.complete(QStringLiteral("alice: b"), 8, nicks, channels);
        // The "b" typed after the earlier completion is a new word, so the cycle restarts and
        // completes it to bob.
        QCOMPARE(edit->text, QStringLiteral("alice: bob "));
    }
};

QTEST_MAIN(TabCompletionTest)
#include "tst_tabcompletion.moc"
