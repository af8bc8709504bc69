/*
 * Tests for ServerTree, the item model behind the server list, and for how Client loads and saves
 * it. Most tests load sample, a tab-indented outline with a root line followed by folders, servers
 * and their HOST, PORT and COMMAND lines. They then reach nodes through at(), which walks child
 * rows down from the root. QtTest runs every slot on the same object, so each test that uses the
 * shared tree member first loads it afresh. The tests cover node kinds, edit rules, button states,
 * moves, deletes and the absolute-index bookmark. Through Client, they check that the file, the
 * recent servers and the bookmark survive a shutdown and restart.
 */
#include "app/Client.h"
#include "support/ScriptedPrompts.h"
#include "tools/RecentServers.h"
#include "support/TempProgramFolder.h"
#include "tools/ServerTree.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace halyx;
using namespace halyx::test;

namespace {

// Direct, the root's first row, has HOST and PORT lines. Networks > Europe > Paris nests a second
// server three levels down with three ports, and Empty has no children. Every line ends in CRLF,
// which serialize is expected to reproduce exactly.
const QByteArray sample = "SERVER LIST\r\n"
                          "\tDirect\r\n"
                          "\t\tHOST: irc.direct.example\r\n"
                          "\t\tPORT: 6667\r\n"
                          "\tNetworks\r\n"
                          "\t\tEurope\r\n"
                          "\t\t\tParis\r\n"
                          "\t\t\t\tHOST: paris.example\r\n"
                          "\t\t\t\tPORT: 6667,6668,6669\r\n"
                          "\t\tEmpty\r\n";

using Kind = ServerNodeKind;

} // namespace

class ServerTreeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTripsItsOwnFileByteForByte();
    void kindsFollowFromStructure();
    void linesOfTabsAloneAreNoNodes();
    void missingFileGivesABlankList();
    void readsServerEntries();
    void editRules_data();
    void editRules();
    void addsFoldersAndServers();
    void foldersNestAtMostFourDeep();
    void buttonStates();
    void movesUpAndDown();
    void deleteAsksOnlyForNodesWithChildren();
    void dropOntoOwnDescendantIsRefused();
    void dropMovesTheNodeToTheEnd();
    void bookmarkIsTheAbsoluteIndex();
    void bookmarkFollowsTheSelectedServer();
    void passesTheModelTester();
    void connectCommandsLiveWithTheirServer();
    void clientWithoutAServerListSaysSoOnceTheWindowIsThere();
    void clientKeepsTreeRecentServersAndBookmark();

private:
    ServerTree tree;
    // Turns a row path into an index. For example, {1, 0, 0} is root row 1 (Networks), then row 0
    // (Europe), then row 0 (Paris). An empty path returns the root node itself.
    QModelIndex at(std::initializer_list<int> rows) const
    {
        QModelIndex index = tree.rootIndex();
        for (int row : rows)
            index = tree.index(row, 0, index);
        return index;
    }
};

void ServerTreeTest::roundTripsItsOwnFileByteForByte()
{
    TempProgramFolder folder;
    folder.writeFile(ServerTree::fileName(), sample);
    QVERIFY(tree.load(folder.path() + ServerTree::fileName()));
    QCOMPARE(tree.serialize(), sample);
    QVERIFY(tree.save(folder.path() + QStringLiteral("copy.txt")));
    QCOMPARE(folder.readFile(QStringLiteral("copy.txt")), sample);

    // Non-ASCII names survive too, and an LF-only file reads the same.
    QByteArray unix = sample;
    // The text is turned into LF-only lines and given a UTF-8 é. Serializing must bring back the
    // CRLF endings while keeping the é bytes.
    unix.replace("\r\n", "\n").replace("Europe", "Europ\xc3\xa9");
    tree.loadText(unix);
    QCOMPARE(tree.serialize(), QByteArray(sample).replace("Europe", "Europ\xc3\xa9"));
}

void ServerTreeTest::linesOfTabsAloneAreNoNodes()
{
    // Taken as a node with no text, the first line would be saved as an empty line, and the
    // next load would make "Net" the root and its servers folders of their own.
    tree.loadText("\t\t\r\nSERVER LIST\r\n\tNet\r\n\t\tServer\r\n\t\t\tHOST: h\r\n\t\t\tPORT: 1\r\n\t\r\n");
    // The leading tabs-only line and the trailing "\t" line disappear. Every other line keeps its
    // depth, so saving and reloading gives the same bytes.
    const QByteArray saved = tree.serialize();
    QCOMPARE(saved, QByteArray("SERVER LIST\r\n\tNet\r\n\t\tServer\r\n\t\t\tHOST: h\r\n\t\t\tPORT: 1\r\n"));
    tree.loadText(saved);
    QCOMPARE(tree.serialize(), saved);
}

void ServerTreeTest::kindsFollowFromStructure()
{
    tree.loadText(sample);
    QCOMPARE(tree.kind(tree.rootIndex()), Kind::Root);
    // Direct sits one level below the root and Paris three levels below, yet both count as
    // servers, while Networks and Europe are folders.
    QCOMPARE(tree.kind(at({0})), Kind::Server); // a server directly under the root
    QCOMPARE(tree.kind(at({0, 0})), Kind::HostLine);
    QCOMPARE(tree.kind(at({0, 1})), Kind::PortLine);
    QCOMPARE(tree.kind(at({1})), Kind::Folder);
    QCOMPARE(tree.kind(at({1, 0, 0})), Kind::Server);
    // Empty shows the empty-folder picture. Networks switches from closed to open only after
    // setExpanded.
    QCOMPARE(tree.picture(at({1, 1})), ServerTree::Picture::EmptyFolder);
    QCOMPARE(tree.picture(at({1})), ServerTree::Picture::ClosedFolder);
    tree.setExpanded(at({1}), true);
    QCOMPARE(tree.picture(at({1})), ServerTree::Picture::OpenFolder);
}

void ServerTreeTest::missingFileGivesABlankList()
{
    TempProgramFolder folder;
    // load returns false for a missing file but still leaves a tree with the single root row.
    QVERIFY(!tree.load(folder.path() + ServerTree::fileName()));
    QCOMPARE(tree.rowCount(), 1);
    QCOMPARE(tree.data(tree.rootIndex()).toString(), ServerTree::rootText());
    // On the blank list, restoreSelection yields a new folder that is selected. Serializing then
    // shows it as one tab-indented line under the root.
    tree.restoreSelection(1);
    // The blank list gets a first folder, selected for naming.
    QCOMPARE(tree.data(tree.selected()).toString(), ServerTree::newFolderText());
    QCOMPARE(tree.serialize(), QByteArray("SERVER LIST\r\n\t>> NEW FOLDER <<\r\n"));
}

void ServerTreeTest::readsServerEntries()
{
    tree.loadText(sample);
    // The description joins the parent's text and the server's text with " - ". Direct's parent is
    // the root, which gives "SERVER LIST - Direct".
    const auto paris = tree.serverAt(at({1, 0, 0}));
    QVERIFY(paris);
    QCOMPARE(paris->description, QStringLiteral("Europe - Paris"));
    QCOMPARE(paris->host, QStringLiteral("paris.example"));
    QCOMPARE(paris->ports, QStringLiteral("6667,6668,6669"));
    QCOMPARE(tree.serverAt(at({0}))->description, QStringLiteral("SERVER LIST - Direct"));
    QVERIFY(!tree.serverAt(at({1})));       // a folder
    QVERIFY(!tree.serverAt(at({0, 0})));    // a data line
}

void ServerTreeTest::editRules_data()
{
    QTest::addColumn<QList<int>>("node");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Paths into sample: {0,0} is Direct's HOST line, {0,1} its PORT line and {1} the Networks
    // folder.
    const QList<int> host{0, 0}, port{0, 1}, folder{1};
    // Each row pairs what setData receives with what data returns afterwards. Labels come back as
    // "LABEL: value" and trimmed. A value without the line's own label, or with another line's
    // label, keeps the old text, and a blank folder name is ignored.
    QTest::newRow("port without the blank") << port << QStringLiteral("PORT:6667") << QStringLiteral("PORT: 6667");
    QTest::newRow("host trimmed") << host << QStringLiteral("  HOST: irc.new  ") << QStringLiteral("HOST: irc.new");
    QTest::newRow("host without its label keeps the old text")
        << host << QStringLiteral("irc.new") << QStringLiteral("HOST: irc.direct.example");
    QTest::newRow("port label on a host line is refused")
        << host << QStringLiteral("PORT: 1") << QStringLiteral("HOST: irc.direct.example");
    QTest::newRow("folder renamed") << folder << QStringLiteral(" Nets ") << QStringLiteral("Nets");
    QTest::newRow("empty folder name keeps the old") << folder << QStringLiteral("   ") << QStringLiteral("Networks");
}

void ServerTreeTest::editRules()
{
    QFETCH(QList<int>, node);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    tree.loadText(sample);
    QModelIndex index = tree.rootIndex();
    for (int row : node)
        index = tree.index(row, 0, index);
    tree.setData(index, typed);
    QCOMPARE(tree.data(index).toString(), stored);
}

void ServerTreeTest::addsFoldersAndServers()
{
    tree.loadText(sample);
    // addServer on a folder inserts the new server at row 0 with empty HOST and PORT children, and
    // opens the folder.
    const QModelIndex server = tree.addServer(at({1}));
    QVERIFY(server.isValid());
    QCOMPARE(server.row(), 0); // the first child
    QCOMPARE(tree.data(server).toString(), ServerTree::newServerText());
    QCOMPARE(tree.kind(tree.index(0, 0, server)), Kind::HostLine);
    QCOMPARE(tree.data(tree.index(1, 0, server)).toString(), QStringLiteral("PORT: "));
    QCOMPARE(tree.picture(at({1})), ServerTree::Picture::OpenFolder);
    // Not under a server or a data line.
    QVERIFY(!tree.addServer(server).isValid());
    QVERIFY(!tree.addFolder(tree.index(0, 0, server)).isValid());
    QCOMPARE(tree.data(tree.addFolder(tree.rootIndex())).toString(), ServerTree::newFolderText());
}

void ServerTreeTest::foldersNestAtMostFourDeep()
{
    tree.loadText("SERVER LIST\r\n");
    QModelIndex node = tree.rootIndex();
    int made = 0;
    // Keeps adding a folder inside the newest one until addFolder refuses. Four succeed, and the
    // deepest folder ends up at level 4.
    while (true) {
        const QModelIndex folder = tree.addFolder(node);
        if (!folder.isValid())
            break;
        node = folder;
        ++made;
    }
    QCOMPARE(made, 4);
    QCOMPARE(tree.level(node), 4);
}

void ServerTreeTest::buttonStates()
{
    tree.loadText(sample);
    // Each expected set turns on only its listed flags; all others stay false from default
    // construction. The root allows adding and editing, but no remove or move.
    ServerTreeActions root;
    root.addFolder = root.addServer = root.edit = true;
    QCOMPARE(tree.actionsFor(tree.rootIndex()), root);

    ServerTreeActions dataLine;
    // A PORT line can be edited and can add a command, but cannot be removed or moved.
    dataLine.edit = dataLine.addCommand = true;
    QCOMPARE(tree.actionsFor(at({0, 1})), dataLine);

    ServerTreeActions firstServer; // first of two children: only Down
    firstServer.edit = firstServer.remove = firstServer.moveDown = firstServer.addCommand = true;
    QCOMPARE(tree.actionsFor(at({0})), firstServer);

    ServerTreeActions lastFolder; // last child: only Up
    lastFolder.addFolder = lastFolder.addServer = lastFolder.edit = lastFolder.remove = lastFolder.moveUp = true;
    QCOMPARE(tree.actionsFor(at({1})), lastFolder);

    ServerTreeActions onlyChild; // Paris is Europe's only child
    onlyChild.edit = onlyChild.remove = onlyChild.addCommand = true;
    QCOMPARE(tree.actionsFor(at({1, 0, 0})), onlyChild);

    // An invalid index enables no action.
    QCOMPARE(tree.actionsFor(QModelIndex()), ServerTreeActions{});
}

void ServerTreeTest::movesUpAndDown()
{
    tree.loadText(sample);
    // moveDown returns the node's new index. Moving it back up restores the file byte for byte.
    const QModelIndex moved = tree.moveDown(at({0}));
    QCOMPARE(moved.row(), 1);
    QCOMPARE(tree.data(moved).toString(), QStringLiteral("Direct"));
    QCOMPARE(tree.data(at({0})).toString(), QStringLiteral("Networks"));
    const QModelIndex back = tree.moveUp(moved);
    QCOMPARE(back.row(), 0);
    QCOMPARE(tree.serialize(), sample);
}

void ServerTreeTest::deleteAsksOnlyForNodesWithChildren()
{
    tree.loadText(sample);
    ScriptedPrompts prompts;
    // With no answer queued, a question is declined, as the kept server below shows. An empty
    // folder is removed without any question.
    tree.remove(at({1, 1}), prompts); // an empty folder: no question
    QVERIFY(prompts.questions.isEmpty());
    QCOMPARE(tree.rowCount(at({1})), 1);

    // The server has HOST and PORT children, so removing it asks first. Declining leaves Europe's
    // row count at 1.
    tree.remove(at({1, 0, 0}), prompts); // a server: always asked; No keeps it
    QCOMPARE(prompts.questions, QStringList{QStringLiteral("Delete this Server?")});
    QCOMPARE(tree.rowCount(at({1, 0})), 1);

    prompts.answerNext(true);
    tree.remove(at({1}), prompts); // a folder with contents
    QCOMPARE(prompts.questions.last(), QStringLiteral("Delete this Folder and its contents?"));
    // Once Networks is gone only Direct remains, and deleting it leaves just the root line.
    QCOMPARE(tree.rowCount(tree.rootIndex()), 1);

    prompts.answerNext(true);
    tree.remove(at({0}), prompts);
    QCOMPARE(tree.rowCount(tree.rootIndex()), 0);
    QCOMPARE(tree.serialize(), QByteArray("SERVER LIST\r\n"));
}

void ServerTreeTest::dropOntoOwnDescendantIsRefused()
{
    tree.loadText(sample);
    const QModelIndex networks = at({1});
    const QModelIndex europe = at({1, 0});
    // canMove takes the node first and the drop target second. Refused cases: the node's own
    // child, itself, its current parent, a server as target, a data line as node, and the root as
    // node. A refused move returns an invalid index and leaves the file unchanged.
    QVERIFY(!tree.canMove(networks, europe));        // its own child
    QVERIFY(!tree.canMove(networks, networks));      // itself
    QVERIFY(!tree.canMove(europe, networks));        // its own parent
    QVERIFY(!tree.canMove(at({1, 0, 0}), at({0}))); // onto a server
    QVERIFY(!tree.canMove(at({0, 0}), networks));    // a data line
    QVERIFY(!tree.canMove(tree.rootIndex(), networks));
    QVERIFY(!tree.move(networks, europe).isValid());
    QCOMPARE(tree.serialize(), sample);
}

void ServerTreeTest::dropMovesTheNodeToTheEnd()
{
    tree.loadText(sample);
    // Dropping Direct onto Empty appends it as Empty's last child. Direct and its HOST and PORT
    // lines move two levels deeper, and the target folder shows as open.
    const QModelIndex moved = tree.move(at({0}), at({1, 1}));
    QVERIFY(moved.isValid());
    QCOMPARE(tree.data(moved).toString(), QStringLiteral("Direct"));
    QCOMPARE(tree.kind(moved), Kind::Server);
    QCOMPARE(tree.picture(moved.parent()), ServerTree::Picture::OpenFolder);
    QCOMPARE(tree.serialize(), QByteArray("SERVER LIST\r\n"
                                          "\tNetworks\r\n"
                                          "\t\tEurope\r\n"
                                          "\t\t\tParis\r\n"
                                          "\t\t\t\tHOST: paris.example\r\n"
                                          "\t\t\t\tPORT: 6667,6668,6669\r\n"
                                          "\t\tEmpty\r\n"
                                          "\t\t\tDirect\r\n"
                                          "\t\t\t\tHOST: irc.direct.example\r\n"
                                          "\t\t\t\tPORT: 6667\r\n"));
    // Europe's server moves to the root; Europe is left empty.
    tree.move(at({0, 0, 0}), tree.rootIndex());
    // After Paris moves to the root, Networks is root row 0, and Europe at {0,0} has no children
    // left.
    QCOMPARE(tree.picture(at({0, 0})), ServerTree::Picture::EmptyFolder);
}

void ServerTreeTest::bookmarkIsTheAbsoluteIndex()
{
    tree.loadText(sample);
    // The absolute index counts nodes in file order from the root at 0: Direct 1, its HOST 2, its
    // PORT 3, Networks 4, Europe 5, Paris 6.
    QCOMPARE(tree.absoluteIndex(tree.rootIndex()), 0);
    QCOMPARE(tree.absoluteIndex(at({1, 0, 0})), 6);
    QCOMPARE(tree.atAbsoluteIndex(6), at({1, 0, 0}));
    QVERIFY(!tree.atAbsoluteIndex(99).isValid());

    tree.restoreSelection(6);
    QCOMPARE(tree.selected(), at({1, 0, 0}));
    // changedBookmark stays empty while the restored selection is untouched. After setSelected on
    // Networks it reports 4.
    QVERIFY(!tree.changedBookmark()); // untouched: the stored value stays
    tree.setSelected(at({1}));
    QCOMPARE(tree.changedBookmark(), std::optional<int>(4));
    // An index past the end falls back to the root but is not reported as a change.
    tree.restoreSelection(99); // beyond the list: the root
    QCOMPARE(tree.selected(), tree.rootIndex());
    QVERIFY(!tree.changedBookmark()); // the stored value stays for a list that may grow back
}

void ServerTreeTest::bookmarkFollowsTheSelectedServer()
{
    tree.loadText(sample);
    tree.restoreSelection(6);
    const QPersistentModelIndex paris = tree.selected();
    QCOMPARE(tree.serverAt(paris)->host, QStringLiteral("paris.example"));
    // Nodes added above the untouched selection move it down the list; the bookmark goes along.
    QVERIFY(tree.addServer(tree.rootIndex()).isValid());
    QVERIFY(tree.addFolder(at({2})).isValid()); // under "Networks", above "Europe"
    QCOMPARE(tree.selected(), QModelIndex(paris));
    const std::optional<int> bookmark = tree.changedBookmark();
    QVERIFY(bookmark);
    QCOMPARE(*bookmark, tree.absoluteIndex(paris));
    QCOMPARE(tree.serverAt(tree.atAbsoluteIndex(*bookmark))->host, QStringLiteral("paris.example"));

    // Saved and read back, the bookmark selects the same server again.
    ServerTree reread;
    // A fresh tree read from the saved text gives Paris the same absolute index.
    reread.loadText(tree.serialize());
    reread.restoreSelection(*bookmark);
    QCOMPARE(reread.serverAt(reread.selected())->host, QStringLiteral("paris.example"));
}

void ServerTreeTest::passesTheModelTester()
{
    tree.loadText(sample);
    // The tester checks the model's signals and structure after each change below, and reports any
    // breach as a QtTest failure.
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
    tree.addFolder(at({1}));
    tree.addServer(tree.rootIndex());
    tree.moveDown(at({0}));
    tree.move(at({1}), at({2}));
    ScriptedPrompts prompts;
    prompts.answerNext(true);
    tree.remove(at({0}), prompts);
    tree.setData(at({0}), QStringLiteral("Renamed"));
    tree.loadText(sample);
}

void ServerTreeTest::connectCommandsLiveWithTheirServer()
{
    // COMMAND lines follow PORT under their server. The empty one saves and reads back, but yields
    // no command.
    const QByteArray withCommands = "SERVER LIST\r\n"
                                    "\tHome\r\n"
                                    "\t\tHOST: irc.home.example\r\n"
                                    "\t\tPORT: 6667,6697\r\n"
                                    "\t\tCOMMAND: /join #linux\r\n"
                                    "\t\tCOMMAND: list\r\n"
                                    "\t\tCOMMAND: \r\n";
    tree.loadText(withCommands);
    QCOMPARE(tree.serialize(), withCommands);
    QCOMPARE(tree.kind(at({0})), Kind::Server);
    QCOMPARE(tree.kind(at({0, 1})), Kind::PortLine);
    QCOMPARE(tree.kind(at({0, 2})), Kind::CommandLine);
    const std::optional<ServerEntry> entry = tree.serverAt(at({0}));
    QVERIFY(entry);
    QCOMPARE(entry->ports, QStringLiteral("6667,6697"));
    // Empty command lines run nothing.
    QCOMPARE(entry->commands, (QStringList{"/join #linux", "list"}));
    // The host matches regardless of case, and the port matches any port in the entry's list.
    // Another port or another host yields nothing.
    QCOMPARE(tree.commandsFor(QStringLiteral("IRC.home.example"), 6697), entry->commands);
    QVERIFY(tree.commandsFor(QStringLiteral("irc.home.example"), 7000).isEmpty());
    QVERIFY(tree.commandsFor(QStringLiteral("elsewhere.example"), 6667).isEmpty());

    // Command lines are added from the entry or any of its lines, edited with their label, moved
    // among themselves and deleted without a question.
    QVERIFY(tree.actionsFor(at({0})).addCommand);
    QVERIFY(tree.actionsFor(at({0, 0})).addCommand);
    QVERIFY(!tree.actionsFor(tree.rootIndex()).addCommand);
    ServerTreeActions commandLine;
    commandLine.edit = commandLine.remove = commandLine.addCommand = commandLine.moveDown = true;
    QCOMPARE(tree.actionsFor(at({0, 2})), commandLine);
    // Rows 0 to 4 are HOST, PORT and three commands, so a command added from the PORT line lands
    // at row 5.
    const QModelIndex added = tree.addCommand(at({0, 1}));
    QCOMPARE(added, at({0, 5}));
    QCOMPARE(added.data().toString(), QStringLiteral("COMMAND: "));
    // Text without the COMMAND label is refused and setData returns false. With the label, the
    // blank after the colon is added.
    QVERIFY(!tree.setData(added, QStringLiteral("/mode me +x")));
    QVERIFY(tree.setData(added, QStringLiteral("COMMAND:/msg NickServ identify")));
    QCOMPARE(added.data().toString(), QStringLiteral("COMMAND: /msg NickServ identify"));
    // "list" at row 3 moves above "/join #linux". The empty row 4 still contributes nothing.
    tree.moveUp(at({0, 3}));
    QCOMPARE(tree.serverAt(at({0}))->commands, (QStringList{"list", "/join #linux", "/msg NickServ identify"}));
    ScriptedPrompts prompts;
    // Removes "list" without a question.
    tree.remove(at({0, 2}), prompts);
    QVERIFY(prompts.questions.isEmpty());
    QCOMPARE(tree.serverAt(at({0}))->commands, (QStringList{"/join #linux", "/msg NickServ identify"}));
    // A host line and a port line are never moved or deleted.
    QVERIFY(!tree.actionsFor(at({0, 1})).remove);
    // The first command, now at row 2, cannot move up past the PORT line.
    QVERIFY(!tree.actionsFor(at({0, 2})).moveUp);

    // The saved file reads back the same.
    ServerTree reloaded;
    reloaded.loadText(tree.serialize());
    QCOMPARE(reloaded.serverAt(reloaded.index(0, 0, reloaded.rootIndex()))->commands,
             tree.serverAt(at({0}))->commands);
}

void ServerTreeTest::clientWithoutAServerListSaysSoOnceTheWindowIsThere()
{
    TempProgramFolder folder;
    // The folder holds no server list, so startUp has no file to read.
    Client client(folder.folder());
    client.startUp();
    ScriptedPrompts prompts;
    // The missing-file notice waits until prompts are set, then appears exactly once.
    client.setPrompts(&prompts); // the message waited for the window
    QCOMPARE(prompts.messages, QStringList{ServerTree::blankListNotice()});
    QVERIFY(prompts.messages.constFirst().startsWith(ServerTree::missingFileMessage()));
    QVERIFY(prompts.messages.constFirst().contains(QStringLiteral("\"Import\"")));
    // shutDown writes the blank list with its first folder to the program folder.
    QVERIFY(client.shutDown());
    QCOMPARE(folder.readFile(ServerTree::fileName()), QByteArray("SERVER LIST\r\n\t>> NEW FOLDER <<\r\n"));
}

void ServerTreeTest::clientKeepsTreeRecentServersAndBookmark()
{
    TempProgramFolder folder;
    folder.writeFile(ServerTree::fileName(), sample);
    // The settings give bookmark 6, which is Paris in sample, and one recent entry for Paris on
    // port 6668.
    folder.writeSettings("[servers]\r\nserverlistbookmark=6\r\nrecent0=Europe - Paris\r\nrecenthost0=paris.example\r\n"
                         "recentport0=6668\r\n");
    {
        Client client(folder.folder());
        client.startUp();
        QCOMPARE(client.serverTree().data(client.serverTree().selected()).toString(), QStringLiteral("Paris"));
        QCOMPARE(client.recentServers().at(0).port, QStringLiteral("6668"));
        ServerTree &servers = client.serverTree();
        servers.setData(servers.index(0, 0, servers.rootIndex()), QStringLiteral("Direct one"));
        // Selecting root row 1 (Networks, absolute index 4) changes the bookmark that is saved on
        // shutdown.
        servers.setSelected(servers.index(1, 0, servers.rootIndex()));
        client.recentServers().record({QStringLiteral("SERVER LIST - Direct one"), QStringLiteral("irc.direct.example"),
                                       QStringLiteral("6667")});
        QVERIFY(client.shutDown());
    }
    // Only the renamed line differs from sample in the saved file.
    QCOMPARE(folder.readFile(ServerTree::fileName()), QByteArray(sample).replace("\tDirect\r\n", "\tDirect one\r\n"));
    Client again(folder.folder());
    again.startUp();
    QCOMPARE(again.serverTree().data(again.serverTree().selected()).toString(), QStringLiteral("Networks"));
    // The entry recorded before shutdown comes first, and the one read from settings is second.
    QCOMPARE(again.recentServers().at(0).description, QStringLiteral("SERVER LIST - Direct one"));
    QCOMPARE(again.recentServers().at(1).host, QStringLiteral("paris.example"));
}

QTEST_GUILESS_MAIN(ServerTreeTest)
#include "tst_servertree.moc"
