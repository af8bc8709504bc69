// Importing other clients' settings from small fixture folders, one per source format, and
// adding the servers to the tree without duplicates.
#include "tools/Importer.h"
#include "tools/ServerTree.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace halyx;
using Importer::Source;

namespace {

// Creates any missing parent folders of name before writing. A failing QVERIFY here returns only
// from this helper, so the calling test keeps running.
void write(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(QDir(folder).filePath(name)).path());
    QFile file(QDir(folder).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// SHA-1 of the whole file, used to show that a read leaves the bytes unchanged. An open failure
// gives the hash of empty data.
QByteArray hashOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

} // namespace

class ImporterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsEachSource_data();
    void readsEachSource();
    void missingFilesFindNothing_data();
    void missingFilesFindNothing();
    void foreignFilesAreNeverWritten();
    void treeGetsGroupsAndNoDuplicates();
    void installedClientsAreOfferedFirst();
    void hexChatConnectCommandsComeAlong();
};

void ImporterTest::readsEachSource_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("servers");   // network/description/host/port; ...
    QTest::addColumn<QStringList>("nicks");
    QTest::addColumn<QStringList>("notify");
    QTest::addColumn<QString>("realName");
    QTest::addColumn<QStringList>("favourites");

    // One mirc.ini fixture is shared by two rows. The NOTIFY lines show that a note after the
    // nickname is dropped and an empty value is skipped. The expected list ends at "carol", so
    // "dave", which follows the empty value, is not read.
    const QByteArray mircIni = "[mirc]\r\nuser=Jane Doe\r\nemail=YourEmail\r\nnick=jane\r\nanick=jane_\r\n"
                               "[Ident]\r\nuserid=jd\r\n[NOTIFY]\r\nn0=bob NOTE my friend\r\nn1=carol\r\nn2=\r\nn3=dave\r\n";
    // For Mirc502 the servers come from a separate servers.ini, which readsEachSource writes. The
    // text before "SERVER:" is split at its colon into network and description, so "Solo box",
    // which has no colon, gets an empty network.
    QTest::newRow("mirc 5.02") << int(Source::Mirc502) << "mirc.ini" << mircIni
                               << "DALnet/Random server/irc.dal.net/6667;DALnet/Another/us.dal.net/7000;/Solo box/solo.example/6668"
                               << QStringList{"jane", "jane_"} << QStringList{"bob", "carol"} << "Jane Doe" << QStringList{};
    // For Mirc452 the same server format is read from a [Servers] section inside mirc.ini itself.
    QTest::newRow("mirc 4.52 in mirc.ini") << int(Source::Mirc452) << "mirc.ini"
                                           << QByteArray(mircIni + "[Servers]\r\nn0=EFnet: US serverSERVER:irc.efnet.org:6667GROUP:01\r\n")
                                           << "EFnet/US server/irc.efnet.org/6667" << QStringList{"jane", "jane_"}
                                           << QStringList{"bob", "carol"} << "Jane Doe" << QStringList{};
    // The file bytes are not UTF-8, but the expected real name is UTF-8 text, so the reader
    // converts those bytes instead of keeping them raw. Of the two nick keys only "jerome" is
    // expected.
    QTest::newRow("halyx 1.22") << int(Source::Halyx122) << "halyxirc.ini"
                                << QByteArray("[user]\r\nname=J\xe9r\xf4me\r\nemail=j@example.org\r\nuseridentdid=YourIdentd\r\n"
                                              "topnick=1\r\nnick0=jerome\r\nnick1=YourNick2\r\n[NOTIFY]\r\ntopnotify=0\r\nnotify0=eve\r\n"
                                              "[Servers]\r\ntopserver=0\r\n[SERVERS]\r\n0serverdescription=Home\r\n"
                                              "0serverhostname=irc.home.example\r\n0serverport=6667\r\n")
                                << "/Home/irc.home.example/6667" << QStringList{"jerome"} << QStringList{"eve"}
                                << QString::fromUtf8("J\xc3\xa9r\xc3\xb4me") << QStringList{};
    // "N=" starts a network, and the servers that follow belong to it. A "+" before the port is
    // dropped, and a server without a port gets 6667. Each description is "network - host". "I="
    // gives the nickname, "R=" the real name, and "J=" the favourites split at commas.
    QTest::newRow("hexchat") << int(Source::HexChat) << "servlist.conf"
                             << QByteArray("v=2.16.1\n\nN=Libera.Chat\nI=hexfan\nR=Hex Fan\nJ=#hexchat,#linux\n"
                                           "S=irc.libera.chat/+6697\nS=irc.eu.libera.chat\n\nN=OFTC\nS=irc.oftc.net/6667\n")
                             << "Libera.Chat/Libera.Chat - irc.libera.chat/irc.libera.chat/6697;"
                                "Libera.Chat/Libera.Chat - irc.eu.libera.chat/irc.eu.libera.chat/6667;"
                                "OFTC/OFTC - irc.oftc.net/irc.oftc.net/6667"
                             << QStringList{"hexfan"} << QStringList{} << "Hex Fan" << QStringList{"#hexchat", "#linux"};
    // Ports may be quoted or bare. chatnet becomes the network, the channels list gives the
    // favourites, and the settings block gives the nickname and real name.
    QTest::newRow("irssi") << int(Source::Irssi) << "config"
                           << QByteArray("servers = (\n  { address = \"irc.libera.chat\"; chatnet = \"liberachat\"; port = \"6697\"; use_tls = \"yes\"; },\n"
                                         "  { address = \"irc.oftc.net\"; chatnet = \"OFTC\"; port = 6667; }\n);\n"
                                         "chatnets = { liberachat = { type = \"IRC\"; }; };\n"
                                         "channels = (\n  { name = \"#irssi\"; chatnet = \"liberachat\"; autojoin = \"yes\"; }\n);\n"
                                         "settings = { core = { real_name = \"Irssi User\"; user_name = \"iu\"; nick = \"irssiuser\"; }; };\n")
                           << "liberachat/liberachat - irc.libera.chat/irc.libera.chat/6697;OFTC/OFTC - irc.oftc.net/irc.oftc.net/6667"
                           << QStringList{"irssiuser"} << QStringList{} << "Irssi User" << QStringList{"#irssi"};
}

// Each row writes its fixture into a fresh temporary folder and reads it back. nodeName is
// "Imported " followed by the source's display name.
void ImporterTest::readsEachSource()
{
    QFETCH(int, source);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QTemporaryDir folder;
    write(folder.path(), file, content);
    // Mirc502 reads its servers from a second file, so that row's folder also gets servers.ini.
    if (Source(source) == Source::Mirc502)
        write(folder.path(), "servers.ini",
              "[Servers]\r\nn0=DALnet: Random serverSERVER:irc.dal.net:6667GROUP:01\r\n"
              "n1=DALnet: AnotherSERVER:us.dal.net:7000GROUP:02\r\nn2=Solo boxSERVER:solo.example:6668GROUP:\r\n");
    const ImportResult result = Importer::read(Source(source), folder.path());
    QVERIFY(result.found);
    QCOMPARE(result.nodeName, QStringLiteral("Imported ") + Importer::nameOf(Source(source)));
    QStringList servers;
    for (const ImportedServer &s : result.servers)
        servers << QStringList{s.network, s.description, s.host, s.port}.join(u'/');
    QTEST(servers.join(u';'), "servers");
    QTEST(result.nicknames, "nicks");
    QTEST(result.notifyNicknames, "notify");
    // realName is optional, and value_or turns its absence into an empty string for the
    // comparison.
    QTEST(result.realName.value_or(QString()), "realName");
    QTEST(result.favouriteChannels, "favourites");
    // Placeholder values count as absent.
    QVERIFY(!result.email || *result.email != QStringLiteral("YourEmail"));
    QVERIFY(!result.identName || *result.identName != QStringLiteral("YourIdentd"));
}

// found stays false in several cases. mirc.ini may be missing, or may exist without the server
// file. The halyx file may lack topserver, or, for Halyx124, servmstr. The servlist.conf may hold
// only a version line.
void ImporterTest::missingFilesFindNothing_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("no mirc.ini") << int(Source::Mirc500) << "other.txt" << QByteArray("x");
    QTest::newRow("mirc.ini without server file") << int(Source::Mirc500) << "mirc.ini" << QByteArray("[mirc]\r\nnick=a\r\n");
    QTest::newRow("halyx without topserver") << int(Source::Halyx120) << "halyxirc.ini" << QByteArray("[user]\r\nname=x\r\n");
    QTest::newRow("halyx 1.24 without servmstr") << int(Source::Halyx124) << "halyxirc.ini" << QByteArray("[user]\r\nname=x\r\n");
    QTest::newRow("empty hexchat") << int(Source::HexChat) << "servlist.conf" << QByteArray("v=2\n");
}

void ImporterTest::missingFilesFindNothing()
{
    QFETCH(int, source);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QTemporaryDir folder;
    write(folder.path(), file, content);
    QVERIFY(!Importer::read(Source(source), folder.path()).found);
}

// Reading must leave the source file's bytes and its modification time as they were.
void ImporterTest::foreignFilesAreNeverWritten()
{
    QTemporaryDir folder;
    write(folder.path(), "halyxirc.ini", "[user]\r\nname=x\r\n[Servers]\r\ntopserver=0\r\n[SERVERS]\r\n0serverhostname=h\r\n");
    const QString path = QDir(folder.path()).filePath(QStringLiteral("halyxirc.ini"));
    const QByteArray before = hashOf(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    QVERIFY(Importer::read(Source::Halyx121, folder.path()).found);
    QCOMPARE(hashOf(path), before);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
}

void ImporterTest::treeGetsGroupsAndNoDuplicates()
{
    ServerTree tree;
    // The existing server has its host in upper case and lists two ports, yet the public
    // Libera.Chat entry still counts as a duplicate. So the comparison ignores host case and
    // matches one port of the list.
    tree.loadText("SERVER LIST\r\n\tMine\r\n\t\tLibera\r\n\t\t\tHOST: IRC.libera.chat\r\n\t\t\tPORT: 6665,6667\r\n");
    const QList<ImportedServer> servers = Importer::publicNetworks();
    QVERIFY(servers.size() >= 10);
    const int added = tree.addImported(QStringLiteral("Imported Public Networks"), servers, true);
    // Libera.Chat on 6667 is already there.
    QCOMPARE(added, int(servers.size()) - 1);
    // The imported node follows the existing top-level group, at row 1.
    const QModelIndex imported = tree.index(1, 0, tree.rootIndex());
    QCOMPARE(imported.data().toString(), QStringLiteral("Imported Public Networks"));
    QCOMPARE(tree.rowCount(imported), added); // one group per network
    const QModelIndex group = tree.index(0, 0, imported);
    QCOMPARE(tree.kind(group), ServerNodeKind::Folder);
    const QModelIndex server = tree.index(0, 0, group);
    QCOMPARE(tree.kind(server), ServerNodeKind::Server);
    QVERIFY(tree.serverAt(server).has_value());
    // A second import of the same servers adds nothing.
    QCOMPARE(tree.addImported(QStringLiteral("Imported Public Networks"), servers, true), 0);
    // The second import also creates no further top-level node, so the root keeps its two rows.
    QCOMPARE(tree.rowCount(tree.rootIndex()), 2);
    // Two servers of one network share its group.
    ServerTree other;
    // Both servers name the network "Net", so the one group under the imported node holds two
    // server rows.
    other.addImported(QStringLiteral("Imported X"), {{"Net", "a", "a.example", "6667", {}}, {"Net", "b", "b.example", "6667", {}}}, true);
    QCOMPARE(other.rowCount(other.index(0, 0, other.index(0, 0, other.rootIndex()))), 2);
    // Loading the saved text gives the same kinds back.
    ServerTree reloaded;
    // Serializing a reloaded tree must give the same text back, so every node kind survives the
    // round trip.
    reloaded.loadText(tree.serialize());
    QCOMPARE(reloaded.serialize(), tree.serialize());
}

// With an empty home folder the 15 sources start with Mirc 5.02. Once a ".irssi" folder exists,
// irssi moves to the front.
void ImporterTest::installedClientsAreOfferedFirst()
{
    QTemporaryDir home;
    QList<Importer::SourceInfo> list = Importer::sources(home.path());
    QCOMPARE(list.first().name, QStringLiteral("Mirc 5.02"));
    QCOMPARE(list.size(), 15);
    QDir(home.path()).mkpath(QStringLiteral(".irssi"));
    list = Importer::sources(home.path());
    QCOMPARE(list.first().name, QStringLiteral("irssi"));
}

// "C=" lines belong to the network above them. Each of its servers gets the whole list in order,
// and the next network starts with none.
void ImporterTest::hexChatConnectCommandsComeAlong()
{
    QTemporaryDir folder;
    write(folder.path(), "servlist.conf",
          "v=2.16.1\n\nN=Home\nS=irc.home.example/6667\nS=irc2.home.example/6667\nC=msg NickServ identify secret\n"
          "C=join #family\n\nN=Other\nS=irc.other.example/6667\n");
    const ImportResult result = Importer::read(Source::HexChat, folder.path());
    QCOMPARE(result.servers.size(), 3);
    const QStringList homeCommands{"msg NickServ identify secret", "join #family"};
    QCOMPARE(result.servers.at(0).commands, homeCommands);
    QCOMPARE(result.servers.at(1).commands, homeCommands);
    QVERIFY(result.servers.at(2).commands.isEmpty());

    // They become the entries' command lines, which the client runs after the login.
    ServerTree tree;
    // The import is grouped as the result asks, and it returns the number of servers added, here
    // all 3.
    QCOMPARE(tree.addImported(result.nodeName, result.servers, result.groupByNetwork), 3);
    const QModelIndex home = tree.index(0, 0, tree.index(0, 0, tree.rootIndex()));
    QCOMPARE(home.data().toString(), QStringLiteral("Home"));
    const QModelIndex first = tree.index(0, 0, home);
    // The first server has four child rows. Row 2 is a command line, and serverAt returns the same
    // commands in order.
    QCOMPARE(tree.rowCount(first), 4);
    QCOMPARE(tree.kind(tree.index(2, 0, first)), ServerNodeKind::CommandLine);
    QCOMPARE(tree.serverAt(first)->commands, homeCommands);
    ServerTree reloaded;
    reloaded.loadText(tree.serialize());
    QCOMPARE(reloaded.serialize(), tree.serialize());
}

QTEST_GUILESS_MAIN(ImporterTest)
#include "tst_importer.moc"
