// The Channel List and Favorite Channels pages and the Import dialog, driven as a user drives
// them: filters change what the view shows, rows join channels and become favourites, and an
// import fills the server tree and the You page or says it found nothing. The server is played by
// the test on loopback, so every line the pages send can be read back.
#include "app/Client.h"
#include "chat/Identity.h"
#include "irc/NotifyList.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/FakeServer.h"
#include "tools/ChannelList.h"
#include "tools/Favourites.h"
#include "tools/ServerTree.h"
#include "ui/ChannelListPage.h"
#include "ui/FavouritesPage.h"
#include "ui/ImportDialog.h"
#include "ui/ServersPage.h"
#include "ui/YouPage.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

// Upper bound in milliseconds for each QTRY wait on the loopback server; the macros return as soon
// as their condition holds, so the bound only decides how long a failing step takes.
constexpr int waitMs = 10000;

// The LIST the fake server answers: name, users, topic.
const QByteArray listReply = ":fake.server 321 Halyx Channel :Users  Name\r\n"
                             ":fake.server 322 Halyx #alpha 3 :hello there\r\n"
                             ":fake.server 322 Halyx #beta 5 :\x02Qt\x02 world\r\n"
                             ":fake.server 322 Halyx #gamma 10 :bible study\r\n"
                             ":fake.server 322 Halyx #delta 11 :Qt only\r\n"
                             ":fake.server 322 Halyx #epsilon 4 :quiet\r\n"
                             ":fake.server 322 Halyx # 7 :a name of one character\r\n"
                             ":fake.server 323 Halyx :End of /LIST\r\n";

// Reads the name column of every row of the model the view displays, top to bottom, so the result
// follows whatever filtering and sorting that model applies.
QStringList shownChannels(QTreeView *view)
{
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        names << view->model()->index(row, ChannelList::NameColumn).data().toString();
    return names;
}

// Creates any missing parent folders first, so nested paths such as .config/hexchat can be written
// into an empty temporary home.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A user's double click: the press that selects the row, then the double click on it.
void doubleClick(QAbstractItemView *view, const QModelIndex &index)
{
    // Both clicks land on the centre of the row's rectangle in viewport coordinates, which is
    // where the view maps them back to the same index.
    const QPoint centre = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
}

// Gives an empty array when the file cannot be opened and otherwise the SHA-1 of its whole
// content; the result is only compared with an earlier one to tell whether the file changed.
QByteArray hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

} // namespace

// The fixture, fake server and channel list page are built once in initTestCase and shared by the
// first three tests, so the list received there is what every filter row works on, and the page's
// filter settings carry over from one test to the next.
class PublicChatPagesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClientFixture> fixture;
    // Loopback server that the client logs into; the tests read back what the client sent through
    // clientSent and received.
    std::unique_ptr<FakeServer> server;
    // Its filter widgets keep whatever the last test set, so each test sets the ones it relies on
    // before re-filtering.
    std::unique_ptr<ChannelListPage> listPage;

    Client &client() { return fixture->client(); }

private Q_SLOTS:
    void initTestCase();
    void filtersDriveTheView_data();
    void filtersDriveTheView();
    void joinAndKeepFromTheList();
    void favouritesJoinAddRemoveAndInvite();
    void importFillsTreeAndYouPage();
    void importFromAnEmptyFolderFindsNothing();
    void publicNetworksNeedNoFolder();
};

// The server must listen before the fixture is pointed at its port, and the login must finish
// before the page is built, because the test expects Get Channel List to be enabled right away.
void PublicChatPagesTest::initTestCase()
{
    server = std::make_unique<FakeServer>();
    QVERIFY(server->listen());
    fixture = std::make_unique<ClientFixture>();
    fixture->setServer(QStringLiteral("127.0.0.1"), QString::number(server->port()));
    fixture->start();
    QVERIFY(server->acceptAndLogIn(*fixture));
    QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::LoggedIn, waitMs);

    listPage = std::make_unique<ChannelListPage>(client());
    listPage->show();
    QToolButton *get = listPage->button(QStringLiteral("Get Channel List"));
    QVERIFY(get->isEnabled());
    // The widest filter first: every user count the page allows.
    listPage->minimumUsers()->setValue(1);
    listPage->maximumUsers()->setValue(5000);
    QTest::mouseClick(get, Qt::LeftButton);
    // The reply is sent only after LIST has arrived, so the client is already waiting for it.
    QTRY_VERIFY_WITH_TIMEOUT(server->clientSent("LIST"), waitMs);
    server->send(listReply);
    // All six 322 rows are counted as received, including the one named "#", yet the view below
    // shows five, so that row stays out even with the widest user range; the status line's "5 of
    // 6" says the same.
    QTRY_VERIFY_WITH_TIMEOUT(!client().channelList().isBusy() && client().channelList().received() == 6, waitMs);
    // The view is in name order: #gamma is third in the reply but last here.
    QCOMPARE(shownChannels(listPage->list()), (QStringList{"#alpha", "#beta", "#delta", "#epsilon", "#gamma"}));
    QVERIFY(fixture->status().contains(QStringLiteral("Channel List Ready (5 of 6 Channels shown).")));
    QVERIFY(listPage->button(QStringLiteral("Re-Filter Channel List"))->isEnabled());
}

void PublicChatPagesTest::filtersDriveTheView_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("keywordOn");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<bool>("adult");
    QTest::addColumn<QStringList>("shown");

    // Both ends of the range are kept: with 4 to 10, #epsilon (4) and #gamma (10) stay, while
    // #alpha (3) and #delta (11) go.
    QTest::newRow("range ends included") << 4 << 10 << false << QString() << false << QStringList{"#beta", "#epsilon", "#gamma"};
    // "Qt" occurs only in the topics of #beta and #delta.
    QTest::newRow("keyword case counts") << 1 << 5000 << true << QStringLiteral("Qt") << false << QStringList{"#beta", "#delta"};
    // The same word in lower case matches no topic, so the keyword match is case-sensitive.
    QTest::newRow("keyword in lower case") << 1 << 5000 << true << QStringLiteral("qt") << false << QStringList{};
    QTest::newRow("keyword box off ignores the text") << 1 << 5000 << false << QStringLiteral("Qt") << false
                                                      << QStringList{"#alpha", "#beta", "#delta", "#epsilon", "#gamma"};
    // Only #gamma's topic is hidden by the adult filter; the other four topics pass it.
    QTest::newRow("adult words hide a topic") << 1 << 5000 << false << QString() << true
                                              << QStringList{"#alpha", "#beta", "#delta", "#epsilon"};
    // The range 5 to 11 keeps #beta, #gamma and #delta; the keyword then drops #gamma, which the
    // adult filter would drop as well.
    QTest::newRow("all together") << 5 << 11 << true << QStringLiteral("Qt") << true << QStringList{"#beta", "#delta"};
    // No channel has 12 or more users (#delta has the most, 11), so the view is empty and the
    // status reads "0 of 6".
    QTest::newRow("nothing in range") << 12 << 5000 << false << QString() << false << QStringList{};
}

// Every filter control is set on each row. The adult button is checkable and is clicked only when
// its state differs from the row's, so a row never depends on where the previous row left it.
void PublicChatPagesTest::filtersDriveTheView()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(bool, keywordOn);
    QFETCH(QString, keyword);
    QFETCH(bool, adult);
    QFETCH(QStringList, shown);

    // Everything the client has sent so far; only the bytes after this length are searched for a
    // new LIST.
    const QByteArray sentBefore = server->received();
    listPage->minimumUsers()->setValue(minimum);
    listPage->maximumUsers()->setValue(maximum);
    listPage->keywordBox()->setChecked(keywordOn);
    listPage->keywordField()->setText(keyword);
    QToolButton *adultButton = listPage->button(QStringLiteral("Remove Adult Themes"));
    if (adultButton->isChecked() != adult)
        QTest::mouseClick(adultButton, Qt::LeftButton);
    QTest::mouseClick(listPage->button(QStringLiteral("Re-Filter Channel List")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!client().channelList().isBusy(), waitMs);

    QCOMPARE(shownChannels(listPage->list()), shown);
    QVERIFY(fixture->status().constLast().startsWith(QStringLiteral("Channel List Ready (%1 of 6").arg(shown.size())));
    // Re-filtering works on what was received: nothing more was asked of the server.
    QVERIFY(server->roundTrip("refiltered"));
    // The mid() skips what was sent before this row, including the LIST from initTestCase.
    QVERIFY(!server->received().mid(sentBefore.size()).contains("LIST"));
}

// The last data row, "nothing in range", leaves the minimum at 12 and an empty view, so the widest
// filter is set again before any row is picked.
void PublicChatPagesTest::joinAndKeepFromTheList()
{
    listPage->minimumUsers()->setValue(1);
    listPage->maximumUsers()->setValue(5000);
    listPage->keywordBox()->setChecked(false);
    if (listPage->button(QStringLiteral("Remove Adult Themes"))->isChecked())
        QTest::mouseClick(listPage->button(QStringLiteral("Remove Adult Themes")), Qt::LeftButton);
    QTest::mouseClick(listPage->button(QStringLiteral("Re-Filter Channel List")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!client().channelList().isBusy(), waitMs);

    // Sorting by users puts the fullest channel last.
    listPage->list()->sortByColumn(ChannelList::UsersColumn, Qt::AscendingOrder);
    QCOMPARE(shownChannels(listPage->list()), (QStringList{"#alpha", "#epsilon", "#beta", "#gamma", "#delta"}));
    QTreeView *view = listPage->list();
    // The topic shows without its codes as text; the codes stay for drawing.
    const QModelIndex betaTopic = view->model()->index(2, ChannelList::TopicColumn);
    QCOMPARE(betaTopic.data().toString(), QStringLiteral("Qt world"));

    // Making the row current is enough for Join Selected Channel to act on it.
    view->setCurrentIndex(view->model()->index(2, 0));
    QTest::mouseClick(listPage->button(QStringLiteral("Join Selected Channel")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(server->clientSent("JOIN #beta"), waitMs);

    // Row 4 is #delta; the double click alone sends the JOIN, without the button.
    doubleClick(view, view->model()->index(4, 0));
    QTRY_VERIFY_WITH_TIMEOUT(server->clientSent("JOIN #delta"), waitMs);

    view->setCurrentIndex(view->model()->index(0, 0));
    // Row 0 is #alpha after the sort; it is appended to the end of the shared favourites list,
    // which the next test clears.
    QTest::mouseClick(listPage->button(QStringLiteral("Add Selected Channel to Favorite Channels List")), Qt::LeftButton);
    QCOMPARE(client().favourites().stringList().constLast(), QStringLiteral("#alpha"));

    // The short list hides the users and topics.
    QTest::mouseClick(listPage->button(QStringLiteral("Short List")), Qt::LeftButton);
    QVERIFY(view->isColumnHidden(ChannelList::TopicColumn));
    // A second click shows the topics again, so Short List toggles.
    QTest::mouseClick(listPage->button(QStringLiteral("Short List")), Qt::LeftButton);
    QVERIFY(!view->isColumnHidden(ChannelList::TopicColumn));
}

void PublicChatPagesTest::favouritesJoinAddRemoveAndInvite()
{
    // Cleared first, because joinAndKeepFromTheList added #alpha to this same client's favourites.
    client().favourites().setStringList({});
    FavouritesPage page(client());
    page.show();
    Favourites &favourites = client().favourites();

    // The spaces are trimmed and "#" is put in front, and the description is joined with "  -  ",
    // giving "#linux  -  penguins"; "#plain" has no description and is stored bare.
    page.field(QStringLiteral("Channel Name"))->setText(QStringLiteral(" linux "));
    page.field(QStringLiteral("Description"))->setText(QStringLiteral("penguins"));
    page.field(QStringLiteral("Password"))->setText(QStringLiteral("secretkey"));
    QTest::mouseClick(page.button(QStringLiteral("Add to Favorites")), Qt::LeftButton);
    page.field(QStringLiteral("Channel Name"))->setText(QStringLiteral("#plain"));
    page.field(QStringLiteral("Description"))->clear();
    QTest::mouseClick(page.button(QStringLiteral("Add to Favorites")), Qt::LeftButton);
    // The password is never stored.
    QCOMPARE(favourites.stringList(), (QStringList{"#linux  -  penguins", "#plain"}));

    // A double click on an entry with a description joins only its channel.
    QListView *list = page.list();
    // Entry 0 is "#linux  -  penguins", yet the JOIN carries only "#linux".
    doubleClick(list, favourites.index(0));
    QTRY_VERIFY_WITH_TIMEOUT(server->clientSent("JOIN #linux"), waitMs);

    // Both entries are selected; only #plain is awaited because the JOIN for #linux has already
    // been seen.
    list->selectAll();
    QTest::mouseClick(page.button(QStringLiteral("Join Selected Channels")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(server->clientSent("JOIN #plain"), waitMs);

    // Join by name with a key: "#" in front, the key as the second parameter.
    page.field(QStringLiteral("Channel Name"))->setText(QStringLiteral("keyed"));
    page.field(QStringLiteral("Password"))->setText(QStringLiteral("sesame"));
    QTest::mouseClick(page.button(QStringLiteral("Join")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(server->clientSent("JOIN #keyed sesame"), waitMs);

    // Invite needs both fields.
    page.field(QStringLiteral("Channel"))->setText(QStringLiteral("#linux"));
    // This first click has no nickname to invite; the count of one INVITE below shows that it sent
    // nothing.
    QTest::mouseClick(page.button(QStringLiteral("Invite")), Qt::LeftButton);
    page.field(QStringLiteral("Nickname"))->setText(QStringLiteral("tux"));
    QTest::mouseClick(page.button(QStringLiteral("Invite")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(server->clientSent("INVITE tux #linux"), waitMs);
    QCOMPARE(server->received().count("INVITE "), 1);

    // The selection made by selectAll is cleared, so only entry 0, "#linux  -  penguins", is
    // removed.
    list->clearSelection();
    list->selectionModel()->select(favourites.index(0), QItemSelectionModel::Select);
    QTest::mouseClick(page.button(QStringLiteral("Remove Selected Channels from List")), Qt::LeftButton);
    QCOMPARE(favourites.stringList(), QStringList{"#plain"});

    // The box is set to the opposite of the current setting, so the check proves it writes through
    // to the settings whichever value it started with.
    page.joinOnInviteBox()->setChecked(!client().settings().joinOnInvite);
    QCOMPARE(client().settings().joinOnInvite, page.joinOnInviteBox()->isChecked());
}

void PublicChatPagesTest::importFillsTreeAndYouPage()
{
    // A separate fixture with no server, so the import leaves the shared, logged-in client alone.
    ClientFixture local;
    local.start();
    Client &importing = local.client();
    QTemporaryDir home;
    writeFile(home.path() + QStringLiteral("/.config/hexchat/servlist.conf"),
              "v=2.16.1\n\nN=Libera.Chat\nI=hexfan\ni=hexfan_\nR=Hex Fan\nJ=#hexchat,#linux\n"
              "S=irc.libera.chat/+6697\nS=irc.eu.libera.chat\n\nN=Local\nS=127.0.0.1/6667\n");
    // The ident shown on the You page comes from this file, not from servlist.conf.
    writeFile(home.path() + QStringLiteral("/.config/hexchat/hexchat.conf"), "irc_user_name = hexident\n");
    const QString settingsPath = local.folder().settingsFile();
    const QByteArray settingsBefore = hashOf(settingsPath);
    // The new branch is expected after the existing top-level rows, at this index.
    const int topLevelBefore = importing.serverTree().rowCount(importing.serverTree().rootIndex());

    ServersPage servers(importing);
    // The dialog searches this temporary home rather than the real one.
    servers.setHomeFolder(home.path());
    YouPage you(importing);
    servers.show();
    QTest::mouseClick(servers.importButton(), Qt::LeftButton);
    ImportDialog *dialog = servers.importDialog();
    QVERIFY(dialog && dialog->isVisible());
    // The dialog is not modal, so the test goes on while it stays open.
    QVERIFY(!dialog->isModal());
    // The client found in its usual folder is offered first, with that folder.
    QCOMPARE(dialog->sourceList()->currentItem()->text(), QStringLiteral("HexChat"));
    QCOMPARE(dialog->folderField()->text(), home.path() + QStringLiteral("/.config/hexchat"));
    // The source list holds 15 entries here; publicNetworksNeedNoFolder picks one of them by name.
    QCOMPARE(dialog->sourceList()->count(), 15);

    QTest::mouseClick(dialog->importButton(), Qt::LeftButton);
    QCOMPARE(dialog->resultLabel()->text(), ImportDialog::successText());
    // After a success the import button stays disabled until another source is chosen, as the
    // second import below shows.
    QVERIFY(!dialog->importButton()->isEnabled());
    QCOMPARE(dialog->progressBar()->value(), dialog->progressBar()->maximum());

    // The server tree: the "Imported" node, a group per network; the fixture's own local server
    // (127.0.0.1 on 6667) is not added a second time, so its network has no group.
    ServerTree &tree = importing.serverTree();
    const QModelIndex root = tree.rootIndex();
    QCOMPARE(tree.rowCount(root), topLevelBefore + 1);
    const QModelIndex branch = tree.index(topLevelBefore, 0, root);
    QCOMPARE(branch.data().toString(), QStringLiteral("Imported HexChat"));
    // One group only: the Local network's single server duplicates the fixture's own, so that
    // network adds nothing.
    QCOMPARE(tree.rowCount(branch), 1);
    const QModelIndex group = tree.index(0, 0, branch);
    QCOMPARE(group.data().toString(), QStringLiteral("Libera.Chat"));
    QCOMPARE(tree.rowCount(group), 2);
    // The servers keep the order of the S= lines.
    QCOMPARE(tree.serverAt(tree.index(0, 0, group))->host, QStringLiteral("irc.libera.chat"));
    QCOMPARE(tree.serverAt(tree.index(0, 0, group))->ports, QStringLiteral("6697"));
    // The page shows the new branch.
    QCOMPARE(servers.treeView()->currentIndex(), QModelIndex(branch));
    QVERIFY(servers.treeView()->isExpanded(branch));

    // The You page, the nicknames and the favourites.
    QCOMPARE(you.findChild<QLineEdit *>(QStringLiteral("name"))->text(), QStringLiteral("Hex Fan"));
    QCOMPARE(you.findChild<QLineEdit *>(QStringLiteral("ident"))->text(), QStringLiteral("hexident"));
    // I= and i= become the nicknames in that order, and the first becomes the current one.
    QCOMPARE(importing.identity().nicknames(), (QStringList{"hexfan", "hexfan_"}));
    QCOMPARE(importing.identity().currentNickname(), QStringLiteral("hexfan"));
    QCOMPARE(you.nicknameList()->count(), 2);
    // The channels from J= end up among the favourites.
    QVERIFY(importing.favourites().stringList().contains(QStringLiteral("#hexchat")));

    // halyx.ini waits for the shutdown like every other setting.
    QCOMPARE(hashOf(settingsPath), settingsBefore);

    // The same import again adds no server twice.
    dialog->sourceList()->setCurrentRow(1);
    dialog->sourceList()->setCurrentRow(0);
    QVERIFY(dialog->importButton()->isEnabled());
    QTest::mouseClick(dialog->importButton(), Qt::LeftButton);
    QCOMPARE(dialog->resultLabel()->text(), ImportDialog::successText());
    // Still one new top-level row: the second import adds no second branch.
    QCOMPARE(tree.rowCount(root), topLevelBefore + 1);

    // The settings are written only at shutdown, after which they hold the imported real name.
    QVERIFY(importing.shutDown());
    const QByteArray saved = local.folder().readSettings();
    QVERIFY2(saved.contains("Hex Fan"), saved.constData());
    // The saved tree has one tab before the branch and two before the group, each line ending in
    // CRLF.
    QVERIFY(local.folder().readFile(ServerTree::fileName()).contains("\tImported HexChat\r\n\t\tLibera.Chat\r\n"));
}

void PublicChatPagesTest::importFromAnEmptyFolderFindsNothing()
{
    // A fresh fixture with an empty home, so no installed client is found.
    ClientFixture local;
    local.start();
    QTemporaryDir home;
    QTemporaryDir empty;
    ServersPage servers(local.client());
    servers.setHomeFolder(home.path());
    QTest::mouseClick(servers.importButton(), Qt::LeftButton);
    ImportDialog *dialog = servers.importDialog();
    // Nothing installed under this home: the list starts with the first of the older clients.
    QCOMPARE(dialog->sourceList()->currentItem()->text(), QStringLiteral("Mirc 5.02"));
    // With no client found, the folder field falls back to the home path itself.
    QCOMPARE(dialog->folderField()->text(), home.path());
    // Snapshots that prove a failed import changes neither the server tree nor the notify list.
    const QByteArray treeBefore = local.client().serverTree().serialize();
    const QStringList notifyBefore = local.client().notifyList().nicknames();

    dialog->folderField()->setText(empty.path());
    QTest::mouseClick(dialog->importButton(), Qt::LeftButton);
    QCOMPARE(dialog->resultLabel()->text(), ImportDialog::failureText());
    // After a failure the progress bar is back at 0 and the import button stays enabled, so
    // another folder can be tried at once.
    QCOMPARE(dialog->progressBar()->value(), 0);
    QVERIFY(dialog->importButton()->isEnabled());
    QCOMPARE(local.client().serverTree().serialize(), treeBefore);
    QCOMPARE(local.client().notifyList().nicknames(), notifyBefore);

    // The right folder then works: mIRC's notify list, nickname and servers.
    writeFile(empty.path() + QStringLiteral("/mirc.ini"),
              "[mirc]\r\nuser=Mirc User\r\nnick=oldtimer\r\n[NOTIFY]\r\nn0=pal NOTE from school\r\n");
    writeFile(empty.path() + QStringLiteral("/servers.ini"), "[Servers]\r\nn0=EFnet: US serverSERVER:irc.efnet.org:6667GROUP:01\r\n");
    // The same dialog imports again without being reopened, because the failure left the button
    // enabled.
    QTest::mouseClick(dialog->importButton(), Qt::LeftButton);
    QCOMPARE(dialog->resultLabel()->text(), ImportDialog::successText());
    QVERIFY(local.client().notifyList().nicknames().contains(QStringLiteral("pal")));
    QCOMPARE(local.client().identity().currentNickname(), QStringLiteral("oldtimer"));
}

void PublicChatPagesTest::publicNetworksNeedNoFolder()
{
    ClientFixture local;
    local.start();
    QTemporaryDir home;
    // The dialog is built directly with a home path, without a ServersPage.
    ImportDialog dialog(local.client(), home.path());
    // Exactly one entry carries this name.
    const QList<QListWidgetItem *> found = dialog.sourceList()->findItems(QStringLiteral("Public Networks"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    dialog.sourceList()->setCurrentItem(found.first());
    // This source reads no folder, so the folder field and its chooser are disabled.
    QVERIFY(!dialog.folderField()->isEnabled());
    QVERIFY(!dialog.chooseButton()->isEnabled());
    QSignalSpy imported(&dialog, &ImportDialog::imported);
    // runImport starts the import without a click on the button.
    dialog.runImport();
    QCOMPARE(dialog.resultLabel()->text(), ImportDialog::successText());
    QCOMPARE(imported.size(), 1);
    // The first argument of the imported signal is the name of the new branch.
    QCOMPARE(imported.first().first().toString(), QStringLiteral("Imported Public Networks"));
    // Going back to a source that reads a folder enables the folder again.
    dialog.sourceList()->setCurrentRow(0);
    QVERIFY(dialog.folderField()->isEnabled());
}

QTEST_MAIN(PublicChatPagesTest)
#include "tst_publicchatpages.moc"
