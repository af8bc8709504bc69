// What each item of the chat menu sends, through the client's own menu actions, to a recording
// server; and menu mod commands run in a chat.
#include "app/Client.h"
#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "commands/ChatMenuActions.h"
#include "commands/ChatMenuHost.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/FakeServer.h"
#include "support/TranscriptLines.h"
#include "chat/PickerState.h"
#include "themes/Theme.h"

#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

// The CTCP delimiter byte. Rows for PING and DCC CHAT end in "*", so inOrder checks only how those
// lines begin.
const QString C1 = QStringLiteral("\x01");

// Dialog answers given by the test; every question is recorded as "title|current value".
class ScriptedMenuPrompts : public ChatMenuPrompts
{
public:
    // Answer handed back by askTopic. The "topic cancelled" row uses an empty topic and expects
    // nothing sent and no line shown.
    QString topic;
    ChannelKeyAnswer key;
    // Starts as limitCancelled. The "user limit cancelled" row expects that answer to send
    // nothing.
    int limit = limitCancelled;
    QString soundFile;
    QStringList files;
    bool sendTheme = false;
    // One entry per question, in the order the questions came. Tests compare the whole list or its
    // last entry, which is why init() resets it.
    QStringList asked;

    // Each prompt answers by calling done before it returns. The menu action therefore finishes
    // inside choose(), which windowStateItems relies on when it checks results without settle().
    void askTopic(const QString &channel, const QString &current, std::function<void(const QString &)> done) override
    {
        asked << QStringLiteral("topic %1|%2").arg(channel, current);
        done(topic);
    }
    void askChannelKey(const QString &channel, const QString &currentKey,
                       std::function<void(const ChannelKeyAnswer &)> done) override
    {
        asked << QStringLiteral("key %1|%2").arg(channel, currentKey);
        done(key);
    }
    void askUserLimit(const QString &channel, int current, std::function<void(int)> done) override
    {
        asked << QStringLiteral("limit %1|%2").arg(channel).arg(current);
        done(limit);
    }
    void chooseSoundFile(const QString &title, const QString &, std::function<void(const QString &)> done) override
    {
        // Only the title is recorded. The dialog's second argument is ignored and is not part of
        // any expected entry.
        asked << title;
        done(soundFile);
    }
    void confirmSendTheme(const QString &themeName, const QString &nick, std::function<void(bool)> done) override
    {
        asked << QStringLiteral("send theme %1|%2").arg(themeName, nick);
        done(sendTheme);
    }
    void chooseFilesToSend(const QString &nick, std::function<void(const QString &, const QStringList &)> done) override
    {
        asked << QStringLiteral("files for ") + nick;
        // The nickname comes back unchanged with the scripted files, so the offer goes to the
        // nickname the dialog was asked about.
        done(nick, files);
    }
};

} // namespace

// Needed so MenuItem can be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(halyx::MenuItem)

class ChatMenuLiveTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> fake;
    // Rebuilt by init() for every test function, so each test starts from a fresh login and join
    // of #c.
    std::unique_ptr<ClientFixture> fixture;
    // A member, so the address handed to the client in init() stays valid through each test.
    ScriptedMenuPrompts prompts;
    // Incremented before each use, so every token in a test differs from all earlier ones.
    int serial = 0;

    Client &client() { return fixture->client(); }
    // Returns null once #c has been left, which the Leave row checks.
    ChatWindow *channel() { return client().windows().findChannel(QStringLiteral("#c")); }
    // Waits until the client has handled everything sent to it, then everything it sent arrived.
    bool settle()
    {
        const QByteArray token = "menu" + QByteArray::number(++serial);
        // Every caller wraps this in QVERIFY, so a round trip that fails to complete fails the
        // test.
        return fake->roundTrip(token);
    }
    // For an empty transcript the index is -1, and QList::value then returns an empty string.
    QString lastLine(ChatWindow *chat) { return transcriptLines(chat->transcript()).value(transcriptLines(chat->transcript()).size() - 1); }
    // Where each expected line appears among the new lines, in order; a line given with a
    // trailing "*" only has to begin that way.
    static bool inOrder(const QStringList &lines, const QStringList &expected, QString *missing)
    {
        // "from" carries over from one expectation to the next, so each match must come after the
        // previous one, and unrelated lines in between are skipped. For lines {"WHOIS bob", "PONG
        // x", "WHOIS carol"} and expectations {"WHOIS bob", "WHOIS carol"}, the matches are at 0
        // and 2.
        qsizetype from = 0;
        for (const QString &want : expected) {
            const bool prefix = want.endsWith(QLatin1Char('*'));
            const QString text = prefix ? want.chopped(1) : want;
            bool found = false;
            for (; from < lines.size(); ++from) {
                if (prefix ? lines.at(from).startsWith(text) : lines.at(from) == text) {
                    found = true;
                    // Moves past the matched line so the next expectation cannot match the same
                    // line.
                    ++from;
                    break;
                }
            }
            if (!found) {
                *missing = want;
                return false;
            }
        }
        return true;
    }

private Q_SLOTS:
    void init()
    {
        // A new fake server per test, with the client pointed at its port on the loopback address.
        fake = std::make_unique<FakeServer>();
        QVERIFY(fake->listen());
        fixture = std::make_unique<ClientFixture>();
        fixture->setServer(QStringLiteral("127.0.0.1"), QString::number(fake->port()));
        fixture->start();
        // QTRY_COMPARE waits for the login to finish rather than checking only once.
        QVERIFY(fake->acceptAndLogIn(*fixture));
        QTRY_COMPARE(client().connection().state(), ConnectionState::LoggedIn);
        // The prompts are handed over first and reset after. Assignment keeps the same object, so
        // the client's pointer stays valid while the answers and the asked list start empty.
        client().setChatMenuPrompts(&prompts);
        prompts = ScriptedMenuPrompts();
        // The NAMES reply lists Halyx with "@", which the check below expects to make the client
        // an operator. Bob, carol and dave are the nicknames the rows select.
        fake->send(":Halyx!u@h JOIN :#c\r\n"
                   ":fake.server 353 Halyx = #c :@Halyx bob carol dave\r\n"
                   ":fake.server 366 Halyx #c :End of /NAMES list.\r\n");
        // Waits for the join to be handled, so channel() can find #c.
        QVERIFY(settle());
        QVERIFY(channel());
        QCOMPARE(channel()->ownStatus(), OwnStatus::Operator);
    }
    void cleanup()
    {
        // The client is destroyed before the server it is connected to.
        fixture.reset();
        fake.reset();
    }

    // Each row gives the window to use, server lines to replay first, the menu item, the selected
    // nicknames, the lines expected in order, and optionally the window's last line afterwards.
    void actionsSendTheirLines_data()
    {
        QTest::addColumn<QString>("where");      // channel, private or dcc
        QTest::addColumn<QByteArray>("before");  // what the server says first
        QTest::addColumn<MenuItem>("item");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("sent");   // in order
        QTest::addColumn<QString>("shown");      // the window's last line afterwards; empty: not checked

        const QStringList bob{QStringLiteral("bob")};
        const QStringList three{QStringLiteral("bob"), QStringLiteral("carol"), QStringLiteral("dave")};
        const QByteArray none;
        using M = MenuItem;
        // Three nicknames are selected but only bob's line is expected. The test also checks that
        // carol appears in no line.
        QTest::newRow("Give Ops, first of three only") << "channel" << none << M::GiveOps << three << QStringList{"MODE #c +o bob"} << "";
        QTest::newRow("Remove Ops") << "channel" << none << M::RemoveOps << bob << QStringList{"MODE #c -o bob"} << "";
        QTest::newRow("Give Voice") << "channel" << none << M::GiveVoice << bob << QStringList{"MODE #c +v bob"} << "";
        QTest::newRow("Remove Voice") << "channel" << none << M::RemoveVoice << bob << QStringList{"MODE #c -v bob"} << "";
        QTest::newRow("Kick") << "channel" << none << M::Kick << three << QStringList{"KICK #c :bob"} << "";
        // Ban, KickBan and Ignore first send a WHOIS for each selected nickname and show a
        // "Prepping" line. With two selected, the last line names carol, the second one.
        QTest::newRow("Kick-Ban each") << "channel" << none << M::KickBan << QStringList{"bob", "carol"}
                                        << QStringList{"WHOIS bob", "WHOIS carol"} << "*** Prepping carol for KickBan...";
        QTest::newRow("Ban") << "channel" << none << M::Ban << bob << QStringList{"WHOIS bob"} << "*** Prepping bob for Ban...";
        QTest::newRow("Ignore 10 minutes") << "channel" << none << M::Ignore10 << bob << QStringList{"WHOIS bob"}
                                           << "*** Prepping bob for Ignore...";
        // In a private chat nothing is selected, and the request goes to the chat's partner, bob.
        QTest::newRow("Ignore from a private chat") << "private" << none << M::IgnorePermanent << QStringList()
                                                    << QStringList{"WHOIS bob"} << "*** Prepping bob for Ignore...";
        QTest::newRow("Show Ban List") << "channel" << none << M::ShowBanList << QStringList() << QStringList{"MODE #c b"}
                                       << "*** Getting Ban List...";
        QTest::newRow("Refresh User List") << "channel" << none << M::RefreshUserList << QStringList()
                                           << QStringList{"NAMES #c"} << "";
        QTest::newRow("No Outside Messages, unticked") << "channel" << none << M::NoOutsideMessages << QStringList()
                                                       << QStringList{"MODE #c +n"} << "*** Trying to make Channel No Outside Messages...";
        // The server sets +m first, so choosing Moderated removes the mode instead of setting it.
        // The Secret row does the same with +s.
        QTest::newRow("Moderated while moderated") << "channel" << QByteArray(":Halyx!u@h MODE #c +m\r\n") << M::Moderated
                                                   << QStringList() << QStringList{"MODE #c -m"} << "*** Trying to remove Moderated Mode...";
        QTest::newRow("Topic by Ops Only") << "channel" << none << M::TopicByOpsOnly << QStringList() << QStringList{"MODE #c +t"}
                                           << "*** Trying to make Channel Topic by Ops Only...";
        QTest::newRow("Invitation Only") << "channel" << none << M::InvitationOnly << QStringList() << QStringList{"MODE #c +i"}
                                         << "*** Trying to make Channel Invitation Only...";
        QTest::newRow("Private") << "channel" << none << M::Private << QStringList() << QStringList{"MODE #c +p"}
                                 << "*** Trying to make Channel Private...";
        QTest::newRow("Secret while secret") << "channel" << QByteArray(":Halyx!u@h MODE #c +s\r\n") << M::Secret << QStringList()
                                             << QStringList{"MODE #c -s"} << "*** Trying to remove Secret Mode...";
        // Only the start of the PING line is checked, since what follows "PING " is not fixed
        // here.
        QTest::newRow("Ping") << "channel" << none << M::Ping << bob << QStringList{"PRIVMSG bob :" + C1 + "PING *"} << "";
        QTest::newRow("Version") << "private" << none << M::Version << QStringList()
                                 << QStringList{"PRIVMSG bob :" + C1 + "VERSION" + C1} << "";
        QTest::newRow("Who Is") << "channel" << none << M::WhoIs << bob << QStringList{"WHOIS bob"} << "";
        QTest::newRow("Time") << "dcc" << none << M::Time << QStringList() << QStringList{"PRIVMSG bob :" + C1 + "TIME" + C1} << "";
        // All sends its four requests in this order: WHOIS, TIME, PING, VERSION.
        QTest::newRow("All, in order") << "channel" << none << M::All << bob
                                       << QStringList{"WHOIS bob", "PRIVMSG bob :" + C1 + "TIME" + C1,
                                                      "PRIVMSG bob :" + C1 + "PING *", "PRIVMSG bob :" + C1 + "VERSION" + C1}
                                       << "";
        QTest::newRow("Lookup IP") << "channel" << none << M::LookupIp << bob << QStringList{"USERHOST bob"}
                                   << "- Finding IP Address for bob...";
        // Every selected nickname gets its own DCC CHAT offer, unlike Give Ops and Kick.
        QTest::newRow("DCC Chat to each") << "channel" << none << M::DccChat << QStringList{"bob", "carol"}
                                          << QStringList{"PRIVMSG bob :" + C1 + "DCC CHAT chat *", "PRIVMSG carol :" + C1 + "DCC CHAT chat *"}
                                          << "";
        // With no leave message set, the PART carries only the channel.
        QTest::newRow("Leave with no leave message") << "channel" << none << M::Leave << QStringList() << QStringList{"PART :#c"} << "";
    }
    void actionsSendTheirLines()
    {
        QFETCH(QString, where);
        QFETCH(QByteArray, before);
        QFETCH(MenuItem, item);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, sent);
        QFETCH(QString, shown);

        // Replays the server lines and waits for them, so the window's modes are set before the
        // item is chosen.
        if (!before.isEmpty()) {
            fake->send(before);
            QVERIFY(settle());
        }
        ChatWindow *chat = channel();
        // Private rows open a chat with bob, and DCC rows create a DCC chat with bob. Other rows
        // use #c.
        if (where == QLatin1String("private")) {
            client().windows().openPrivateChat(QStringLiteral("bob"));
            chat = client().windows().findPrivateChat(QStringLiteral("bob"));
        } else if (where == QLatin1String("dcc")) {
            chat = client().windows().createDccChat(QStringLiteral("bob"), QStringLiteral("127.0.0.1"));
        }
        QVERIFY(chat);
        // Only what the server receives after this point is checked.
        const qsizetype mark = fake->received().size();
        client().chatMenu().choose(chat, item, selected);
        QVERIFY(settle());
        // Splitting leaves an empty last element after the final CR LF. inOrder simply skips it.
        const QStringList lines = QString::fromUtf8(fake->received().mid(mark)).split(QStringLiteral("\r\n"));
        QString missing;
        QVERIFY2(inOrder(lines, sent, &missing), qPrintable(missing + QStringLiteral(" not in ") + lines.join(u'|')));
        // These two rows select three nicknames, so this proves the item acted on bob alone.
        if (item == MenuItem::GiveOps || item == MenuItem::Kick) {
            // One line for the first selected nickname only.
            QCOMPARE(lines.filter(QStringLiteral("carol")).size(), 0);
        }
        if (!shown.isEmpty())
            QCOMPARE(lastLine(chat), shown);
        if (item == MenuItem::Leave) {
            // Leaving closes #c, so channel() returns null, and the status window reports the
            // part.
            QVERIFY(!channel());
            QVERIFY(fixture->status().contains(QStringLiteral("Left #c.")));
        }
    }

    void dialogsSendWhatTheUserChose_data()
    {
        QTest::addColumn<MenuItem>("item");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<int>("keyChoice");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("sent");  // empty: nothing may be sent
        QTest::addColumn<QString>("shown");

        // The key choice travels through the data table as an int and is cast back when the answer
        // is built.
        const int set = int(ChannelKeyAnswer::Choice::Set);
        const int remove = int(ChannelKeyAnswer::Choice::Remove);
        const int cancel = int(ChannelKeyAnswer::Choice::Cancel);
        QTest::newRow("topic") << MenuItem::SetTopic << "  \u0081new\u0081 topic " << cancel << "" << -1
                               << "topic #c|old topic" << "TOPIC #c :\x02new\x02 topic" << "*** Trying to set Topic to: new topic...";
        QTest::newRow("topic cancelled") << MenuItem::SetTopic << "" << cancel << "" << -1 << "topic #c|old topic" << ""
                                         << "";
        QTest::newRow("password set") << MenuItem::Password << "" << set << "sesame" << -1 << "key #c|oldkey"
                                      << "MODE #c +k sesame" << "*** Trying to set Channel Password to sesame...";
        // The typed key is ignored. Removing sends the channel's current key, oldkey, set by the
        // server before the dialog.
        QTest::newRow("no password removes the current key") << MenuItem::Password << "" << remove << "typed" << -1
                                                             << "key #c|oldkey" << "MODE #c -k oldkey"
                                                             << "*** Trying to Remove Channel Password...";
        QTest::newRow("password cancelled") << MenuItem::Password << "" << cancel << "x" << -1 << "key #c|oldkey" << "" << "";
        // Rows for other dialogs put -1 in the limit column and Cancel in the key column, since
        // those dialogs are never asked. The limit dialog expects 100 as the current value.
        QTest::newRow("user limit") << MenuItem::UserLimit << "" << cancel << "" << 42 << "limit #c|100" << "MODE #c +l 42"
                                    << "*** Trying to set User Limit to 42...";
        QTest::newRow("no user limit") << MenuItem::UserLimit << "" << cancel << "" << ChatMenuPrompts::limitRemoved
                                       << "limit #c|100" << "MODE #c -l" << "***Trying to Remove User Limit.";
        QTest::newRow("user limit cancelled") << MenuItem::UserLimit << "" << cancel << "" << ChatMenuPrompts::limitCancelled
                                              << "limit #c|100" << "" << "";
    }
    void dialogsSendWhatTheUserChose()
    {
        QFETCH(MenuItem, item);
        QFETCH(QString, topic);
        QFETCH(int, keyChoice);
        QFETCH(QString, key);
        QFETCH(int, limit);
        QFETCH(QString, asked);
        QFETCH(QString, sent);
        QFETCH(QString, shown);

        // Gives the channel a topic and a key, so the dialogs receive "old topic" and "oldkey" as
        // their current values.
        fake->send(":Halyx!u@h TOPIC #c :old topic\r\n:Halyx!u@h MODE #c +k oldkey\r\n");
        QVERIFY(settle());
        prompts.topic = topic;
        prompts.key = {ChannelKeyAnswer::Choice(keyChoice), key};
        prompts.limit = limit;
        const qsizetype mark = fake->received().size();
        const QStringList linesBefore = transcriptLines(channel()->transcript());
        client().chatMenu().choose(channel(), item, {});
        QVERIFY(settle());
        // Every row asks exactly one question, with the expected channel and current value.
        QCOMPARE(prompts.asked, QStringList{asked});
        const QStringList lines = QString::fromUtf8(fake->received().mid(mark)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (sent.isEmpty()) {
            // When the item sends nothing, every new line must be a PONG from the settle round
            // trip. The non-empty check makes sure the filter could not pass on no lines at all.
            QCOMPARE(lines.filter(QStringLiteral("PONG")).size(), lines.size()); // only the round trip
            QVERIFY(!lines.isEmpty());
            // A cancelled dialog adds no line to the transcript either.
            QCOMPARE(transcriptLines(channel()->transcript()), linesBefore);
        } else {
            // The expected line must match one received line exactly, not just appear inside it.
            QVERIFY2(lines.contains(sent), qPrintable(lines.join(u'|')));
            QCOMPARE(lastLine(channel()), shown);
        }
    }

    void soundToUsersAndChannel()
    {
        // Only the name ding.wav reaches the server, not its folder. The file itself is never
        // created here.
        prompts.soundFile = QDir(fixture->folder().path()).filePath(QStringLiteral("ding.wav"));
        const qsizetype mark = fake->received().size();
        // Both items are chosen before one settle(), so all three sound lines are checked
        // together.
        client().chatMenu().choose(channel(), MenuItem::PlaySoundToUser, {QStringLiteral("bob"), QStringLiteral("carol")});
        client().chatMenu().choose(channel(), MenuItem::PlaySoundToChannel, {});
        QVERIFY(settle());
        const QString received = QString::fromUtf8(fake->received().mid(mark));
        QVERIFY(received.contains(QStringLiteral("PRIVMSG bob :") + C1 + QStringLiteral("SOUND ding.wav") + C1));
        QVERIFY(received.contains(QStringLiteral("PRIVMSG carol :") + C1 + QStringLiteral("SOUND ding.wav") + C1));
        QVERIFY(received.contains(QStringLiteral("PRIVMSG #c :") + C1 + QStringLiteral("SOUND ding.wav") + C1));
        // One dialog covers both selected users, and its title names no one. The channel dialog
        // names #c.
        QCOMPARE(prompts.asked, (QStringList{QStringLiteral("Play a Sound to User"), QStringLiteral("Play a Sound to #c")}));
        const QStringList shown = transcriptLines(channel()->transcript());
        // Each selected user gets a shown line of its own. Carol's is checked, and the channel's
        // line comes last.
        QVERIFY(shown.contains(QStringLiteral("* Halyx Plays ding.wav to carol")));
        QCOMPARE(shown.last(), QStringLiteral("* Halyx Plays ding.wav"));
        // The folder of the chosen file is where the next dialog starts.
        QCOMPARE(QDir(client().settings().playSoundFolder), QDir(fixture->folder().path()));
    }

    void windowStateItems()
    {
        ChatWindow *chat = channel();
        // Joins is a toggle: choosing it twice hides and then shows joins again.
        client().chatMenu().choose(chat, MenuItem::Joins, {});
        QVERIFY(chat->hidden().joins);
        client().chatMenu().choose(chat, MenuItem::Joins, {});
        QVERIFY(!chat->hidden().joins);
        // HideAll sets all four kinds of hidden event at once.
        client().chatMenu().choose(chat, MenuItem::HideAll, {});
        QVERIFY(chat->hidden().joins && chat->hidden().parts && chat->hidden().quits && chat->hidden().kicks);
        // With parts hidden, bob's PART leaves no line naming bob.
        fake->send(":bob!b@h PART #c\r\n");
        QVERIFY(settle());
        QVERIFY(!transcriptLines(chat->transcript()).join(u'|').contains(QStringLiteral("bob")));

        // Sounds start on in this window, so one EnableSound turns them off.
        client().chatMenu().choose(chat, MenuItem::EnableSound, {});
        QVERIFY(!chat->soundsOn());
        fake->send(":bob!b@h TOPIC #c :hello there\r\n");
        QVERIFY(settle());
        // ShowTopic prints the topic bob set just before.
        client().chatMenu().choose(chat, MenuItem::ShowTopic, {});
        QCOMPARE(lastLine(chat), QStringLiteral("TOPIC: hello there"));
        client().chatMenu().choose(chat, MenuItem::Clear, {});
        // Clear empties the transcript entirely.
        QCOMPARE(chat->transcript().lineCount(), 0);

        // LogToFile is a toggle: it opens the log, then closes it again.
        client().chatMenu().choose(chat, MenuItem::LogToFile, {});
        QVERIFY(chat->log().isOpen());
        client().chatMenu().choose(chat, MenuItem::LogToFile, {});
        QVERIFY(!chat->log().isOpen());
    }

    void filesThemesAndTiles()
    {
        // "Send File..." offers each chosen file to the nickname the dialog ends with.
        const QString file = QDir(fixture->folder().path()).filePath(QStringLiteral("notes.txt"));
        // A real file is written for the offer to name.
        QFile notes(file);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("some notes\n");
        notes.close();
        prompts.files = {file};
        qsizetype mark = fake->received().size();
        // Two nicknames are selected, but the dialog is asked once, for carol, the first. The
        // offer names the file without its folder.
        client().chatMenu().choose(channel(), MenuItem::SendFile, {QStringLiteral("carol"), QStringLiteral("bob")});
        QVERIFY(settle());
        QCOMPARE(prompts.asked, QStringList{QStringLiteral("files for carol")});
        QVERIFY(QString::fromUtf8(fake->received().mid(mark)).contains(QStringLiteral("PRIVMSG carol :") + C1 + QStringLiteral("DCC SEND notes.txt ")));

        // "Send Theme..." asks first, then offers the window's theme file as a theme.
        const Theme &theme = channel()->transcript().theme();
        // The theme file goes into the themes folder under the window theme's name with ".hth". A
        // single header line is enough for it to be offered.
        QVERIFY(QDir().mkpath(fixture->folder().path() + QStringLiteral("themes")));
        QFile themeFile(fixture->folder().path() + QStringLiteral("themes/") + theme.name + QStringLiteral(".hth"));
        QVERIFY(themeFile.open(QIODevice::WriteOnly));
        themeFile.write("[GENERAL]\r\n");
        themeFile.close();
        // Answers yes to the confirmation, so the offer goes out.
        prompts.sendTheme = true;
        mark = fake->received().size();
        client().chatMenu().choose(channel(), MenuItem::SendTheme, {QStringLiteral("bob")});
        QVERIFY(settle());
        QCOMPARE(prompts.asked.last(), QStringLiteral("send theme %1|bob").arg(theme.name));
        const QString offered = QString::fromUtf8(fake->received().mid(mark));
        // The theme offer puts the file name in quotes, unlike the plain file offer above.
        QVERIFY2(offered.contains(QStringLiteral("PRIVMSG bob :") + C1 + QStringLiteral("DCC SEND \"")), qPrintable(offered));

        client().chatMenu().choose(channel(), MenuItem::ShowThemeInfo, {});
        // The theme information header is looked for anywhere in the transcript, not only on the
        // last line.
        QVERIFY(transcriptLines(channel()->transcript()).contains(QStringLiteral("------ Theme Information -----")));

        // Tile and Untile from the menu.
        client().windows().openPrivateChat(QStringLiteral("bob"));
        ChatWindow *partner = client().windows().findPrivateChat(QStringLiteral("bob"));
        PickerState &picker = client().windows().picker();
        // #c is brought to the front, so Tile chosen from bob's chat tiles both chats. Untile then
        // returns the display to #c's row.
        client().windows().bringToFront(channel());
        client().chatMenu().choose(partner, MenuItem::Tile);
        QCOMPARE(picker.tileCount(), 2);
        QVERIFY(picker.tilesDisplayed());
        client().chatMenu().choose(partner, MenuItem::Untile);
        QVERIFY(!picker.tilesDisplayed());
        QCOMPARE(picker.shownRow(), client().windows().rowOf(channel()));
    }

    void leavingADccChatKeepsThePrivateChat()
    {
        // A private chat and a DCC chat with the same partner exist side by side. Leave in the DCC
        // chat closes only that one.
        client().windows().openPrivateChat(QStringLiteral("bob"));
        ChatWindow *dcc = client().windows().createDccChat(QStringLiteral("bob"), QStringLiteral("127.0.0.1"));
        client().chatMenu().choose(dcc, MenuItem::Leave);
        QVERIFY(!client().windows().findDccChat(QStringLiteral("bob")));
        QVERIFY(client().windows().findPrivateChat(QStringLiteral("bob")));
    }

    void menuModCommandsRunInTheChat()
    {
        const qsizetype mark = fake->received().size();
        // The template holds two commands. <channel>, <nick> and <yournick> are filled with #c,
        // the first selected nickname and Halyx, and the expected line shows <word> adds nothing.
        client().chatMenu().runMenuMod(channel(), QStringLiteral("/mode <channel> +o <nick>  /msg <nick> hi <yournick><word>"),
                                       {QStringLiteral("carol"), QStringLiteral("bob")});
        // Channel commands act from the user's own menu in a channel.
        client().chatMenu().runMenuMod(channel(), QStringLiteral("/kick <nick> out"), {QStringLiteral("dave")});
        // One settle covers both templates, and their lines must arrive in submission order.
        QVERIFY(settle());
        const QStringList lines = QString::fromUtf8(fake->received().mid(mark)).split(QStringLiteral("\r\n"));
        QString missing;
        // The kick line shows a channel command's target and reason taken from the template, with
        // #c filled in from the window.
        QVERIFY2(inOrder(lines, {QStringLiteral("MODE #c +o carol"), QStringLiteral("PRIVMSG carol :hi Halyx"),
                                 QStringLiteral("KICK #c dave :out")},
                         &missing),
                 qPrintable(missing));
    }
};

QTEST_MAIN(ChatMenuLiveTest)
#include "tst_chatmenu_live.moc"
