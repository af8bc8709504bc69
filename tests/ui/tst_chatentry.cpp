/*
 * Drives a ChatEntry with simulated keys, clipboard pastes and direct text inserts, then checks
 * what it emits through its submitted signal and what text it keeps. Each slot builds its own
 * entry, so no state passes from one test to the next. A QSignalSpy records every emission, and
 * the first argument of each record is the text that was sent. The tests cover Return and Enter,
 * blank input, Up/Down history, multi-line text, Tab staying in the entry, nickname and channel
 * completion, and the question a long paste raises.
 */
#include "ui/ChatEntry.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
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
        // Ctrl+K and Ctrl+B put characters into the text rather than acting as shortcuts: the
        // comparison below expects U+0084 before the typed text and U+0081 after it.
        QTest::keyClick(&entry, Qt::Key_K, Qt::ControlModifier);
        QTest::keyClicks(&entry, QStringLiteral("4red"));
        QTest::keyClick(&entry, Qt::Key_B, Qt::ControlModifier);
        // One Return sends the whole text as one emission and then empties the entry, as the next
        // two comparisons check.
        QTest::keyClick(&entry, Qt::Key_Return);
        QCOMPARE(submitted.count(), 1);
        QCOMPARE(submitted.at(0).at(0).toString(), QStringLiteral("\u0084" "4red\u0081"));
        QCOMPARE(entry.text(), QString());

        // Blank text is not sent and stays in the entry.
        QTest::keyClicks(&entry, QStringLiteral("   "));
        // Key_Enter is tried here after Key_Return above, so both keys submit; with only spaces
        // nothing is emitted and the count stays at 1.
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
        // Up walks back from the newest sent line: after one, two, three, the first Up gives three
        // and the second gives two.
        QTest::keyClick(&entry, Qt::Key_Up);
        QCOMPARE(entry.text(), QStringLiteral("three"));
        QTest::keyClick(&entry, Qt::Key_Up);
        QCOMPARE(entry.text(), QStringLiteral("two"));
        // The expected sequence fixes how Down moves: the first Down after two Ups still shows
        // two, the next shows three, and one more past the newest line leaves the text empty.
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
        // insertPlainText bypasses the keyboard, so the newline becomes part of the text instead
        // of acting as a Return press.
        entry.insertPlainText(QStringLiteral("first\nsecond"));
        QTest::keyClick(&entry, Qt::Key_Return);
        // The single Return sends both lines as one argument with the newline kept.
        QCOMPARE(submitted.at(0).at(0).toString(), QStringLiteral("first\nsecond"));
    }

    // An entry beside a button, as in a private chat: Tab must not reach the button.
    void tabStaysInTheEntry()
    {
        QWidget panel;
        // The panel owns the layout, entry and button through parenting, so all are deleted with
        // it when the test ends.
        auto *layout = new QHBoxLayout(&panel);
        auto *entry = new ChatEntry(&panel);
        auto *button = new QPushButton(QStringLiteral("Control"), &panel);
        layout->addWidget(entry);
        layout->addWidget(button);
        QSignalSpy pressed(button, &QPushButton::clicked);
        QSignalSpy submitted(entry, &ChatEntry::submitted);
        panel.show();
        // Focus checks need an active window; without this wait hasFocus would report false
        // whatever Tab did.
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        entry->setFocus();
        QTest::keyClicks(entry, QStringLiteral("hello"));
        // If Tab moved focus to the button, the hasFocus check right after would fail.
        QTest::keyClick(entry, Qt::Key_Tab);
        QVERIFY(entry->hasFocus());
        // The next keys go wherever the focus is, as the user's would.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" wor"));
        // Shift+Backtab goes to whatever has focus, so if focus had left the entry the remaining
        // text would land elsewhere and the final text check would fail.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(entry->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ld"));
        // A zero click count shows that neither Tab nor the typed space activated the button.
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(entry->text(), QStringLiteral("hello world"));
        QTest::keyClick(entry, Qt::Key_Return);
        QCOMPARE(submitted.at(0).at(0).toString(), QStringLiteral("hello world"));
    }

    void tabCompletesNicknamesAndChannels()
    {
        ChatEntry entry;
        // The first function supplies nicknames and the second channel names.
        entry.setCompletionSources([] { return QStringList{QStringLiteral("Carol"), QStringLiteral("carl")}; },
                                   [] { return QStringList{QStringLiteral("#halyx")}; });
        entry.show();
        QTest::keyClicks(&entry, QStringLiteral("car"));
        // "car" matches both nicknames regardless of case: the first Tab gives "carl" and the
        // second cycles to "Carol". A nickname completed at the start of the line gets ": "
        // appended.
        QTest::keyClick(&entry, Qt::Key_Tab);
        QCOMPARE(entry.text(), QStringLiteral("carl: "));
        QTest::keyClick(&entry, Qt::Key_Tab);
        QCOMPARE(entry.text(), QStringLiteral("Carol: "));
        QTest::keyClicks(&entry, QStringLiteral("come to #h"));
        // A word starting with "#" completes from the channel list and gets a trailing space
        // instead of ": ".
        QTest::keyClick(&entry, Qt::Key_Tab);
        QCOMPARE(entry.text(), QStringLiteral("Carol: come to #halyx "));
        // After completion the cursor sits at the end of the text.
        QCOMPARE(entry.textCursor().position(), int(entry.text().size()));
    }

    void aLongPasteAsksFirst_data()
    {
        // Each row chooses whether the test accepts or rejects the question box.
        QTest::addColumn<bool>("send");
        QTest::newRow("send") << true;
        QTest::newRow("cancel") << false;
    }
    void aLongPasteAsksFirst()
    {
        QFETCH(bool, send);
        QWidget window;
        auto *entry = new ChatEntry(&window);
        window.show();
        QSignalSpy submitted(entry, &ChatEntry::submitted);
        QStringList lines;
        for (int n = 1; n <= 150; ++n)
            lines << QStringLiteral("line %1").arg(n);
        // The 150 lines are joined with CRLF, while the sent text below expects plain LF, so line
        // endings are normalised before sending.
        QGuiApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")));
        QTest::keyClicks(entry, QStringLiteral(">> "));
        // The box must not block inside paste(): the test inspects it and clicks one of its
        // buttons only after paste() returns.
        entry->paste();
        // Nothing is sent or pasted before the user answers.
        QCOMPARE(submitted.count(), 0);
        QCOMPARE(entry->text(), QStringLiteral(">> "));
        auto *box = entry->findChild<QMessageBox *>();
        QVERIFY(box);
        // QTRY_VERIFY keeps polling until the box becomes visible.
        QTRY_VERIFY(box->isVisible());
        QVERIFY2(box->text().contains(QStringLiteral("150 lines")), qPrintable(box->text()));
        for (QAbstractButton *button : box->buttons()) {
            // Clicks the first button whose accept role matches the row: an AcceptRole button when
            // send is true, any other role when it is false.
            if ((box->buttonRole(button) == QMessageBox::AcceptRole) == send) {
                button->click();
                break;
            }
        }
        if (send) {
            QCOMPARE(submitted.count(), 1);
            // Sending puts the text already typed (">> ") in front of the pasted lines and empties
            // the entry; cancelling leaves only the typed prefix.
            QCOMPARE(submitted.at(0).at(0).toString(), QStringLiteral(">> ") + lines.join(QLatin1Char('\n')));
            QCOMPARE(entry->text(), QString());
        } else {
            QCOMPARE(submitted.count(), 0);
            QCOMPARE(entry->text(), QStringLiteral(">> "));
        }
    }

    void aShortPasteGoesIntoTheEntry()
    {
        ChatEntry entry;
        entry.show();
        QSignalSpy submitted(&entry, &ChatEntry::submitted);
        QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo\n\nthree\n"));
        entry.paste();
        // A null findChild result shows that no QMessageBox was created for this four-line paste.
        QCOMPARE(entry.findChild<QMessageBox *>(), nullptr);
        QCOMPARE(entry.text(), QStringLiteral("one\ntwo\n\nthree\n"));
        QCOMPARE(submitted.count(), 0);
        // CRLF, a lone CR and LF all count as breaks: "a\r\nb\rc\n\n" yields a, b and c, and the
        // two empty pieces after the final breaks are not counted, giving 3.
        QCOMPARE(ChatEntry::linesToSend(QStringLiteral("a\r\nb\rc\n\n")), 3);
    }
};

QTEST_MAIN(ChatEntryTest)
#include "tst_chatentry.moc"
