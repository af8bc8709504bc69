/*
 * Tests how the settings file is read at start-up and written at shut-down. Most tests write raw
 * CRLF INI text into a TempProgramFolder, start a Client on it, then check either the parsed
 * Settings or what shutDown() wrote back. Other tests call Settings::read and Settings::write
 * directly against an IniFile to check round trips. SettingsFixture supplies a file that sets
 * every key, and FullDisk makes shut-down writes fail so the tests can check that old files
 * survive and that the failure is reported.
 */
#include "app/Client.h"
#include "base/IniFile.h"
#include "base/Settings.h"
#include "base/StatusLog.h"
#include "tools/ServerTree.h"
#include "chat/ChatWindow.h"
#include "chat/Identity.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "support/FullDisk.h"
#include "support/SettingsFixture.h"
#include "support/TempProgramFolder.h"
#include "tools/RecentServers.h"

#include <QtTest>


using namespace halyx;
using halyx::test::FullDisk;
using halyx::test::SettingsFixture;
using halyx::test::TempProgramFolder;

class SettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The inner scope destroys the Client before the file is read back, so nothing it does on
    // destruction can change the comparison. firstDifference names the first key whose value
    // changed.
    void startUpAndShutdownKeepEveryValue()
    {
        TempProgramFolder folder;
        SettingsFixture::install(folder);
        {
            // This Client is built on the fixture and kept alive, so the values from startUp can
            // be read through settings() and identity().
            Client client(folder.folder());
            client.startUp();
            QVERIFY(client.shutDown());
        }
        const QString difference = SettingsFixture::firstDifference(SettingsFixture::everyKeySet(), folder.readSettings());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void theFixtureReadsAsWritten()
    {
        TempProgramFolder folder;
        SettingsFixture::install(folder);
        Client client(folder.folder());
        client.startUp();
        const Settings &s = client.settings();
        QCOMPARE(s.posterName, QStringLiteral("sunset.bmp"));
        QVERIFY(s.noPoster);
        QCOMPARE(s.serverTreeBookmark, 4);
        QCOMPARE(s.recentServers[0], (RecentServer{QStringLiteral("Local - Test server"), QStringLiteral("127.0.0.1"), QStringLiteral("6667,6668")}));
        // Only the first recent-server slot is filled in the fixture, and the other slots read
        // back as empty entries.
        QVERIFY(s.recentServers[1].isEmpty());
        // A sound slot can be enabled with no file, and it then holds an empty string.
        QCOMPARE(s.sounds[4], (SoundSlot{true, QString()}));
        QCOMPARE(s.sounds[34].file, QStringLiteral("/sounds/event34.wav"));
        QCOMPARE(s.aliases.size(), 3);
        // An empty alias stays in its place, so the list keeps three entries rather than closing
        // the gap.
        QCOMPARE(s.aliases.at(1), QString());
        QCOMPARE(client.identity().nicknames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Gamma")}));
        QCOMPARE(client.identity().currentNickname(), QStringLiteral("beta"));
        QCOMPARE(s.chatOfferAction, ChatOfferAction::Prompt);
        QCOMPARE(s.fileOfferAction, FileOfferAction::Prompt);
        QCOMPARE(s.permanentIgnores, (QStringList{QStringLiteral("*!*@bad.example.net"), QStringLiteral("troll")}));
        QCOMPARE(s.notifyColumns, (std::array<bool, 8>{true, false, true, false, true, false, true, false}));
        QCOMPARE(s.notifyNicknames, (QStringList{QStringLiteral("friend1"), QStringLiteral("Friend2")}));
        QCOMPARE(s.editorTheme, QStringLiteral("mytheme"));
        // The quit message keeps the internal format characters (0x81 and 0x85) as they are
        // stored. Conversion to IRC codes happens elsewhere.
        QCOMPARE(s.quitMessage.text, QStringLiteral("Bye \u0081bold\u0085 now"));
        QCOMPARE(s.favouriteChannels.first(), QStringLiteral("#linux  -  Linux talk"));
        QVERIFY(!s.window.maximised);
        QCOMPARE(s.window.width, 800);
    }

    // Each reply message's switch lives under the key the settings file has always used for it.
    void replySwitchesUseTheirStoredKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("xquit") << "xquit" << "quit";
        QTest::newRow("xleave") << "xleave" << "leave";
        QTest::newRow("xtime holds VERSION") << "xtime" << "version";
        QTest::newRow("xversion holds away") << "xversion" << "away";
        QTest::newRow("xping") << "xping" << "ping";
        QTest::newRow("xaway holds TIME") << "xaway" << "time";
    }
    void replySwitchesUseTheirStoredKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, message);
        TempProgramFolder folder;
        // Only one of the six keys is set to 1 in a fresh file, so exactly one Settings flag may
        // end up true.
        folder.writeSettings("[MESSAGES]\r\n" + key.toLatin1() + "=1\r\n");
        IniFile file(folder.settingsFile());
        const Settings s = Settings::read(file, folder.path());
        const QMap<QString, bool> ticked{{QStringLiteral("quit"), s.quitMessage.enabled},
                                         {QStringLiteral("leave"), s.leaveMessage.enabled},
                                         {QStringLiteral("version"), s.versionReply.enabled},
                                         {QStringLiteral("away"), s.awayMessage.enabled},
                                         {QStringLiteral("ping"), s.pingReply.enabled},
                                         {QStringLiteral("time"), s.timeReply.enabled}};
        // Every flag is checked, not just the expected one, so a key mapped to two messages would
        // also fail.
        for (auto it = ticked.begin(); it != ticked.end(); ++it)
            QCOMPARE(it.value(), it.key() == message);

        IniFile out(folder.path() + QStringLiteral("out.ini"));
        s.write(out);
        // Writing puts all six keys back, with 1 only under the key that was read, so the swapped
        // mapping survives a round trip.
        for (const char *name : {"xquit", "xleave", "xtime", "xversion", "xping", "xaway"})
            QCOMPARE(out.readString(QStringLiteral("MESSAGES"), QLatin1String(name), QString()),
                     QLatin1String(name) == key ? QStringLiteral("1") : QStringLiteral("0"));
    }

    void startUpCases_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QStringList>("nicknames");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<QRect>("placement");
        QTest::addColumn<int>("bookmark");
        QTest::addColumn<QString>("writtenTheme");

        // These are the values that start-up falls back to when the file gives none: nickname
        // "Yournick", a maximised window at 100,100 sized 100x100, server-tree bookmark 1 and
        // theme "f".
        const QRect defaultPlacement(100, 100, 100, 100);
        const QStringList yournick{QStringLiteral("Yournick")};
        QTest::newRow("only count keys")
            << QByteArray("[FILTERS]\r\ntop=-1\r\n[ALIASES]\r\ntop=-1\r\n[CHANNELS]\r\ntopfav=-1\r\n[USER]\r\nnicks=Yournick,\r\n")
            << "Yournick" << yournick << true << defaultPlacement << 1 << "f";
        QTest::newRow("empty file") << QByteArray() << "Yournick" << yournick << true << defaultPlacement << 1 << "f";
        QTest::newRow("normal window")
            << QByteArray("[MISC]\r\nwinstate=0\r\nwinx=100\r\nwiny=100\r\nwinwidth=100\r\nwinheight=100\r\n")
            << "Yournick" << yournick << false << QRect(100, 100, 100, 100) << 1 << "f";
        // Only winstate=0 gives a normal window. Any other value maximises it, while the stored
        // position and size are still read.
        QTest::newRow("any other winstate maximises")
            << QByteArray("[MISC]\r\nwinstate=2\r\nwinx=5\r\nwiny=6\r\nwinwidth=700\r\nwinheight=500\r\n")
            << "Yournick" << yournick << true << QRect(5, 6, 700, 500) << 1 << "f";
        QTest::newRow("negative bookmark")
            << QByteArray("[servers]\r\nserverlistbookmark=-5\r\n") << "Yournick" << yournick << true << defaultPlacement << 1 << "f";
        QTest::newRow("bookmark not a number")
            << QByteArray("[servers]\r\nserverlistbookmark=x\r\n") << "Yournick" << yournick << true << defaultPlacement << 1 << "f";
        QTest::newRow("second nickname chosen")
            << QByteArray("[USER]\r\nnicks=Alpha,Beta,\r\nlastnick=Beta\r\n")
            << "Beta" << QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")} << true << defaultPlacement << 1 << "f";
        QTest::newRow("no trailing comma drops the last")
            << QByteArray("[USER]\r\nnicks=Alpha,Beta\r\nlastnick=Beta\r\n")
            << "Alpha" << QStringList{QStringLiteral("Alpha")} << true << defaultPlacement << 1 << "f";
        QTest::newRow("last nickname not listed")
            << QByteArray("[USER]\r\nnicks=Zed,Alpha,\r\nlastnick=Gone\r\n")
            << "Alpha" << QStringList{QStringLiteral("Alpha"), QStringLiteral("Zed")} << true << defaultPlacement << 1 << "f";
        QTest::newRow("empty nickname list")
            << QByteArray("[USER]\r\nnicks=\r\nlastnick=Somebody\r\n") << "Yournick" << yournick << true << defaultPlacement << 1 << "f";
        QTest::newRow("no theme open") << QByteArray("[DISPLAY]\r\nrecent=f\r\n")
                                       << "Yournick" << yournick << true << defaultPlacement << 1 << "f";
        QTest::newRow("theme file missing") << QByteArray("[DISPLAY]\r\nrecent=gone\r\n")
                                            << "Yournick" << yournick << true << defaultPlacement << 1 << "f";
        QTest::newRow("theme file present") << QByteArray("[DISPLAY]\r\nrecent=Present\r\n")
                                            << "Yournick" << yournick << true << defaultPlacement << 1 << "present";
    }
    void startUpCases()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, nickname);
        QFETCH(QStringList, nicknames);
        QFETCH(bool, maximised);
        QFETCH(QRect, placement);
        QFETCH(int, bookmark);
        QFETCH(QString, writtenTheme);

        TempProgramFolder folder;
        folder.writeSettings(ini);
        // The theme file exists in every row; only the row that names it expects it to be kept.
        folder.writeFile(QStringLiteral("themes/Present.hth"), "[THEME]\r\n");
        Client client(folder.folder());
        client.startUp();

        QCOMPARE(client.identity().currentNickname(), nickname);
        QCOMPARE(client.identity().nicknames(), nicknames);
        const Settings &s = client.settings();
        QCOMPARE(s.window.maximised, maximised);
        QCOMPARE(QRect(s.window.x, s.window.y, s.window.width, s.window.height), placement);
        QCOMPARE(s.serverTreeBookmark, bookmark);
        // No script file exists, so scripting stays off.
        QVERIFY(s.scriptingDisabled);
        for (const RecentServer &recent : s.recentServers)
            QVERIFY(recent.isEmpty());
        // None of the rows sets any reply switch, so all six stay off.
        for (const ReplyMessage *message : {&s.quitMessage, &s.leaveMessage, &s.timeReply, &s.versionReply, &s.pingReply, &s.awayMessage})
            QVERIFY(!message->enabled);
        QCOMPARE(client.statusLog().all().first(), QStringLiteral("Welcome to HalyxIRC!"));

        QVERIFY(client.shutDown());
        const IniFile written(folder.settingsFile());
        QCOMPARE(written.readString(QStringLiteral("DISPLAY"), QStringLiteral("recent"), QString()), writtenTheme);
        QCOMPARE(written.readString(QStringLiteral("USER"), QStringLiteral("lastnick"), QString()), nickname);
        // Nicknames are written with a comma after each entry, including the last, which matches
        // the form the reader needs.
        QCOMPARE(written.readString(QStringLiteral("USER"), QStringLiteral("nicks"), QString()), nicknames.join(QLatin1Char(',')) + QLatin1Char(','));
        // scriptdisabled is written as 1 because no script file exists, whatever the file said
        // before.
        QCOMPARE(written.readString(QStringLiteral("SCRIPTS"), QStringLiteral("scriptdisabled"), QString()), QStringLiteral("1"));
        QCOMPARE(client.statusLog().last(), QStringLiteral("Shutting Down..."));
    }

    void countKeysThatAreAbsentOrNotNumbersAreEmptyLists_data()
    {
        QTest::addColumn<QByteArray>("ini");
        // With the count key missing, a non-number or -1, the numbered entries are not read, even
        // though entry 0 is present in every row.
        QTest::newRow("absent") << QByteArray("[FILTERS]\r\n0=a\r\n[ALIASES]\r\n0=b\r\n[CHANNELS]\r\nfav0=#c\r\n");
        QTest::newRow("not numbers")
            << QByteArray("[FILTERS]\r\ntop=x\r\n0=a\r\n[ALIASES]\r\ntop=\r\n0=b\r\n[CHANNELS]\r\ntopfav=one\r\nfav0=#c\r\n");
        QTest::newRow("minus one") << QByteArray("[FILTERS]\r\ntop=-1\r\n0=a\r\n[ALIASES]\r\ntop=-1\r\n0=b\r\n[CHANNELS]\r\ntopfav=-1\r\nfav0=#c\r\n");
    }
    void countKeysThatAreAbsentOrNotNumbersAreEmptyLists()
    {
        QFETCH(QByteArray, ini);
        TempProgramFolder folder;
        folder.writeSettings(ini);
        const Settings s = Settings::read(IniFile(folder.settingsFile()), folder.path());
        QVERIFY(s.fileFilters.isEmpty());
        QVERIFY(s.aliases.isEmpty());
        QVERIFY(s.favouriteChannels.isEmpty());
    }

    void filterLinesKeepTheirNumbersAndSkipBlanks()
    {
        TempProgramFolder folder;
        Settings s;
        s.fileFilters = QStringList{QStringLiteral("*.jpg pics"), QStringLiteral("  "), QStringLiteral("*.mp3 music"), QString()};
        IniFile out(folder.settingsFile());
        s.write(out);
        // Blank and whitespace-only filters are skipped when writing, but the others keep their
        // original index, so keys 1 and 3 are absent. The "top" key is written first.
        QCOMPARE(out.keys(QStringLiteral("FILTERS")), (QStringList{QStringLiteral("top"), QStringLiteral("0"), QStringLiteral("2")}));
        QCOMPARE(out.readInt(QStringLiteral("FILTERS"), QStringLiteral("top"), 0), 3);
        const Settings back = Settings::read(out, folder.path());
        // Reading back closes the gaps, so the two non-blank filters come back as a two-entry
        // list.
        QCOMPARE(back.fileFilters, (QStringList{QStringLiteral("*.jpg pics"), QStringLiteral("*.mp3 music")}));
    }

    void aliasesAndFavouritesKeepEmptyLines()
    {
        TempProgramFolder folder;
        Settings s;
        s.aliases = QStringList{QStringLiteral("/a /b"), QString(), QStringLiteral("/c /d")};
        s.favouriteChannels = QStringList{QString(), QStringLiteral("#x")};
        IniFile out(folder.settingsFile());
        s.write(out);
        // Unlike filters, empty favourites still take a slot, so "#x" stays at index 1 as fav1.
        QCOMPARE(out.readString(QStringLiteral("CHANNELS"), QStringLiteral("fav1"), QString()), QStringLiteral("#x"));
        const Settings back = Settings::read(out, folder.path());
        QCOMPARE(back.aliases, s.aliases);
        QCOMPARE(back.favouriteChannels, s.favouriteChannels);
    }

    void ignoreEntriesAreScannedAcrossAllSlots()
    {
        TempProgramFolder folder;
        // Ignore slots i0 to i499 are scanned even with gaps between them. i500 lies outside that
        // range and is not read.
        folder.writeSettings("[IGNORE]\r\ni0=first\r\ni7=seventh\r\ni499=last\r\ni500=beyond\r\n");
        const Settings s = Settings::read(IniFile(folder.settingsFile()), folder.path());
        QCOMPARE(s.permanentIgnores, (QStringList{QStringLiteral("first"), QStringLiteral("seventh"), QStringLiteral("last")}));
        IniFile out(folder.path() + QStringLiteral("out.ini"));
        s.write(out);
        // Writing packs the entries into consecutive slots, so "seventh" moves to i1 and the old
        // i7 key is not written.
        QCOMPARE(out.readString(QStringLiteral("IGNORE"), QStringLiteral("i1"), QString()), QStringLiteral("seventh"));
        QVERIFY(!out.contains(QStringLiteral("IGNORE"), QStringLiteral("i7")));
    }

    void soundSlots_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("file");
        QTest::newRow("enabled without file") << QByteArray("1,") << true << "";
        // A slot is written as "flag,file". The file part is trimmed, but inner spaces such as "a
        // b" are kept.
        QTest::newRow("enabled with file") << QByteArray("1, /snd/a b.wav ") << true << "/snd/a b.wav";
        QTest::newRow("disabled with file") << QByteArray("0,/snd/x.mid") << false << "/snd/x.mid";
        // Only a flag of exactly "1" enables the slot. The file is still read when the slot is
        // disabled.
        QTest::newRow("anything but 1 disables") << QByteArray("y,x.wav") << false << "x.wav";
    }
    void soundSlots()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, enabled);
        QFETCH(QString, file);
        TempProgramFolder folder;
        folder.writeSettings("[SOUND]\r\ns4=" + value + "\r\n");
        const Settings s = Settings::read(IniFile(folder.settingsFile()), folder.path());
        QCOMPARE(s.sounds[4].enabled, enabled);
        QCOMPARE(s.sounds[4].file, file);
        // Slots with no key keep the default SoundSlot.
        QCOMPARE(s.sounds[3], SoundSlot{});
    }

    void emptyFoldersBecomeProgramFolders()
    {
        TempProgramFolder folder;
        Client client(folder.folder());
        client.startUp();
        // With no folders set, the sound command folder becomes the program folder itself, and
        // received files go to "Received Files/" below it.
        QCOMPARE(client.settings().soundCommandFolder, folder.path());
        QCOMPARE(client.settings().fileSaveFolder, folder.path() + QStringLiteral("Received Files/"));
        // startUp also creates every layout subfolder in an empty program folder.
        for (const QString &sub : ProgramFolder::layout())
            QVERIFY2(QFileInfo(folder.path() + sub).isDir(), qPrintable(sub));
    }

    void failedShutdownSaveIsReportedAndKeepsTheOldFile()
    {
        TempProgramFolder folder;
        SettingsFixture::install(folder);
        const QByteArray before = folder.readSettings();
        Client client(folder.folder());
        client.startUp();
        // An 8000-character real name makes the settings file too large to fit while the FullDisk
        // guard is active.
        client.settings().realName = QString(8000, QLatin1Char('x'));

        bool ok = true;
        {
            // The guard lasts only for the shutDown call inside this scope, so the old file can be
            // read normally afterwards.
            const FullDisk full(256);
            QVERIFY(full.isActive());
            ok = client.shutDown();
        }
        QVERIFY(!ok);
        const QString expected = QStringLiteral("Unable to write to ") + folder.settingsFile();
        QCOMPARE(client.saveError(), expected);
        QCOMPARE(client.statusLog().last(), expected);
        // A failed save leaves the earlier settings file byte for byte, so a partly written file
        // never replaces it.
        QCOMPARE(folder.readSettings(), before);
    }

    void fullDiskAtShutdownKeepsTheServerList()
    {
        TempProgramFolder folder;
        SettingsFixture::install(folder);
        QByteArray servers = "SERVER LIST\r\n\tMany\r\n";
        // Forty server entries make the server list large enough that rewriting it fails under the
        // 512 guard.
        for (int n = 0; n < 40; ++n)
            servers += "\t\tServer " + QByteArray::number(n) + "\r\n\t\t\tHOST: irc" + QByteArray::number(n)
                       + ".example.org\r\n\t\t\tPORT: 6667\r\n";
        folder.writeFile(ServerTree::fileName(), servers);
        const QByteArray before = folder.readFile(ServerTree::fileName());
        Client client(folder.folder());
        client.startUp();

        bool ok = true;
        {
            const FullDisk full(512);
            QVERIFY(full.isActive());
            ok = client.shutDown();
        }
        QVERIFY(!ok);
        QCOMPARE(folder.readFile(ServerTree::fileName()), before);
        // The error is looked for anywhere in the status log, not only in its last line, because
        // other save errors may follow it.
        QVERIFY(client.statusLog().all().contains(QStringLiteral("Unable to write to ") + folder.path() + ServerTree::fileName()));
    }

    void shutdownClosesChatLogs()
    {
        TempProgramFolder folder;
        folder.writeSettings("[MISC]\r\nautolog=1\r\n");
        Client client(folder.folder());
        client.startUp();
        client.windows().createChannel(QStringLiteral("#logged"));
        QVERIFY(client.shutDown());
        const QByteArray log = folder.readFile(QStringLiteral("logs/#logged.txt"));
        // With autolog=1 the channel opened after start-up is logged, and shutDown writes the
        // terminating line before closing it.
        QVERIFY(log.contains("Log Terminated. "));
        // shutDown also closes every chat window.
        QVERIFY(client.windows().chatWindows().isEmpty());
    }

    void linesPerChatRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("read");

        QTest::newRow("missing: the default") << QByteArray() << int(Settings::defaultLinesPerChat);
        QTest::newRow("a number") << QByteArray("[MISC]\r\nchatlines=5000\r\n") << 5000;
        // A value of 0 means no limit, and a negative value is read as 0.
        QTest::newRow("no limit") << QByteArray("[MISC]\r\nchatlines=0\r\n") << 0;
        QTest::newRow("negative means no limit") << QByteArray("[MISC]\r\nchatlines=-7\r\n") << 0;
    }
    void linesPerChatRoundTrip()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, read);
        TempProgramFolder folder;
        folder.writeSettings(ini);
        Client client(folder.folder());
        client.startUp();
        QCOMPARE(client.settings().linesPerChat, read);
        ChatWindow *open = client.windows().createChannel(QStringLiteral("#open"));
        // Both a channel opened after start-up and the status chat get the limit that was read.
        QCOMPARE(open->transcript().lineLimit(), qsizetype(read));
        QCOMPARE(client.statusChat().lineLimit(), qsizetype(read));

        // A new value reaches the open chats, the chats opened later and the file.
        client.setLinesPerChat(1234);
        // setLinesPerChat changes chats that are already open, not only ones created later.
        QCOMPARE(open->transcript().lineLimit(), qsizetype(1234));
        QCOMPARE(client.windows().createChannel(QStringLiteral("#later"))->transcript().lineLimit(), qsizetype(1234));
        QCOMPARE(client.statusChat().lineLimit(), qsizetype(1234));
        QVERIFY(client.shutDown());
        const IniFile written(folder.settingsFile());
        QCOMPARE(written.readInt(QStringLiteral("MISC"), QStringLiteral("chatlines"), -1), 1234);
    }

    void clearedRecentServersAreErasedFromTheFile()
    {
        TempProgramFolder folder;
        folder.writeSettings("[servers]\r\nrecent0=Net - One\r\nrecenthost0=one.example\r\nrecentport0=6667\r\n"
                             "recent1=Net - Two\r\nrecenthost1=two.example\r\nrecentport1=6668\r\n"
                             "RECENT2=Net - Three\r\nrecenthost2=three.example\r\nrecentport2=6669\r\n");
        {
            Client client(folder.folder());
            client.startUp();
            QCOMPARE(client.recentServers().at(2).host, QStringLiteral("three.example"));
            // Clearing the list in memory must remove all three keys of every slot from the file,
            // not leave the old values in place.
            client.recentServers().clear();
            QVERIFY(client.shutDown());
        }
        const IniFile written(folder.settingsFile());
        for (int n = 0; n < Settings::recentServerCount; ++n)
            for (const char *key : {"recent", "recenthost", "recentport"})
                QVERIFY2(!written.contains(QStringLiteral("servers"), QLatin1String(key) + QString::number(n)), key);
        // The next start finds the list as the user left it: empty.
        Client again(folder.folder());
        again.startUp();
        for (int n = 0; n < Settings::recentServerCount; ++n)
            QVERIFY(again.recentServers().at(n).isEmpty());
        // Erasing the recent-server keys leaves the other keys in the same section alone.
        QVERIFY(written.contains(QStringLiteral("servers"), QStringLiteral("serverlistbookmark")));
    }

    void eraseKeyRemovesOnlyThatKey()
    {
        IniFile file;
        file.writeString(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("1"));
        file.writeString(QStringLiteral("S"), QStringLiteral("b"), QStringLiteral("2"));
        file.writeString(QStringLiteral("S"), QStringLiteral("c"), QStringLiteral("3"));
        // Section and key names match without regard to case, so "s"/"B" removes "S"/"b".
        file.eraseKey(QStringLiteral("s"), QStringLiteral("B"));
        file.eraseKey(QStringLiteral("S"), QStringLiteral("missing"));
        // A missing key and a missing section are both ignored without error.
        file.eraseKey(QStringLiteral("nosection"), QStringLiteral("a"));
        QCOMPARE(file.keys(QStringLiteral("S")), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        QCOMPARE(file.readString(QStringLiteral("S"), QStringLiteral("c"), QString()), QStringLiteral("3"));
        file.writeString(QStringLiteral("S"), QStringLiteral("c"), QStringLiteral("4"));
        // Overwriting a key keeps its place, and serialize writes sections and keys in stored
        // order with CRLF line ends.
        QCOMPARE(file.serialize(), QByteArray("[S]\r\na=1\r\nc=4\r\n"));
    }

    void unknownKeysSurviveShutdown()
    {
        TempProgramFolder folder;
        folder.writeSettings("[OTHERTOOL]\r\nkeep=me\r\n[MISC]\r\nfuture=yes\r\n");
        Client client(folder.folder());
        client.startUp();
        QVERIFY(client.shutDown());
        const IniFile written(folder.settingsFile());
        // Keys that Settings does not know, in both an unknown section and a known one, are still
        // in the file after shut-down. This shows the save updates the file it read rather than
        // writing a fresh one.
        QCOMPARE(written.readString(QStringLiteral("OTHERTOOL"), QStringLiteral("keep"), QString()), QStringLiteral("me"));
        QCOMPARE(written.readString(QStringLiteral("MISC"), QStringLiteral("future"), QString()), QStringLiteral("yes"));
    }
};

QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
