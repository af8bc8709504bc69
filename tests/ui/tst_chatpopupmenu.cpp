// The chat menu as the user meets it: the Control button, the nick list, the Menu Mod page and
// the menu's dialogs.
#include "app/Client.h"
#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "chat/PickerState.h"
#include "chat/WindowList.h"
#include "support/ClientFixture.h"
#include "support/TranscriptLines.h"
#include "tools/MenuMods.h"
#include "ui/ChatMenuDialogs.h"
#include "ui/ChatPopupMenu.h"
#include "ui/ChatWindowView.h"
#include "ui/FormatLineEdit.h"
#include "ui/FormatTextEdit.h"
#include "ui/MainWindow.h"
#include "ui/MasterArea.h"
#include "ui/MenuModPage.h"
#include "ui/NickListView.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

using namespace halyx;
using halyx::test::ClientFixture;

namespace {

// Fixture that starts a client with a fixed window layout, shows the main window, and puts a
// channel "#c" with three nicknames in front, so each test begins with a channel view on screen.
struct Running : ClientFixture
{
    std::unique_ptr<MainWindow> window;
    ChatWindow *channel = nullptr;

    Running()
    {
        // The settings pin the window's state, position and size so it opens at a known place and
        // size.
        useSettings("[MISC]\r\nwinstate=0\r\nwinx=0\r\nwiny=0\r\nwinwidth=1024\r\nwinheight=768\r\n");
        start();
        window = std::make_unique<MainWindow>(client());
        window->showPlaced();
        channel = client().windows().createChannel(QStringLiteral("#c"));
        // Halyx goes into the operator group and bob and carol into the other group; the tests
        // read rows 1 and 2 of the nick list as bob and carol.
        channel->nickList()->addMany({{NickGroup::Operator, QStringLiteral("Halyx")},
                                      {NickGroup::Other, QStringLiteral("bob")},
                                      {NickGroup::Other, QStringLiteral("carol")}});
        client().windows().bringToFront(channel);
    }
    // Returns null when the channel's panel is not a ChatWindowView; the first test checks for
    // null before using it.
    ChatWindowView *view() { return qobject_cast<ChatWindowView *>(window->masterArea()->panelOf(channel)); }
    // Flattens a menu into its captions, writing "-" for each separator, so a whole menu can be
    // compared as one list.
    QStringList captions(QMenu *menu)
    {
        QStringList list;
        for (QAction *action : menu->actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    }
    // Returns the first action whose caption matches exactly, or null when none does.
    QAction *action(QMenu *menu, const QString &text)
    {
        for (QAction *candidate : menu->actions())
            if (candidate->text() == text)
                return candidate;
        return nullptr;
    }
};

} // namespace

class ChatPopupMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controlButtonOpensTheMenu()
    {
        Running run;
        QVERIFY(run.view());
        QTest::mouseClick(run.view()->controlButton(), Qt::LeftButton);
        // current() returns the menu that is open; QTRY_VERIFY below polls until it becomes
        // visible.
        QMenu *menu = run.window->chatMenu()->current();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        // The expected list fixes the order of every top-level item, separators included.
        QCOMPARE(run.captions(menu), (QStringList{"Misc", "Sound", "Send File...", "DCC Chat", "Private Chat", "-", "Channel",
                                                  "User", "Inquire", "-", "Clear", "Tile", "Untile", "Server Messages", "-",
                                                  "Leave"}));
        // Nothing selected: the items that act on a nickname can't be chosen.
        QVERIFY(!run.action(menu, QStringLiteral("DCC Chat"))->isEnabled());
        QMenu *misc = run.action(menu, QStringLiteral("Misc"))->menu();
        // Show Topic with no topic set writes "TOPIC: " with nothing after it as the last
        // transcript line.
        run.action(misc, QStringLiteral("Show Topic"))->trigger();
        QCOMPARE(halyx::test::transcriptLines(run.channel->transcript()).last(), QStringLiteral("TOPIC: "));
        menu->close();
    }

    void rightPressOnTheNickListActsOnTheSelection()
    {
        Running run;
        NickListView *nicks = run.view()->nickListView();
        // Row 2 is selected before row 1, yet selectedNicks gives bob before carol, so it follows
        // list order rather than the order of selection.
        nicks->selectionModel()->select(nicks->model()->index(2, 0), QItemSelectionModel::Select);
        nicks->selectionModel()->select(nicks->model()->index(1, 0), QItemSelectionModel::Select);
        QCOMPARE(run.view()->selectedNicks(), (QStringList{"bob", "carol"}));
        // A context menu event of the Mouse kind, sent to the viewport at (5, 5), acts as the
        // user's right press.
        QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(5, 5), nicks->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(nicks->viewport(), &press);
        QMenu *menu = run.window->chatMenu()->current();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QAction *privateChat = run.action(menu, QStringLiteral("Private Chat"));
        QVERIFY(privateChat->isEnabled());
        // One trigger opens a private chat for each selected nickname, so both bob and carol get
        // one.
        privateChat->trigger();
        QVERIFY(run.client().windows().findPrivateChat(QStringLiteral("bob")));
        QVERIFY(run.client().windows().findPrivateChat(QStringLiteral("carol")));
        menu->close();
    }

    void doubleClickOpensAPrivateChat()
    {
        Running run;
        NickListView *nicks = run.view()->nickListView();
        QTRY_VERIFY(nicks->isVisible());
        const QRect row = nicks->visualRect(nicks->model()->index(1, 0));
        // A press and release come before the double click, matching the events a real double
        // click delivers.
        QTest::mousePress(nicks->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseRelease(nicks->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(nicks->viewport(), Qt::LeftButton, {}, row.center());
        ChatWindow *chat = nullptr;
        // The chat is looked up with QTRY_VERIFY, which polls; once found, the picker must show
        // the row of that chat.
        QTRY_VERIFY((chat = run.client().windows().findPrivateChat(QStringLiteral("bob"))) != nullptr);
        QCOMPARE(run.client().windows().picker().shownRow(), run.client().windows().rowOf(chat));
    }

    void menuModPageAddsTheUsersOwnMenu()
    {
        Running run;
        auto *page = run.window->findChild<MenuModPage *>();
        QVERIFY(page);
        QCOMPARE(page->currentLabel()->text(), QStringLiteral("Current Menu Mod is :1"));
        // In this source the first line names the user's menu, one leading dot makes an item in
        // it, and two dots an item in the submenu above; the text after ":" is the command. As the
        // transcript check below shows, <nick> becomes the selected nickname and two spaces
        // separate commands.
        page->textField()->setPlainText(QStringLiteral("Mine\n.Wave:/me waves at <nick>  /me smiles\n.More\n..Deeper:/me deeply"));
        // Typed text alone changes nothing until it is compiled.
        QVERIFY(!run.client().menuMods().compiled().hasMenu());
        QPushButton *compile = nullptr;
        for (QPushButton *button : page->findChildren<QPushButton *>())
            if (button->text() == QLatin1String("Compile Menu"))
                compile = button;
        QVERIFY(compile);
        compile->click();
        // build() makes the menu for #c with bob selected, without showing it.
        QMenu *menu = run.window->chatMenu()->build(run.channel, {QStringLiteral("bob")});
        const QStringList shown = run.captions(menu);
        // The compiled menu sits between Server Messages and Leave, with a separator on each side.
        QCOMPARE(shown.mid(shown.size() - 5), (QStringList{"Server Messages", "-", "Mine", "-", "Leave"}));
        QMenu *mine = run.action(menu, QStringLiteral("Mine"))->menu();
        QCOMPARE(run.captions(mine), (QStringList{"Wave", "More"}));
        QCOMPARE(run.captions(run.action(mine, QStringLiteral("More"))->menu()), QStringList{"Deeper"});
        run.action(mine, QStringLiteral("Wave"))->trigger();
        const QStringList lines = halyx::test::transcriptLines(run.channel->transcript());
        // Both commands ran, in order, with <nick> replaced by bob.
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"* Yournick waves at bob", "* Yournick smiles"}));
    }

    void topicDialogKeepsEnterAndTypesFormatCharacters()
    {
        TopicDialog dialog(QStringLiteral("#c"), QStringLiteral("old"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Enter Topic for #c"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.field()->setFocus();
        dialog.field()->end(false);
        // end(false) put the cursor after "old", so Ctrl+B adds U+0081 there.
        QTest::keyClick(dialog.field(), Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(dialog.field(), Qt::Key_Return);
        // Return does not accept the dialog, which stays visible.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.field()->text(), QStringLiteral("old\u0081"));
    }

    void keyAndLimitDialogs()
    {
        ChannelKeyDialog key(QStringLiteral("#c"), QStringLiteral("sesame"));
        QCOMPARE(key.windowTitle(), QStringLiteral("Enter Password for #c"));
        key.field()->setText(QStringLiteral(" typed "));
        // No Password gives a Remove answer even though the field holds text.
        key.noPasswordButton()->click();
        QCOMPARE(key.answer().choice, ChannelKeyAnswer::Choice::Remove);

        UserLimitDialog limit(QStringLiteral("#c"), 100);
        QCOMPARE(limit.windowTitle(), QStringLiteral("Enter User Limit for #c"));
        // The slider runs from 1 to 1000, and its label follows the value as it moves.
        QCOMPARE(limit.trackBar()->minimum(), 1);
        QCOMPARE(limit.trackBar()->maximum(), 1000);
        QCOMPARE(limit.numberLabel()->text(), QStringLiteral("100"));
        limit.trackBar()->setValue(250);
        QCOMPARE(limit.numberLabel()->text(), QStringLiteral("250"));
        limit.noLimitButton()->click();
        // No Limit answers with the limitRemoved constant instead of a number from the slider.
        QCOMPARE(limit.answer(), ChatMenuPrompts::limitRemoved);
    }
};

QTEST_MAIN(ChatPopupMenuTest)
#include "tst_chatpopupmenu.moc"
