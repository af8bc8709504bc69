// The server's replies the user must see, and what the client keeps straight, against a real
// ngircd with scripted peers: error replies shown where the command was typed, the user's own
// part, every rank of a member, private chats that stay with their user, address look-ups,
// the message of the day page, ignoring by hand, CTCP answers within limits, and the notify
// list checked at once (MONITOR against a server played by the test, as ngircd has none).
#include "app/Client.h"
#include "base/Settings.h"
#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "irc/CtcpReplyLimiter.h"
#include "irc/IgnoreList.h"
#include "irc/NotifyList.h"
#include "irc/NotifyWatcher.h"
#include "net/Registration.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/FakeServer.h"
#include "support/NgircdServer.h"
#include "support/ScriptedPeer.h"
#include "support/TranscriptLines.h"

#include <QTest>

#include <memory>

using namespace halyx;
using namespace halyx::test;

namespace {

// Upper bound in milliseconds for every wait on the live server or a scripted peer; a wait that
// reaches it fails the test instead of hanging.
constexpr int waitMs = 15000;
// The channel the client joins in initTestCase; channel() with no argument finds it, and type()
// without a window submits here.
const QString home = QStringLiteral("#halyx");

// True if any line begins with text; used where a line ends in something the server fills in. An
// empty list gives false.
bool anyStartsWith(const QStringList &lines, const QString &text)
{
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.startsWith(text); });
}

} // namespace

// The slots share one ngircd, one client and the peers bob and carol, all set up in initTestCase,
// so each test leaves windows, ignore entries and notify rows as it found them;
// disconnectClearsTheMotdPage quits the shared client, and the two tests declared after it build
// their own fixtures.
class RepliesLiveTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void welcomeAndUserCountsOnTheMotdPage();
    void privateChatsStayWithTheirUser();
    void failedJoinsShowInTheChatTheyWereTypedIn_data();
    void failedJoinsShowInTheChatTheyWereTypedIn();
    void messageToNobodyAndOperatorCommandsWithoutRights();
    void errorsOfUntypedLinesGoToTheStatusList();
    void whoisOfAMissingNick();
    void ownPartClosesTheWindow();
    void everyRankIsKept();
    void multiPrefixNamesKeepEveryRank();
    void dnsOfAMissingNickBlocksNothing();
    void ignoreAndUnignoreByHand();
    void ctcpAnswersAreLimited();
    void newNotifyNicknameIsCheckedAtOnce();
    void disconnectClearsTheMotdPage();
    void takenDefaultNicknameNamesItAndPointsToSettings();
    void monitorWhereTheServerOffersIt();
    void cleanupTestCase();

private:
    // Valid only after initTestCase has created the fixture.
    Client &client() { return fixture->client(); }
    // Null while the client is not in the channel; joinAsClient and the absence checks rely on
    // that.
    ChatWindow *channel(const QString &name = home) { return client().windows().findChannel(name); }
    // An empty list for a null window, so checks on a closed or never opened window fail on
    // content instead of dereferencing null.
    QStringList lines(ChatWindow *window) { return window ? transcriptLines(window->transcript()) : QStringList{}; }
    // The line goes through the same command path as typed text, in the home channel unless a
    // window is given; the error-reply tests look for the answer in that window.
    void type(const QString &text, ChatWindow *where = nullptr) { client().commands().submit(where ? where : channel(), text); }
    // Types /join as the user would and waits until the channel's window exists; false if it does
    // not appear within waitMs.
    bool joinAsClient(const QString &name)
    {
        type(QStringLiteral("/join ") + name);
        return QTest::qWaitFor([&] { return channel(name) != nullptr; }, waitMs);
    }
    // True only when the channel's window lists the nick in exactly that group; a missing window
    // or nick gives false, so QTRY loops can poll it.
    bool member(const QString &where, const QString &nick, NickGroup group)
    {
        ChatWindow *window = channel(where);
        return window && window->nickList()->contains(nick) && window->nickList()->groupOf(nick) == group;
    }

    std::unique_ptr<NgircdServer> server;
    std::unique_ptr<ClientFixture> fixture;
    // Peers that stay registered for the whole run: bob sits in the home channel, carol talks to
    // the client only in private.
    ScriptedPeer bob;
    ScriptedPeer carol;
};

void RepliesLiveTest::initTestCase()
{
    server = std::make_unique<NgircdServer>();
    // errorText says why the server did not start.
    QVERIFY2(server->start(), qPrintable(server->errorText()));
    // The list holds the client's nicknames; every server reply the tests expect is addressed to
    // Halyx.
    fixture = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Halyx")});
    fixture->setServer(server->host(), QString::number(server->port()));
    fixture->start();
    // Set before connecting; ctcpAnswersAreLimited looks for this text in carol's VERSION notices.
    client().settings().versionReply = {QStringLiteral("HalyxIRC on test"), true};
    fixture->connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::LoggedIn, waitMs);
    // The client joins first and so holds the channel's operator status.
    client().connection().sendLine(QStringLiteral("JOIN ") + home);
    QTRY_VERIFY_WITH_TIMEOUT(channel(), waitMs);
    // The peers register only after the client holds the channel, so they join as plain members.
    QVERIFY(bob.connectAndRegister(server->host(), server->port(), QStringLiteral("bob")));
    QVERIFY(carol.connectAndRegister(server->host(), server->port(), QStringLiteral("carol")));
    bob.sendLine(QStringLiteral("JOIN ") + home);
    // bob ends up an ordinary member, so the rank tests start from NickGroup::Other.
    QTRY_VERIFY_WITH_TIMEOUT(member(home, QStringLiteral("bob"), NickGroup::Other), waitMs);
}

void RepliesLiveTest::welcomeAndUserCountsOnTheMotdPage()
{
    // At this point the status chat holds the page built during login; disconnectClearsTheMotdPage
    // later expects it emptied.
    const QStringList motd = transcriptLines(client().statusChat());
    QVERIFY2(anyStartsWith(motd, QStringLiteral("Welcome to the Internet Relay Network Halyx")), qPrintable(motd.join(u'\n')));
    // 265 and 266 show their text, not the counts in front of it.
    QVERIFY(anyStartsWith(motd, QStringLiteral("Current local users: ")));
    QVERIFY(anyStartsWith(motd, QStringLiteral("Current global users: ")));
    // A line beginning with bare numbers would mean the reply's count arguments were printed ahead
    // of its text.
    QVERIFY(!anyStartsWith(motd, QStringLiteral("2 2 ")));
    // The negotiation for every rank in NAMES went out and was finished.
    QVERIFY(fixture->sawRaw(QStringLiteral("> CAP REQ :multi-prefix")));
    QVERIFY(fixture->sawRaw(QStringLiteral("> CAP END")));
}

void RepliesLiveTest::privateChatsStayWithTheirUser()
{
    // Every scripted peer registers with the same user name from the same host: one address.
    ScriptedPeer mallory;
    // A third peer that exists only in this test, so two private chats come from one address.
    QVERIFY(mallory.connectAndRegister(server->host(), server->port(), QStringLiteral("mallory")));
    WindowList &windows = client().windows();
    bob.sendLine(QStringLiteral("PRIVMSG Halyx :hello from bob"));
    QTRY_VERIFY_WITH_TIMEOUT(windows.findPrivateChat(QStringLiteral("bob")), waitMs);
    // Kept to prove that mallory's message neither replaces nor reuses bob's chat.
    ChatWindow *bobs = windows.findPrivateChat(QStringLiteral("bob"));
    mallory.sendLine(QStringLiteral("PRIVMSG Halyx :hello from mallory"));
    QTRY_VERIFY_WITH_TIMEOUT(windows.findPrivateChat(QStringLiteral("mallory")), waitMs);
    // The chat is looked up by nick; sharing a user and host with mallory must not move bob's
    // chat.
    QCOMPARE(windows.findPrivateChat(QStringLiteral("bob")), bobs);
    QCOMPARE(bobs->nick(), QStringLiteral("bob"));
    QVERIFY(windows.findPrivateChat(QStringLiteral("mallory")) != bobs);
    // None of mallory's text leaks into bob's transcript.
    QVERIFY(lines(bobs).filter(QStringLiteral("mallory")).isEmpty());

    // What the user types in bob's chat still reaches bob.
    type(QStringLiteral("reply to bob"), bobs);
    // An empty result means the line never reached bob.
    QVERIFY(!bob.waitForLineContaining(QStringLiteral("PRIVMSG bob :reply to bob")).isEmpty());
    // The peer and both chats are closed, so later tests find carol's chat only when their own
    // messages open it.
    mallory.close();
    windows.closeWindow(bobs);
    windows.closeWindow(windows.findPrivateChat(QStringLiteral("mallory")));
}

void RepliesLiveTest::failedJoinsShowInTheChatTheyWereTypedIn_data()
{
    // Each row names the modes bob sets, the numeric ngircd refuses with, and the key the client
    // offers (empty for none).
    QTest::addColumn<QString>("modes");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("joinKey");
    QTest::newRow("invite only") << QStringLiteral("+i") << QStringLiteral("473") << QString();
    // With bob alone in the channel, a limit of one is already reached.
    QTest::newRow("full") << QStringLiteral("+l 1") << QStringLiteral("471") << QString();
    // The mask matches every user, the client included.
    QTest::newRow("banned") << QStringLiteral("+b *!*@*") << QStringLiteral("474") << QString();
    // The channel gets the key sesame; the client offers wrong.
    QTest::newRow("wrong key") << QStringLiteral("+k sesame") << QStringLiteral("475") << QStringLiteral("wrong");
}

void RepliesLiveTest::failedJoinsShowInTheChatTheyWereTypedIn()
{
    QFETCH(QString, modes);
    QFETCH(QString, number);
    QFETCH(QString, joinKey);
    // The numeric makes each row's channel its own, e.g. #locked473, so modes from an earlier row
    // never carry over.
    const QString locked = QStringLiteral("#locked") + number;
    bob.sendLine(QStringLiteral("JOIN ") + locked);
    bob.sendLine(QStringLiteral("MODE ") + locked + u' ' + modes);
    // The wait is for the mode's first word only, e.g. "+l" of "+l 1" or "+k" of "+k sesame", and
    // once bob sees it the lock is in place before the client tries.
    QVERIFY(!bob.waitForLineContaining(QStringLiteral("MODE ") + locked + u' ' + modes.section(u' ', 0, 0)).isEmpty());

    // A key follows only when the row has one, e.g. "/join #locked475 wrong".
    type(QStringLiteral("/join ") + locked + (joinKey.isEmpty() ? QString() : u' ' + joinKey));
    // The raw log shows the refusal as received, e.g. "< :server 473 Halyx #locked473 :Cannot join
    // channel", before its display is checked.
    QTRY_VERIFY_WITH_TIMEOUT(anyStartsWith(fixture->raw(), QStringLiteral("< :") + NgircdServer::serverName() + u' ' + number
                                                              + QStringLiteral(" Halyx ") + locked + QStringLiteral(" :Cannot join channel")),
                             waitMs);
    // In the server's words, in the chat the join was typed in.
    QTRY_VERIFY_WITH_TIMEOUT(anyStartsWith(lines(channel()), QStringLiteral("*** ") + locked + QStringLiteral(": Cannot join channel")),
                             waitMs);
    // A refused join opens no window.
    QVERIFY(!channel(locked));
    // Only the ban row has an extra line of its own in the status list.
    if (number == QLatin1String("474"))
        QVERIFY(fixture->status().contains(QStringLiteral("Can't Join %1.  You're Banned from this Channel.").arg(locked)));
}

void RepliesLiveTest::messageToNobodyAndOperatorCommandsWithoutRights()
{
    // Typed in the home channel, so the 401 refusal is expected there.
    type(QStringLiteral("/msg nobody are you there?"));
    QTRY_VERIFY_WITH_TIMEOUT(lines(channel()).contains(QStringLiteral("*** nobody: No such nick or channel name")), waitMs);

    // In bob's channel the client is no operator: the kick is refused there.
    const QString bobs = QStringLiteral("#bobs");
    // bob creates the channel, so he and not the client is its operator.
    bob.sendLine(QStringLiteral("JOIN ") + bobs);
    // 366 closes bob's NAMES reply: bob is inside before the client joins.
    QVERIFY(!bob.waitForLineContaining(QStringLiteral("366 bob ") + bobs).isEmpty());
    QVERIFY(joinAsClient(bobs));
    type(QStringLiteral("/kick bob out"), channel(bobs));
    // ngircd's own words for 482.
    QTRY_VERIFY2_WITH_TIMEOUT(lines(channel(bobs)).contains(QStringLiteral("*** ") + bobs + QStringLiteral(": Your privileges are too low")),
                              qPrintable(lines(channel(bobs)).join(u'\n')), waitMs);
    // The refusal shows only in #bobs, not in the home channel.
    QVERIFY(lines(channel()).filter(QStringLiteral("privileges")).isEmpty());

    // A moderated channel refuses the client's text: the refusal shows in that channel.
    bob.sendLine(QStringLiteral("MODE ") + bobs + QStringLiteral(" +m"));
    // The send waits until the client itself records +m, so the refusal can only come from the
    // moderation.
    QTRY_VERIFY_WITH_TIMEOUT(channel(bobs)->modes().moderated, waitMs);
    type(QStringLiteral("anyone?"), channel(bobs));
    QTRY_VERIFY_WITH_TIMEOUT(anyStartsWith(lines(channel(bobs)), QStringLiteral("*** ") + bobs + QStringLiteral(": Cannot send to channel")),
                             waitMs);
}

void RepliesLiveTest::errorsOfUntypedLinesGoToTheStatusList()
{
    // Sent straight on the connection, not typed in any window, so the reply has no chat to go
    // back to.
    client().connection().sendLine(QStringLiteral("PRIVMSG ghost :boo"));
    QTRY_VERIFY_WITH_TIMEOUT(fixture->status().contains(QStringLiteral("ghost: No such nick or channel name")), waitMs);
    // Nothing about ghost lands in the home channel either.
    QVERIFY(lines(channel()).filter(QStringLiteral("ghost")).isEmpty());
}

void RepliesLiveTest::whoisOfAMissingNick()
{
    type(QStringLiteral("/whois nobody2"));
    // The missing nick gets a 401 refusal in the channel where /whois was typed.
    QTRY_VERIFY_WITH_TIMEOUT(lines(channel()).contains(QStringLiteral("*** nobody2: No such nick or channel name")), waitMs);
    // The end of the WHOIS follows the refusal: no empty record is shown for it.
    QTRY_VERIFY_WITH_TIMEOUT(fixture->sawRaw(QStringLiteral("< :%1 318 Halyx nobody2 :End of WHOIS list").arg(NgircdServer::serverName())),
                             waitMs);
    // A real WHOIS afterwards shows that the refusal did not leave a record open.
    type(QStringLiteral("/whois bob"));
    QTRY_VERIFY_WITH_TIMEOUT(lines(channel()).contains(QStringLiteral("*** bob is ~peer@127.0.0.1")), waitMs);
    const QStringList all = lines(channel());
    // One header only, bob's: the 318 after nobody2's refusal produced none.
    QCOMPARE(all.filter(QStringLiteral("Who Is Response For")).size(), 1);
    QVERIFY(all.filter(QStringLiteral("nobody2 is")).isEmpty());
    QVERIFY(all.filter(QStringLiteral("nobody2's Name")).isEmpty());
}

void RepliesLiveTest::ownPartClosesTheWindow()
{
    const QString other = QStringLiteral("#parting");
    QVERIFY(joinAsClient(other));
    // Parted by a raw line, not by /leave: the server's confirmation closes the window.
    type(QStringLiteral("/raw PART ") + other, channel(other));
    QTRY_VERIFY_WITH_TIMEOUT(!channel(other), waitMs);
    QVERIFY(fixture->status().contains(QStringLiteral("Left %1.").arg(other)));
    // Nothing stale blocks joining again.
    QVERIFY(joinAsClient(other));
    // Joining again must not meet a stale "already on" record from the earlier stay.
    QVERIFY(!fixture->status().contains(QStringLiteral("You are already on %1.").arg(other)));
    // Leaves again, so the later tests see only the home channel.
    client().connection().sendLine(QStringLiteral("PART ") + other);
    QTRY_VERIFY_WITH_TIMEOUT(!channel(other), waitMs);
}

void RepliesLiveTest::everyRankIsKept()
{
    const QString mode = QStringLiteral("MODE ") + home;
    // The client joined the home channel first and holds its operator status, so ngircd accepts
    // these modes.
    client().connection().sendLine(mode + QStringLiteral(" +v bob"));
    QTRY_VERIFY_WITH_TIMEOUT(member(home, QStringLiteral("bob"), NickGroup::Voiced), waitMs);
    client().connection().sendLine(mode + QStringLiteral(" +o bob"));
    QTRY_VERIFY_WITH_TIMEOUT(member(home, QStringLiteral("bob"), NickGroup::Operator), waitMs);
    // Taking the operator rank must leave the voice given before it.
    client().connection().sendLine(mode + QStringLiteral(" -o bob"));
    QTRY_VERIFY_WITH_TIMEOUT(lines(channel()).contains(QStringLiteral("*** Halyx has De-Opped bob.")), waitMs);
    // The server still lists bob's voice, and so does the client.
    QVERIFY(member(home, QStringLiteral("bob"), NickGroup::Voiced));
    // ranksOf lists every rank held, here only the voice.
    QCOMPARE(channel()->nickList()->ranksOf(QStringLiteral("bob")), QStringLiteral("v"));

    client().connection().sendLine(mode + QStringLiteral(" +h bob"));
    QTRY_VERIFY_WITH_TIMEOUT(lines(channel()).contains(QStringLiteral("*** Halyx has given bob Half-Ops.")), waitMs);
    // One line takes both ranks away; each letter takes bob as its own argument, hence the nick
    // twice.
    client().connection().sendLine(mode + QStringLiteral(" -hv bob bob"));
    QTRY_VERIFY_WITH_TIMEOUT(lines(channel()).contains(QStringLiteral("*** Halyx has De-HalfOpped bob.")), waitMs);
    // With no rank left bob is back among the others, where later tests expect him.
    QTRY_VERIFY_WITH_TIMEOUT(member(home, QStringLiteral("bob"), NickGroup::Other), waitMs);
}

void RepliesLiveTest::multiPrefixNamesKeepEveryRank()
{
    const QString ranked = QStringLiteral("#ranked");
    bob.sendLine(QStringLiteral("JOIN ") + ranked);
    // bob creates the channel and voices himself before the client joins, so the client learns
    // both ranks only from NAMES.
    bob.sendLine(QStringLiteral("MODE ") + ranked + QStringLiteral(" +v bob"));
    QVERIFY(!bob.waitForLineContaining(QStringLiteral("MODE ") + ranked + QStringLiteral(" +v bob")).isEmpty());
    QVERIFY(joinAsClient(ranked));
    // NAMES lists "@+bob": both ranks are kept, the higher one shown.
    QTRY_VERIFY_WITH_TIMEOUT(member(ranked, QStringLiteral("bob"), NickGroup::Operator), waitMs);
    // Both letters are kept, operator first.
    QCOMPARE(channel(ranked)->nickList()->ranksOf(QStringLiteral("bob")), QStringLiteral("ov"));
    // bob takes away his own operator rank; the client falls back to the voice it kept.
    bob.sendLine(QStringLiteral("MODE ") + ranked + QStringLiteral(" -o bob"));
    QTRY_VERIFY_WITH_TIMEOUT(lines(channel(ranked)).contains(QStringLiteral("*** bob has De-Opped bob.")), waitMs);
    QVERIFY(member(ranked, QStringLiteral("bob"), NickGroup::Voiced));
}

void RepliesLiveTest::dnsOfAMissingNickBlocksNothing()
{
    type(QStringLiteral("/dns nobody3"));
    // An empty 302 reply: the server knows nothing for nobody3.
    QTRY_VERIFY_WITH_TIMEOUT(fixture->sawRaw(QStringLiteral("< :%1 302 Halyx :").arg(NgircdServer::serverName())), waitMs);
    // The next look-up starts at once instead of ten minutes later.
    type(QStringLiteral("/dns bob"));
    // The "Finding" line is there at once, with no wait, so no earlier look-up is still pending.
    QVERIFY(lines(channel()).contains(QStringLiteral("- Finding IP Address for bob...")));
    QTRY_VERIFY_WITH_TIMEOUT(lines(channel()).contains(QStringLiteral("- bob is at 127.0.0.1")), waitMs);
}

void RepliesLiveTest::ignoreAndUnignoreByHand()
{
    type(QStringLiteral("/ignore bob 5"));
    // One entry that holds the nick and the minutes given.
    QCOMPARE(client().ignoreList().count(), 1);
    QCOMPARE(client().ignoreList().nicknameAt(0), QStringLiteral("bob"));
    QCOMPARE(client().ignoreList().minutesLeftAt(0), 5);
    QVERIFY(lines(channel()).contains(QStringLiteral("-- Ignoring bob for 5 minutes.")));

    bob.sendLine(QStringLiteral("PRIVMSG ") + home + QStringLiteral(" :you cannot hear me"));
    // carol's private message is a marker sent after bob's line; once her chat opens, the check
    // below expects no trace of bob's line.
    carol.sendLine(QStringLiteral("PRIVMSG Halyx :marker"));
    QTRY_VERIFY_WITH_TIMEOUT(client().windows().findPrivateChat(QStringLiteral("carol")), waitMs);
    QVERIFY(lines(channel()).filter(QStringLiteral("you cannot hear me")).isEmpty());

    // The nick matches the entry regardless of case: BOB removes bob.
    type(QStringLiteral("/unignore BOB"));
    QCOMPARE(client().ignoreList().count(), 0);
    QVERIFY(fixture->status().contains(QStringLiteral("bob is now off the Ignore List")));
    bob.sendLine(QStringLiteral("PRIVMSG ") + home + QStringLiteral(" :now you hear me"));
    QTRY_VERIFY_WITH_TIMEOUT(lines(channel()).contains(QStringLiteral("<bob> now you hear me")), waitMs);

    // A second removal finds nothing and says so in the chat.
    type(QStringLiteral("/unignore bob"));
    QVERIFY(lines(channel()).contains(QStringLiteral("-- bob is not on the Ignore List.")));
    type(QStringLiteral("/ignore"));
    QVERIFY(lines(channel()).contains(QStringLiteral("-- Usage: /ignore nick [minutes]")));
    // Closed so that ctcpAnswersAreLimited sees a chat opened by its own messages.
    client().windows().closeWindow(client().windows().findPrivateChat(QStringLiteral("carol")));
}

void RepliesLiveTest::ctcpAnswersAreLimited()
{
    // More requests than the limiter answers for one sender.
    const int requests = 12;
    for (int n = 0; n < requests; ++n)
        carol.sendLine(QStringLiteral("PRIVMSG Halyx :\x01VERSION\x01"));
    carol.sendLine(QStringLiteral("PRIVMSG Halyx :all asked"));
    // Lines are handled in order: once this one shows, every request has been handled.
    QTRY_VERIFY_WITH_TIMEOUT(client().windows().findPrivateChat(QStringLiteral("carol")), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(lines(client().windows().findPrivateChat(QStringLiteral("carol"))).contains(QStringLiteral("<carol> all asked")),
                             waitMs);
    // The client's own message travels after every answer it sent, so once carol sees it all
    // VERSION notices have reached her.
    client().connection().sendLine(QStringLiteral("PRIVMSG carol :all answered"));
    QVERIFY(!carol.waitForLineContaining(QStringLiteral("PRIVMSG carol :all answered")).isEmpty());
    const QStringList answers = carol.received().filter(QStringLiteral("NOTICE carol :\x01VERSION HalyxIRC on test"));
    // Only perSender requests get an answer; the rest are dropped.
    QCOMPARE(answers.size(), CtcpReplyLimiter::perSender);
    // The dropping notice is shown once, not once per dropped request.
    QCOMPARE(fixture->status().count(CtcpReplyLimiter::droppingText()), 1);
}

void RepliesLiveTest::newNotifyNicknameIsCheckedAtOnce()
{
    NotifyList &notify = client().notifyList();
    // Adds an empty row; the rename gives it its nick.
    const int row = notify.addUser();
    QVERIFY(row >= 0);
    notify.rename(row, QStringLiteral("carol"));
    // Asked at once, not at the next two-minute poll.
    QTRY_VERIFY_WITH_TIMEOUT(fixture->sawRaw(QStringLiteral("> ISON carol")), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(notify.isOnline(notify.rowOf(QStringLiteral("carol"))), waitMs);
    // Found after the login, so not with the login's wording.
    QVERIFY(fixture->status().contains(QStringLiteral("carol has joined IRC.")));
    QVERIFY(!fixture->status().contains(QStringLiteral("carol is on IRC.")));
    // Removed, so the notify list is empty again for the tests that follow.
    notify.removeUser(notify.rowOf(QStringLiteral("carol")));
}

void RepliesLiveTest::disconnectClearsTheMotdPage()
{
    // The page still holds the lines from login.
    QVERIFY(client().statusChat().lineCount() > 0);
    client().connection().quit(QStringLiteral("QUIT :bye"));
    QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::Disconnected, waitMs);
    // Every test after this one uses a fixture of its own.
    QCOMPARE(client().statusChat().lineCount(), 0);
}

void RepliesLiveTest::takenDefaultNicknameNamesItAndPointsToSettings()
{
    ScriptedPeer holder;
    // holder takes Firsty first, so the new client's only nickname is refused.
    QVERIFY(holder.connectAndRegister(server->host(), server->port(), QStringLiteral("Firsty")));
    ClientFixture first(QStringList{QStringLiteral("Firsty")});
    first.setServer(server->host(), QString::number(server->port()));
    first.start();
    first.connectToServer();
    // Registration gives up, not retrying forever, and the status names the refused nick.
    QTRY_VERIFY_WITH_TIMEOUT(first.status().contains(Registration::giveUpText()), waitMs);
    QVERIFY(first.status().contains(QStringLiteral("Refused: Firsty.  Add another nickname in Settings \u2192 You, then connect again.")));
}

void RepliesLiveTest::monitorWhereTheServerOffersIt()
{
    FakeServer fake;
    // A server played by the test, since ngircd offers no MONITOR.
    QVERIFY(fake.listen());
    ClientFixture watcher;
    watcher.setServer(QStringLiteral("127.0.0.1"), QString::number(fake.port()));
    watcher.start();
    // Set before login, so the client subscribes both nicks as soon as MONITOR is announced.
    watcher.client().notifyList().setNicknames({QStringLiteral("buddy"), QStringLiteral("pal")});
    // The extra line is a 005 announcing MONITOR with a limit of 100.
    QVERIFY(fake.acceptAndLogIn(watcher, ":fake.server 005 Halyx MONITOR=100 :are supported by this server\r\n"));
    // Both nicks go in one MONITOR + line, separated by a comma.
    QTRY_VERIFY_WITH_TIMEOUT(fake.clientSent("MONITOR + buddy,pal"), waitMs);

    // 731 reports pal offline, 730 reports buddy online with his full address; buddy gets the
    // login wording.
    fake.send(":fake.server 731 Halyx :pal\r\n:fake.server 730 Halyx :buddy!b@home\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(watcher.status().contains(QStringLiteral("buddy is on IRC.")), waitMs);
    // The server reports arrivals and departures itself.
    fake.send(":fake.server 730 Halyx :pal!p@home\r\n:fake.server 731 Halyx :buddy\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(watcher.status().contains(QStringLiteral("buddy has Left IRC.")), waitMs);
    QVERIFY(watcher.status().contains(QStringLiteral("pal has joined IRC.")));

    // Changes of the list go to the server's list at once.
    NotifyList &notify = watcher.client().notifyList();
    // Renaming pal to chum removes the old nick from the server's list and adds the new one.
    notify.rename(notify.rowOf(QStringLiteral("pal")), QStringLiteral("chum"));
    QTRY_VERIFY_WITH_TIMEOUT(fake.clientSent("MONITOR - pal") && fake.clientSent("MONITOR + chum"), waitMs);

    // The two-minute poll has nothing to do: the client never polls with ISON here.
    watcher.client().notifyWatcher().poll();
    // The round trip gives anything the forced poll sent time to arrive before received() is
    // searched.
    QVERIFY(fake.roundTrip("checked"));
    QVERIFY(!fake.received().contains("ISON"));

    // A full watch list hands the watching back to ISON polls.
    fake.send(":fake.server 734 Halyx 100 chum :Monitor list is full.\r\n");
    // ISON now asks for every nick on the list, buddy and chum.
    QTRY_VERIFY_WITH_TIMEOUT(fake.clientSent("ISON buddy chum"), waitMs);
    // The server's watch list is cleared, so MONITOR and ISON never watch together.
    QVERIFY(fake.clientSent("MONITOR C"));
}

void RepliesLiveTest::cleanupTestCase()
{
    // The peers close first; the client goes before the server it is connected to.
    bob.close();
    carol.close();
    fixture.reset();
    server.reset();
}

QTEST_MAIN(RepliesLiveTest)
#include "tst_replies_live.moc"
