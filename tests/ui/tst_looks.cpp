// How the main window and its chats look and answer the keyboard: the title, long topics, the
// entry's height, focus among tiles, the picker on resizes, icons and tooltips, time stamps, keys
// and the find bar.
#include "app/Client.h"
#include "base/Clock.h"
#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "chat/PickerState.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "support/ClientFixture.h"
#include "support/TranscriptLines.h"
#include "ui/ChatEntry.h"
#include "ui/ChatTextView.h"
#include "ui/ChatWindowView.h"
#include "ui/FindBar.h"
#include "ui/FormatMarks.h"
#include "ui/KeysHelp.h"
#include "ui/MainWindow.h"
#include "ui/MasterArea.h"
#include "ui/MiscPage.h"
#include "ui/NickListView.h"
#include "ui/WindowPicker.h"
#include "ui/YouPage.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace halyx;
using halyx::test::ClientFixture;

namespace {

// A client fixture plus a main window. Its settings place a window at 0,0 that is 1024 wide and
// height tall, and any extra ini text is appended after those keys, so it may open further
// sections.
struct Running : ClientFixture
{
    std::unique_ptr<MainWindow> window;

    explicit Running(const QByteArray &ini = QByteArray(), int height = 768)
    {
        useSettings("[MISC]\r\nwinstate=0\r\nwinx=0\r\nwiny=0\r\nwinwidth=1024\r\nwinheight=" + QByteArray::number(height)
                    + "\r\n" + ini);
    }
    // Starts the client, then builds, places and activates the window. The window must be active,
    // not merely exposed, because the tests send keys to it and check where the keyboard focus
    // lands.
    void start()
    {
        ClientFixture::start();
        window = std::make_unique<MainWindow>(client());
        window->showPlaced();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    WindowList &windows() { return client().windows(); }
    PickerState &model() { return client().windows().picker(); }
    ChatWindowView *view(ChatWindow *chat)
    {
        return qobject_cast<ChatWindowView *>(window->masterArea()->panelOf(chat));
    }
    // Shows a chat on its own through a left press on the chat's picker row.
    void show(ChatWindow *chat) { model().leftPress(windows().rowOf(chat)); }
    // Adds a chat to the tiles by hovering over its row and then right-pressing it, in the order a
    // real pointer would give the picker state.
    void tile(ChatWindow *chat)
    {
        const int row = windows().rowOf(chat);
        model().hover(row);
        model().rightPress(row);
    }
    // Settings that give every chat the theme "t".
    static QByteArray themeUses() { return "[DISPLAY]\r\nlasttheme=0\r\n0=t,CH!unused!,PC!unused!,DC!unused!\r\n"; }
};

// Pixels of a widget's picture in a colour.
int pixelsOf(const QImage &image, const QColor &colour)
{
    // Colours must match exactly, so anti-aliased edges drawn in nearby shades are not counted.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

// Appends word until the text is at least length long, then cuts it down to length, e.g. "ab" with
// 5 gives "ababa".
QString repeated(const QString &word, int length)
{
    QString text;
    while (text.size() < length)
        text += word;
    return text.left(length);
}

} // namespace

class LooksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titleNamesTheProgramOnceAndTheShownChat()
    {
        MainWindow::nameApplication();
        Running run;
        run.start();
        QCOMPARE(run.window->windowTitle(), QStringLiteral("HalyxIRC v2.00b5"));
        // Platforms append the display name to a title that does not end with it already.
        QVERIFY(run.window->windowTitle().endsWith(QGuiApplication::applicationDisplayName()));
        ChatWindow *channel = run.windows().createChannel(QStringLiteral("#qt"));
        run.show(channel);
        // Showing a chat puts its label and an em dash before the program's name.
        QCOMPARE(run.window->windowTitle(), QString::fromUtf8("#qt \u2014 HalyxIRC v2.00b5"));
        QVERIFY(run.window->windowTitle().endsWith(QGuiApplication::applicationDisplayName()));
        // Pressing the Settings header shows no chat, so the title falls back to the name alone.
        run.model().leftPress(run.windows().headerRow(Group::Settings));
        QCOMPARE(run.window->windowTitle(), QStringLiteral("HalyxIRC v2.00b5"));
    }

    void longTopicIsCutAndNeverWidensTheWindow()
    {
        Running run;
        run.start();
        // A 700-wide window and a 230-character topic make the topic far longer than its bar can
        // show.
        run.window->resize(700, 500);
        ChatWindow *channel = run.windows().createChannel(QStringLiteral("#long"));
        channel->nickList()->add(NickGroup::Other, QStringLiteral("someone"));
        run.show(channel);
        const QString topic = repeated(QStringLiteral("a rather long topic word "), 230);
        channel->setTopic(topic);
        ChatWindowView *view = run.view(channel);
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible());
        // A small minimum width shows that the topic does not set how narrow the chat may be.
        QVERIFY(view->minimumSizeHint().width() < 300);
        // The tooltip and text keep the whole topic; only shownText is elided, ending in an
        // ellipsis, and it fits the bar's contents rect.
        QCOMPARE(view->topicBar()->toolTip(), QStringLiteral("#long: ") + topic);
        QCOMPARE(view->topicBar()->text(), QStringLiteral("#long: ") + topic);
        QVERIFY(view->topicBar()->shownText().endsWith(QChar(0x2026)));
        QVERIFY(view->topicBar()->fontMetrics().horizontalAdvance(view->topicBar()->shownText())
                <= view->topicBar()->contentsRect().width());
        // The nick list, the Control button and the scroll bar stay inside the chat.
        QTRY_VERIFY(view->nickListView()->width() >= 65);
        // The right edges of the Control button and the transcript, mapped into the chat view,
        // must not pass the view's width.
        QVERIFY(view->controlButton()->mapTo(view, QPoint(view->controlButton()->width(), 0)).x() <= view->width());
        QVERIFY(view->transcriptView()->mapTo(view, QPoint(view->transcriptView()->width(), 0)).x() <= view->width());
    }

    void entryIsAsHighAsItsFont_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("8 points") << 8;
        QTest::newRow("12 points") << 12;
        QTest::newRow("16 points") << 16;
        QTest::newRow("24 points") << 24;
    }

    void entryIsAsHighAsItsFont()
    {
        QFETCH(int, points);
        // themeUses makes every chat take theme "t", and the theme file is written before start so
        // the client reads it when it starts.
        Running run(Running::themeUses());
        run.folder().writeFile(QStringLiteral("themes/t.hth"),
                               "[TEXT]\r\ntextentryfont=DejaVu Sans\r\ntextentryfontsize=" + QByteArray::number(points) + "\r\n");
        run.start();
        ChatWindow *chat = run.windows().createPrivateChat(QStringLiteral("pal"), QString());
        run.show(chat);
        ChatEntry *entry = run.view(chat)->entryLine();
        QTRY_VERIFY(entry->isVisible());
        QCOMPARE(entry->font().pointSize(), points);
        // Letters with descenders push the cursor rectangle down to the lowest part of the line.
        QTest::keyClicks(entry, QStringLiteral("gjpqy"));
        // The whole line, descenders included, lies inside the entry's visible area.
        QVERIFY2(entry->cursorRect().bottom() < entry->viewport()->height(),
                 qPrintable(QStringLiteral("line ends at %1, entry shows %2").arg(entry->cursorRect().bottom()).arg(entry->viewport()->height())));
        QVERIFY(entry->height() >= QFontMetrics(entry->font()).height());
        // The Control button beside the entry must follow the entry's height for every font size.
        QCOMPARE(run.view(chat)->controlButton()->height(), entry->height());
    }

    void focusStaysOnAMarkedTileAfterOneLeaves()
    {
        Running run;
        run.start();
        ChatWindow *a = run.windows().createPrivateChat(QStringLiteral("anna"), QString());
        ChatWindow *b = run.windows().createPrivateChat(QStringLiteral("bert"), QString());
        ChatWindow *c = run.windows().createPrivateChat(QStringLiteral("cleo"), QString());
        run.show(a);
        // Chat a is shown alone, then b and c are added as tiles, so three tiles are displayed.
        run.tile(b);
        run.tile(c);
        QVERIFY(run.model().tilesDisplayed());
        // Focusing b's entry makes b the focused chat and puts its label in the title.
        run.view(b)->focusEntry();
        QTRY_COMPARE(run.window->masterArea()->focusedChat(), b);
        QCOMPARE(run.window->windowTitle(), QString::fromUtf8("bert \u2014 HalyxIRC v2.00b5"));

        // Once b leaves, the focus must move to a remaining tile; either a or c is accepted.
        run.windows().leave(b);
        QTRY_VERIFY(run.window->masterArea()->focusedChat() != nullptr);
        ChatWindow *focused = run.window->masterArea()->focusedChat();
        QVERIFY(focused == a || focused == c);
        // The keyboard focus is in that chat's entry line, and its tile is marked.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(run.view(focused)->entryLine()));
        const QRect tile = run.view(focused)->geometry();
        // Counts the master area's direct child frames that are visible, use the highlight role
        // and lie inside the focused tile; the test expects four of them.
        int marks = 0;
        for (auto *line : run.window->masterArea()->findChildren<QFrame *>(Qt::FindDirectChildrenOnly))
            if (line->isVisible() && line->backgroundRole() == QPalette::Highlight && tile.contains(line->geometry()))
                ++marks;
        QCOMPARE(marks, 4);
        QCOMPARE(run.window->windowTitle(), focused->label() + QString::fromUtf8(" \u2014 HalyxIRC v2.00b5"));

        // What is typed now goes to the marked chat.
        QList<ChatWindow *> entered;
        // Both remaining views are watched, so typing must reach exactly one of them, the focused
        // one, once.
        for (ChatWindow *chat : {a, c})
            connect(run.view(chat), &ChatWindowView::textEntered, this,
                    [&entered](ChatWindow *window, const QString &) { entered << window; });
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("hi"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(entered, QList<ChatWindow *>{focused});
    }

    void pickerFollowsTheWindowsHeight()
    {
        // A window 300 high, too short for twenty channel rows, so the picker needs its scroller.
        Running run(QByteArray(), 300);
        run.start();
        for (int n = 0; n < 20; ++n)
            run.windows().createChannel(QStringLiteral("#c%1").arg(n));
        QTRY_VERIFY(run.model().scrollerVisible());
        // Forty scroll steps are more than the rows need; firstRow above 0 proves that the picker
        // scrolled.
        for (int n = 0; n < 40; ++n)
            run.model().scrollDown();
        QVERIFY(run.model().firstRow() > 0);

        // Tall enough for every row: the picker scrolls back and its arrows go.
        run.window->resize(1024, WindowPicker::rowHeight * (run.windows().count() + 8));
        // Counts visible tool buttons that carry an arrow; after each resize, the test expects
        // none when all rows fit and two when they do not.
        const auto arrowsShown = [&run] {
            int shown = 0;
            for (auto *button : run.window->findChildren<QToolButton *>())
                shown += button->arrowType() != Qt::NoArrow && button->isVisible();
            return shown;
        };
        QTRY_COMPARE(run.model().firstRow(), 0);
        QVERIFY(!run.model().scrollerVisible());
        QCOMPARE(arrowsShown(), 0);

        // Smaller again: the arrows come back at once.
        run.window->resize(1024, 300);
        QTRY_VERIFY(run.model().scrollerVisible());
        // There is no wait here: once scrollerVisible is true, both arrows must already be shown.
        QCOMPARE(arrowsShown(), 2);
    }

    void themeErrorsHeadANewChat()
    {
        Running run(Running::themeUses());
        // The theme has a 40-character font name, a scale value of 5000 and a tile image file that
        // does not exist, one error each.
        run.folder().writeFile(QStringLiteral("themes/t.hth"),
                               "[TEXT]\r\nyoufont=" + QByteArray(40, 'F') + "\r\ntextscalex2=5000\r\n"
                               "[IMAGES]\r\ntileon=true\r\ntilename=gone.bmp\r\n");
        run.start();
        ChatWindow *channel = run.windows().createChannel(QStringLiteral("#t"));
        channel->addLine(QStringLiteral("first line"), LineKind::Other);
        run.show(channel);
        const QStringList lines = halyx::test::transcriptLines(channel->transcript());
        // The three theme errors come before the first line added to the chat, making four lines
        // in all.
        QCOMPARE(lines.size(), 4);
        // The message names the 40-character font name and the 31-character name used in its
        // place.
        QCOMPARE(lines.at(0), QStringLiteral("THEME ERROR - Can't use %1 for YOUFONT.  Using %2 instead.")
                                  .arg(QString(40, QLatin1Char('F')), QString(31, QLatin1Char('F'))));
        QCOMPARE(lines.at(1), QStringLiteral("THEME ERROR - Can't use 5000 for TEXTSCALEX2.  Using 1000 instead."));
        QCOMPARE(lines.at(2), QStringLiteral("THEME ERROR - Can't find gone.bmp for Background."));
        QCOMPARE(lines.at(3), QStringLiteral("first line"));
    }

    void everyButtonHasAThemeIconAndATooltip()
    {
        Running run;
        run.start();
        ChatWindow *channel = run.windows().createChannel(QStringLiteral("#icons"));
        run.show(channel);
        QStringList missing;
        for (auto *button : run.window->findChildren<QAbstractButton *>()) {
            if (button->objectName().startsWith(QLatin1String("qt_")))
                continue; // the toolkit's own (a tool bar's overflow arrow)
            const QString name = button->objectName() + QLatin1Char('/') + button->text() + QLatin1Char('/') + button->toolTip();
            // An icon that is present but has no name did not come from the icon theme.
            if (!button->icon().isNull() && button->icon().name().isEmpty())
                missing << QStringLiteral("no theme icon: ") + name;
            // Only tool buttons visible within the window need a tooltip; hidden ones are skipped.
            if (qobject_cast<QToolButton *>(button) && button->toolTip().isEmpty() && button->isVisibleTo(run.window.get()))
                missing << QStringLiteral("no tooltip: ") + name;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
        QVERIFY(QIcon::hasThemeIcon(QStringLiteral("list-add")));
    }

    void timeStampsComeBeforeLinesAndLogLines_data()
    {
        // autolog is on in both rows, so each writes a log file; only the second row sets
        // timestamps.
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("off by default") << QByteArray("autolog=1\r\n") << false;
        QTest::newRow("on") << QByteArray("autolog=1\r\ntimestamps=1\r\n") << true;
    }

    void timeStampsComeBeforeLinesAndLogLines()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, stamped);
        // A fixed clock, handed to the fixture before start, makes every stamp the same known
        // time.
        ManualClock clock(QDateTime(QDate(2026, 3, 4), QTime(13, 47, 5), Qt::UTC));
        Running run(ini);
        run.useClock(clock);
        run.start();
        QCOMPARE(run.window->miscPage()->timeStampsBox()->isChecked(), stamped);
        ChatWindow *channel = run.windows().createChannel(QStringLiteral("#times"));
        channel->addLine(QStringLiteral("<anna> hello"), LineKind::Other);
        // The expected stamp is the system locale's short time for the clock's local time, so it
        // follows the machine's locale and zone; the check for 47 only makes sure the minute came
        // through.
        const QString time = QLocale::system().toString(clock.now().toLocalTime().time(), QLocale::ShortFormat);
        QVERIFY(time.contains(QLatin1String("47")));
        const QString expected = stamped ? time + QStringLiteral(" <anna> hello") : QStringLiteral("<anna> hello");
        QCOMPARE(halyx::test::transcriptLines(channel->transcript()).constLast(), expected);
        // The log file must hold the same text the transcript shows, stamp included.
        QFile log(channel->log().path());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(expected));

        // The switch on the Misc page turns them on and off for the next lines.
        run.window->miscPage()->timeStampsBox()->setChecked(!stamped);
        QCOMPARE(run.client().settings().timeStamps, !stamped);
        channel->addLine(QStringLiteral("next"), LineKind::Other);
        QCOMPARE(halyx::test::transcriptLines(channel->transcript()).constLast(),
                 stamped ? QStringLiteral("next") : time + QStringLiteral(" next"));
    }

    void pageKeysScrollTheTranscript()
    {
        Running run;
        run.start();
        ChatWindow *chat = run.windows().createPrivateChat(QStringLiteral("pal"), QString());
        // 300 lines are more than one view holds, so the scroll bar appears and Page keys have
        // room to move.
        for (int n = 0; n < 300; ++n)
            chat->addLine(QStringLiteral("line %1").arg(n), LineKind::Other);
        run.show(chat);
        ChatWindowView *view = run.view(chat);
        ChatTextView *text = view->transcriptView();
        QTRY_VERIFY(text->state().scrollBarShown());
        QVERIFY(text->state().followsBottom());
        // While following the bottom, topRow is the highest value it reaches, used later as the
        // end position.
        const qsizetype bottomTop = text->state().topRow();
        ChatEntry *entry = view->entryLine();
        entry->setFocus();

        // Page keys pressed in the entry line scroll the transcript, and scrolling up stops
        // following the bottom.
        QTest::keyClick(entry, Qt::Key_PageUp);
        QVERIFY(text->state().topRow() < bottomTop);
        QVERIFY(!text->state().followsBottom());
        const qsizetype onePageUp = text->state().topRow();
        // Shift+Page Up moves further up still.
        QTest::keyClick(entry, Qt::Key_PageUp, Qt::ShiftModifier);
        QVERIFY(text->state().topRow() < onePageUp);
        // A single Page Down returns exactly to the one-page-up position, so the steps up and down
        // are equal.
        QTest::keyClick(entry, Qt::Key_PageDown);
        QCOMPARE(text->state().topRow(), onePageUp);
        // Ctrl+Home goes to the first row, and the scroll bar follows to 0.
        QTest::keyClick(entry, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(text->state().topRow(), 0);
        QCOMPARE(text->scrollBar()->value(), 0);
        // Ctrl+End goes back to the bottom position and resumes following the bottom.
        QTest::keyClick(entry, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(text->state().topRow(), bottomTop);
        QVERIFY(text->state().followsBottom());
        // The entry line kept what was typed and its focus.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(entry));
    }

    void keysSwitchAndLeaveChats()
    {
        Running run;
        run.start();
        ChatWindow *first = run.windows().createChannel(QStringLiteral("#one"));
        ChatWindow *second = run.windows().createChannel(QStringLiteral("#two"));
        ChatWindow *third = run.windows().createPrivateChat(QStringLiteral("pal"), QString());
        QWidget *keys = run.window.get();

        // Alt with a digit picks chats in the order they were created; Alt+9 with only three chats
        // leaves the shown chat as it is.
        QTest::keyClick(keys, Qt::Key_2, Qt::AltModifier);
        QCOMPARE(run.window->shownChat(), second);
        QTest::keyClick(keys, Qt::Key_1, Qt::AltModifier);
        QCOMPARE(run.window->shownChat(), first);
        QTest::keyClick(keys, Qt::Key_9, Qt::AltModifier);
        QCOMPARE(run.window->shownChat(), first);
        // Ctrl+Page Down steps to the next chat and wraps from the last chat to the first;
        // Ctrl+Page Up wraps back the other way.
        QTest::keyClick(keys, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(run.window->shownChat(), second);
        QTest::keyClick(keys, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(run.window->shownChat(), third);
        QTest::keyClick(keys, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(run.window->shownChat(), first);
        QTest::keyClick(keys, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(run.window->shownChat(), third);
        // Showing a chat puts the keyboard focus in its entry line.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(run.view(third)->entryLine()));

        // Ctrl+W in the entry leaves the shown chat: rowOf gives -1 once the chat has no row, and
        // another chat is shown.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(run.windows().rowOf(third), -1);
        QVERIFY(run.window->shownChat() != third);
    }

    void helpPageListsTheKeys()
    {
        Running run;
        run.start();
        // F1 opens the keys table, found by its object name.
        QTest::keyClick(run.window.get(), Qt::Key_F1);
        auto *table = run.window->findChild<QTableWidget *>(QStringLiteral("keysTable"));
        QVERIFY(table);
        QTRY_VERIFY(table->isVisible());
        QStringList keys;
        for (int row = 0; row < table->rowCount(); ++row)
            keys << table->item(row, 0)->text();
        for (const char *expected : {"Page Up, Page Down", "Ctrl+Home, Ctrl+End", "Alt+1 ... Alt+9",
                                     "Ctrl+Page Up, Ctrl+Page Down", "Ctrl+W", "Ctrl+F"})
            QVERIFY2(keys.contains(QLatin1String(expected)), expected);
        // The row count must equal KeysHelp's entries, so the table adds nothing beyond them.
        QCOMPARE(table->rowCount(), int(KeysHelp::entries().size()));
    }

    void formatCharactersShowAsMarkedLetters_data()
    {
        // An empty field means the chat's entry line; otherwise it is the object name of a line
        // edit on the You page.
        QTest::addColumn<QString>("field");
        QTest::newRow("entry line") << QString();
        QTest::newRow("quit message") << QStringLiteral("Sent to Channels When you QUIT text");
    }

    void formatCharactersShowAsMarkedLetters()
    {
        QFETCH(QString, field);
        Running run;
        run.start();
        QWidget *typed = nullptr;
        if (field.isEmpty()) {
            ChatWindow *chat = run.windows().createPrivateChat(QStringLiteral("pal"), QString());
            run.show(chat);
            typed = run.view(chat)->entryLine();
        } else {
            run.window->settingsTabs()->setCurrentWidget(run.window->youPage());
            typed = run.window->youPage()->findChild<QLineEdit *>(field);
        }
        QVERIFY(typed);
        QTRY_VERIFY(typed->isVisible());
        typed->setFocus();
        QTest::keyClicks(typed, QStringLiteral("ab"));
        // The mark colour is the field's palette highlight, and plain typed text draws none of it.
        const QColor mark = typed->palette().color(QPalette::Highlight);
        QCOMPARE(pixelsOf(typed->grab().toImage(), mark), 0);

        // Five control-key presses, each of which must show as a marked letter among the typed
        // text.
        for (const Qt::Key key : {Qt::Key_B, Qt::Key_U, Qt::Key_R, Qt::Key_K, Qt::Key_O})
            QTest::keyClick(typed, key, Qt::ControlModifier);
        QTest::keyClicks(typed, QStringLiteral("cd"));
        // Five marks, each a filled box as high as the text.
        const int marked = pixelsOf(typed->grab().toImage(), mark);
        // Twenty pixels per mark, 100 in all, is a loose lower bound for five filled boxes.
        QVERIFY2(marked >= 5 * 20, qPrintable(QString::number(marked)));
        // letterFor turns format characters into letters and returns a null QChar for an ordinary
        // letter.
        QCOMPARE(FormatMarks::letterFor(QChar(0x81)), QChar(u'B'));
        QCOMPARE(FormatMarks::letterFor(QChar(0x84)), QChar(u'K'));
        QCOMPARE(FormatMarks::letterFor(QChar(u'B')), QChar());
    }

    void pickerTranscriptAndNickListAreReadable()
    {
        // The user's nick is set to Me, the same name that is added to the channel's nick list
        // below.
        Running run("[USER]\r\nnicks=Me,\r\nlastnick=Me\r\n");
        run.start();
        ChatWindow *channel = run.windows().createChannel(QStringLiteral("#qt"));
        ChatWindow *chat = run.windows().createPrivateChat(QStringLiteral("pal"), QString());
        channel->nickList()->add(NickGroup::Operator, QStringLiteral("op"));
        channel->nickList()->add(NickGroup::Other, QStringLiteral("Me"));
        // The \x02 codes around hello are left out of the accessible text checked below.
        channel->addLine(QStringLiteral("<op> \x02hello\x02 all"), LineKind::Other);
        channel->addLine(QStringLiteral("second line"), LineKind::Server);
        run.show(channel);
        // A line in a chat that is not shown gives its row the description "New text".
        chat->addLine(QStringLiteral("unseen"), LineKind::Other);

        QAccessibleInterface *picker = QAccessible::queryAccessibleInterface(run.window->picker());
        QVERIFY(picker);
        QCOMPARE(picker->role(), QAccessible::List);
        QCOMPARE(picker->text(QAccessible::Name), QStringLiteral("Window List"));
        // The picker exposes one accessible child per window-list row, with row 0 being the
        // Settings header.
        QCOMPARE(picker->childCount(), run.windows().count());
        QAccessibleInterface *channelRow = picker->child(run.windows().rowOf(channel));
        QCOMPARE(channelRow->role(), QAccessible::ListItem);
        QCOMPARE(channelRow->text(QAccessible::Name), QStringLiteral("#qt"));
        QVERIFY(channelRow->state().selected);
        QCOMPARE(picker->indexOfChild(channelRow), run.windows().rowOf(channel));
        QCOMPARE(channelRow->parent(), picker);
        QAccessibleInterface *chatRow = picker->child(run.windows().rowOf(chat));
        QCOMPARE(chatRow->text(QAccessible::Name), QStringLiteral("pal"));
        QVERIFY(!chatRow->state().selected);
        QCOMPARE(chatRow->text(QAccessible::Description), QStringLiteral("New text"));
        QCOMPARE(picker->child(0)->text(QAccessible::Name), QStringLiteral("Settings"));
        // After tiling, the chat's row reports checked and drops its "New text" description.
        run.tile(chat);
        QVERIFY(picker->child(run.windows().rowOf(chat))->state().checked);
        QVERIFY(picker->child(run.windows().rowOf(chat))->text(QAccessible::Description).isEmpty());

        ChatWindowView *view = run.view(channel);
        QAccessibleInterface *transcript = QAccessible::queryAccessibleInterface(view->transcriptView());
        QVERIFY(transcript);
        QCOMPARE(transcript->text(QAccessible::Name), QStringLiteral("Transcript of #qt"));
        // The transcript has one accessible child per line, and the count grows as lines are
        // added.
        QCOMPARE(transcript->childCount(), 2);
        QCOMPARE(transcript->child(0)->text(QAccessible::Name), QStringLiteral("<op> hello all"));
        QCOMPARE(transcript->child(1)->text(QAccessible::Name), QStringLiteral("second line"));
        QVERIFY(!transcript->child(1)->state().invisible);
        channel->addLine(QStringLiteral("third"), LineKind::Other);
        QCOMPARE(transcript->childCount(), 3);
        QCOMPARE(transcript->child(2)->text(QAccessible::Name), QStringLiteral("third"));

        QAccessibleInterface *members = QAccessible::queryAccessibleInterface(view->nickListView());
        QVERIFY(members);
        QCOMPARE(members->text(QAccessible::Name), QStringLiteral("Members of #qt"));
        QStringList names;
        // Walks down through nested items until it reaches list items or cells, however the nick
        // list's view arranges its rows and cells.
        std::function<void(QAccessibleInterface *)> collect = [&](QAccessibleInterface *item) {
            for (int i = 0; i < item->childCount(); ++i) {
                QAccessibleInterface *child = item->child(i);
                if (child->role() == QAccessible::ListItem || child->role() == QAccessible::Cell)
                    names << child->text(QAccessible::Name);
                else
                    collect(child);
            }
        };
        collect(members);
        // The operator is named with an @ before the nick and listed ahead of Me.
        QCOMPARE(names, (QStringList{QStringLiteral("@op"), QStringLiteral("Me")}));
    }

    void everyButtonAndFieldHasAnAccessibleName()
    {
        Running run;
        run.start();
        ChatWindow *channel = run.windows().createChannel(QStringLiteral("#named"));
        run.windows().createPrivateChat(QStringLiteral("pal"), QString());
        run.show(channel);
        QStringList unnamed;
        for (QWidget *widget : run.window->findChildren<QWidget *>()) {
            if (widget->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // A line edit inside a combo box is read through its combo box.
            if (qobject_cast<QLineEdit *>(widget) && qobject_cast<QComboBox *>(widget->parentWidget()))
                continue;
            // Header views are read through their tables; a combo box's pop-up through the box.
            if (qobject_cast<QHeaderView *>(widget) || widget->window() != run.window.get())
                continue;
            // Only these kinds of widget must carry an accessible name; all others are skipped.
            const bool named = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
                            || qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QComboBox *>(widget)
                            || qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QAbstractItemView *>(widget)
                            || qobject_cast<WindowPicker *>(widget) || qobject_cast<ChatTextView *>(widget);
            if (!named)
                continue;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
            // The failure text adds the class names of the widget, its parent and its grandparent,
            // so an unnamed widget can be located.
            if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName()
                               + QLatin1Char(' ') + widget->parentWidget()->objectName() + QLatin1Char(' ')
                           + QString::fromLatin1(widget->parentWidget()->metaObject()->className()) + QLatin1Char(' ')
                           + QString::fromLatin1(widget->parentWidget()->parentWidget()->metaObject()->className());
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
    }

    void findBarFindsHighlightsAndCloses()
    {
        Running run;
        run.start();
        ChatWindow *chat = run.windows().createPrivateChat(QStringLiteral("pal"), QString());
        for (int n = 0; n < 300; ++n)
            chat->addLine(n == 20 || n == 150 ? QStringLiteral("a \x02Needle\x02 here %1").arg(n) : QStringLiteral("line %1").arg(n),
                          LineKind::Other);
        run.show(chat);
        ChatWindowView *view = run.view(chat);
        ChatTextView *text = view->transcriptView();
        QTRY_VERIFY(text->state().scrollBarShown());
        view->entryLine()->setFocus();
        QTest::keyClick(view->entryLine(), Qt::Key_F, Qt::ControlModifier);
        FindBar *bar = text->findBar();
        QVERIFY(bar);
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bar->field()));

        QTest::keyClicks(bar->field(), QStringLiteral("needle"));
        QCOMPARE(text->matches().size(), 2);
        // The nearest match above the bottom is current, and shown.
        QCOMPARE(text->currentMatch(), 1);
        QCOMPARE(bar->positionText(), QStringLiteral("2 of 2"));
        const auto lineShown = [text](qsizetype line) {
            const qsizetype row = text->transcript().firstRowOfLine(line);
            return row >= text->state().topRow() && row <= text->state().lastVisibleRow();
        };
        QVERIFY(lineShown(150));

        // Return steps to the earlier match; two Shift+Return presses then go 0 to 1 and wrap back
        // to 0.
        QTest::keyClick(bar->field(), Qt::Key_Return);
        QCOMPARE(text->currentMatch(), 0);
        QVERIFY(lineShown(20));
        QCOMPARE(bar->positionText(), QStringLiteral("1 of 2"));
        // The current match is drawn on its highlight colour.
        QVERIFY(pixelsOf(text->grab().toImage(), QColor(255, 150, 50)) > 0);

        QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(text->currentMatch(), 1);
        QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(text->currentMatch(), 0);

        // Typing x makes the search "needlex", which matches nothing.
        QTest::keyClicks(bar->field(), QStringLiteral("x"));
        QCOMPARE(text->matches().size(), 0);
        QCOMPARE(bar->positionText(), QStringLiteral("No matches"));

        // Escape hides the bar, clears the matches and returns the focus to the entry line.
        QTest::keyClick(bar->field(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QVERIFY(text->matches().isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(view->entryLine()));
    }
};

QTEST_MAIN(LooksTest)
#include "tst_looks.moc"
