/*
 * Drives the Servers page, the Raw Data page and the main window's settings tabs offscreen, each
 * test with its own client fixture, so nothing carries over between them. Where a live server is
 * needed, a local ngircd instance is started, and a scripted peer logs in as well to read what the
 * client sends. The tests check that the tool buttons follow the tree's current index, that add
 * and delete act on the tree through the fixture's prompts, that Connect, Disconnect and a held
 * Connect behave as a user sees them, and that the raw page marks sent lines and sends typed text.
 * The last test saves a grab of the page beside the test binary.
 */
#include "base/StatusLog.h"
#include "app/ConnectActions.h"
#include "net/RawLog.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/NgircdServer.h"
#include "support/ScriptedPeer.h"
#include "tools/RecentServers.h"
#include "tools/ServerTree.h"
#include "ui/MainWindow.h"
#include "ui/RawDataPage.h"
#include "ui/ServersPage.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeView>

using namespace halyx;
using namespace halyx::test;

namespace {

// Upper bound for a real login to ngircd and for a refused connect to settle.
constexpr int waitMs = 15000;

QModelIndex localServer(ServerTree &tree)
{
    // The first entry under the first top-level folder; the connect test selects it after
    // setServer, so it is the entry that points at ngircd.
    return tree.index(0, 0, tree.index(0, 0, tree.rootIndex()));
}

} // namespace

class ServersPageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mainWindowHostsThePages();
    void toolButtonsFollowTheSelection();
    void addAndDeleteFromTheToolBar();
    void connectAndDisconnectButtons();
    void holdingConnectOpensTheRecentServers();
    void rawPageShowsSentLinesBoldAndSendsInput();
    void screenshot();
};

void ServersPageTest::mainWindowHostsThePages()
{
    ClientFixture fixture;
    fixture.start();
    MainWindow window(fixture.client());
    QTabWidget *settings = window.settingsTabs();
    QWidget *servers = nullptr;
    QTabWidget *serverInfo = nullptr;
    // The tabs are found by their text rather than by position.
    for (int i = 0; i < settings->count(); ++i) {
        if (settings->tabText(i) == QStringLiteral("Servers"))
            servers = settings->widget(i);
        if (settings->tabText(i) == QStringLiteral("Server Info"))
            serverInfo = qobject_cast<QTabWidget *>(settings->widget(i));
    }
    QVERIFY(qobject_cast<ServersPage *>(servers));
    QVERIFY(serverInfo);
    // Server Info is itself a tab widget, with Raw Data as its second tab.
    QCOMPARE(serverInfo->tabText(1), QStringLiteral("Raw Data"));
    QVERIFY(qobject_cast<RawDataPage *>(serverInfo->widget(1)));
}

void ServersPageTest::toolButtonsFollowTheSelection()
{
    ClientFixture fixture;
    fixture.start();
    ServersPage page(fixture.client());
    page.show();
    ServerTree &tree = fixture.client().serverTree();

    // With the root current, folders and servers can be added, but there is nothing to delete or
    // move.
    page.treeView()->setCurrentIndex(tree.rootIndex());
    QVERIFY(page.toolButton(QStringLiteral("addfolder"))->isEnabled());
    QVERIFY(page.toolButton(QStringLiteral("addserver"))->isEnabled());
    QVERIFY(!page.toolButton(QStringLiteral("delete"))->isEnabled());
    QVERIFY(!page.toolButton(QStringLiteral("moveup"))->isEnabled());

    page.treeView()->setCurrentIndex(localServer(tree));
    // A server is current: nothing can be added under it, and the tree's own selection follows the
    // view's current index.
    QVERIFY(!page.toolButton(QStringLiteral("addfolder"))->isEnabled());
    QVERIFY(!page.toolButton(QStringLiteral("addserver"))->isEnabled());
    QVERIFY(page.toolButton(QStringLiteral("edit"))->isEnabled());
    QVERIFY(page.toolButton(QStringLiteral("delete"))->isEnabled());
    QVERIFY(!page.toolButton(QStringLiteral("movedown"))->isEnabled()); // an only child
    QCOMPARE(tree.selected(), localServer(tree));
}

void ServersPageTest::addAndDeleteFromTheToolBar()
{
    ClientFixture fixture;
    fixture.start();
    ServersPage page(fixture.client());
    page.show();
    page.activateWindow();
    // The window must be active, so that the focus widget below is the editor the page opened.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    ServerTree &tree = fixture.client().serverTree();

    page.treeView()->setCurrentIndex(tree.index(0, 0, tree.rootIndex()));
    // The new server goes under the first folder, becomes selected and carries the default text
    // until it is renamed.
    page.toolButton(QStringLiteral("addserver"))->click();
    QCOMPARE(tree.data(tree.selected()).toString(), ServerTree::newServerText());
    // Named right away: the editor is open on the new entry.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor && page.treeView()->isAncestorOf(editor));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Second"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits on its next turn of the event loop.
    QTRY_COMPARE(tree.data(tree.selected()).toString(), QStringLiteral("Second"));

    // Deleting a server asks; No keeps it, Yes removes it.
    page.toolButton(QStringLiteral("delete"))->click();
    // Only the question is recorded; with no Yes queued the server stays, and the first folder
    // still has two children.
    QCOMPARE(fixture.prompts().questions, QStringList{QStringLiteral("Delete this Server?")});
    QCOMPARE(tree.rowCount(tree.index(0, 0, tree.rootIndex())), 2);
    fixture.prompts().answerNext(true);
    // The Delete key on the tree deletes like the button, now with the queued Yes.
    QTest::keyClick(page.treeView(), Qt::Key_Delete);
    QCOMPARE(tree.rowCount(tree.index(0, 0, tree.rootIndex())), 1);
}

void ServersPageTest::connectAndDisconnectButtons()
{
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    ClientFixture fixture;
    fixture.setServer(server.host(), QString::number(server.port()));
    fixture.start();
    ServersPage page(fixture.client());
    page.show();
    page.treeView()->setCurrentIndex(localServer(fixture.client().serverTree()));
    QVERIFY(page.connectButton()->isEnabled());
    QVERIFY(!page.disconnectButton()->isEnabled());
    QCOMPARE(page.connectButton()->toolTip(), QStringLiteral("Connect to Server"));

    QTest::mouseClick(page.connectButton(), Qt::LeftButton);
    // The buttons swap at once, before the login finishes.
    QVERIFY(!page.connectButton()->isEnabled());
    QVERIFY(page.disconnectButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(fixture.client().connection().state(), ConnectionState::LoggedIn, waitMs);
    // The first recent server switches the hint off.
    QCOMPARE(page.connectButton()->toolTip(), QString());

    page.disconnectButton()->click();
    // Disconnect gives Connect back right away, with no wait.
    QVERIFY(page.connectButton()->isEnabled());
    QVERIFY(!page.disconnectButton()->isEnabled());

    // A refused connect gives Connect back too.
    server.stop();
    // ngircd is stopped, so this connect is refused; Connect comes back enabled and the status
    // line reports the error.
    QTest::mouseClick(page.connectButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(page.connectButton()->isEnabled(), waitMs);
    QVERIFY(fixture.status().contains(QStringLiteral("Error 10061 (Connection refused) connecting")));
}

void ServersPageTest::holdingConnectOpensTheRecentServers()
{
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    ClientFixture fixture;
    fixture.start();
    // A recent server that is not in the tree (the tree's entry points elsewhere).
    const RecentServer elsewhere{QStringLiteral("Old - Loopback"), server.host(), QString::number(server.port())};
    fixture.client().recentServers().record(elsewhere);
    // Recorded after the first entry, so it is listed first; "Old - Loopback" is therefore the
    // second action.
    fixture.client().recentServers().record({QStringLiteral("Old - Other"), server.host(), QStringLiteral("1")});
    ServersPage page(fixture.client());
    page.show();
    QCOMPARE(page.recentMenu()->actions().size(), 2);

    // A press held on Connect opens the menu instead of pressing the button, and the release that
    // follows is not a click, so no connection starts.
    QTest::mousePress(page.connectButton(), Qt::LeftButton);
    QTRY_VERIFY(page.recentMenu()->isVisible());
    QVERIFY(!page.connectButton()->isDown());
    QTest::mouseRelease(page.connectButton(), Qt::LeftButton);
    QCOMPARE(fixture.client().connection().state(), ConnectionState::Disconnected); // no click

    QAction *second = page.recentMenu()->actions().at(1);
    QCOMPARE(second->text(), QStringLiteral("Old - Loopback"));
    // The menu is hidden first, so the connection comes from the action alone.
    page.recentMenu()->hide();
    second->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.client().connection().state(), ConnectionState::LoggedIn, waitMs);
    // The lookup line in the status names the recent server by its title, not by its host.
    QCOMPARE(fixture.status().at(fixture.status().indexOf(QStringLiteral("Looking up Old - Loopback..."))),
             QStringLiteral("Looking up Old - Loopback..."));
    QCOMPARE(fixture.client().recentServers().at(0), elsewhere); // moved to the top at the login
    QCOMPARE(page.recentMenu()->actions().at(0)->text(), QStringLiteral("Old - Loopback"));
}

void ServersPageTest::rawPageShowsSentLinesBoldAndSendsInput()
{
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    ScriptedPeer peer;
    // A second user on the same server, the target of the PRIVMSG typed below.
    QVERIFY(peer.connectAndRegister(server.host(), server.port(), QStringLiteral("Watcher")));
    ClientFixture fixture;
    fixture.setServer(server.host(), QString::number(server.port()));
    fixture.start();
    RawDataPage page(fixture.client());
    page.show();
    // The input stays disabled until the client is logged in.
    QVERIFY(!page.input()->isEnabled());

    fixture.connectToServer();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.client().connection().state(), ConnectionState::LoggedIn, waitMs);
    QVERIFY(page.input()->isEnabled());

    // Lines reach the view at its next frame.
    QAbstractItemModel *rows = page.view()->model();
    // Finds the row whose text matches exactly and gives its font, or nothing while no such row
    // exists yet.
    const auto fontOf = [rows](const QString &text) -> std::optional<QFont> {
        for (int row = 0; row < rows->rowCount(); ++row) {
            const QModelIndex index = rows->index(row, 0);
            if (index.data().toString() == text)
                return index.data(Qt::FontRole).value<QFont>();
        }
        return std::nullopt;
    };
    // Gives -1 while the line is not shown yet, so QTRY_COMPARE keeps polling until the row
    // appears.
    const auto weightOf = [&fontOf](const QString &text) {
        const std::optional<QFont> font = fontOf(text);
        return font ? int(font->weight()) : -1;
    };
    QTRY_COMPARE(weightOf(QStringLiteral("NICK Halyx")), int(QFont::Bold));
    // Received lines are logged with a "< " marker; mid(2) strips it, leaving the text as the view
    // shows it.
    const QString welcome = fixture.raw().filter(QRegularExpression(QStringLiteral("^< \\S+ 001 "))).value(0).mid(2);
    QVERIFY(fontOf(welcome).has_value());
    QVERIFY(!fontOf(welcome)->bold());

    // Typed raw text: trimmed, "|" becomes the CTCP byte, kept in the history.
    QTest::keyClicks(page.input(), QStringLiteral("  PRIVMSG Watcher :|PING 42|  "));
    QTest::keyClick(page.input(), Qt::Key_Return);
    // The spaces at both ends are trimmed and each "|" becomes \x01 before the line is sent.
    QVERIFY(!peer.waitForLineContaining(QStringLiteral("PRIVMSG Watcher :\x01PING 42\x01")).isEmpty());
    QVERIFY(page.input()->text().isEmpty());
    QTest::keyClick(page.input(), Qt::Key_Up);
    // The history keeps the trimmed text with "|" as typed, not the converted line.
    QCOMPARE(page.input()->text(), QStringLiteral("PRIVMSG Watcher :|PING 42|"));
    QTest::keyClick(page.input(), Qt::Key_Down); // forward again: the same, newest entry
    QCOMPARE(page.input()->text(), QStringLiteral("PRIVMSG Watcher :|PING 42|"));
    QTest::keyClick(page.input(), Qt::Key_Down); // past the newest: empty
    QCOMPARE(page.input()->text(), QString());

    // Clear empties the page; with Show up nothing new appears.
    fixture.client().rawLog().clearPage();
    QCOMPARE(rows->rowCount(), 0);
    page.showButton()->click();
    // With Show toggled, this line is sent but not shown; syncNow pushes pending lines to the view
    // at once, so the empty count is not just an early read.
    fixture.client().connection().sendLine(QStringLiteral("PING :quiet"));
    page.syncNow();
    QCOMPARE(rows->rowCount(), 0);

    fixture.client().connectActions().disconnectFromServer();
    // A disconnect disables the input again.
    QVERIFY(!page.input()->isEnabled());
}

void ServersPageTest::screenshot()
{
    ClientFixture fixture;
    fixture.start();
    ServerTree &tree = fixture.client().serverTree();
    // Each tab is one level deeper: two top-level folders, a server with its host and ports under
    // Loopback, and an empty folder under Networks.
    tree.loadText("SERVER LIST\r\n"
                  "\tLoopback\r\n"
                  "\t\tLocal test server\r\n"
                  "\t\t\tHOST: 127.0.0.1\r\n"
                  "\t\t\tPORT: 6667,6668,6669\r\n"
                  "\tNetworks\r\n"
                  "\t\tEmpty folder\r\n");
    tree.restoreSelection(2);
    ServersPage page(fixture.client());
    page.resize(520, 360);
    page.show();
    page.treeView()->expandAll();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QImage shot = page.grab().toImage();
    // The image is written next to the test binary.
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/servers-page.png");
    QVERIFY(shot.save(file));
    // The tree really draws rows: the band where they stand is not one flat colour.
    const QRect rows = page.treeView()->viewport()->geometry().translated(page.treeView()->pos());
    QSet<QRgb> colours;
    // Scans the first 100 pixel rows of the tree's viewport, every third pixel across, and counts
    // the distinct colours.
    for (int y = rows.top(); y < rows.top() + 100 && y < shot.height(); ++y)
        for (int x = rows.left(); x < rows.right() && x < shot.width(); x += 3)
            colours.insert(shot.pixel(x, y));
    QVERIFY(colours.size() > 3);
    qInfo("screenshot saved to %s", qPrintable(file));
}

QTEST_MAIN(ServersPageTest)
#include "tst_serverspage.moc"
