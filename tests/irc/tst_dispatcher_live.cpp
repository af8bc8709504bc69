/*
 * Runs the client, logged in as Halyx, against a real ngircd server together with two scripted
 * peers, bob and carol, in one channel. Each slot makes a peer or the client send raw IRC, then
 * polls the client's windows, nick lists and status log, or the peer's received lines, until the
 * expected result shows. Qt Test runs the slots in declaration order on one shared setup, and
 * later slots rely on earlier ones: bob becomes robert, the channel keeps the key set in modes(),
 * and bob's private chat is reused to the end.
 */
#include "app/Client.h"
#include "base/Settings.h"
#include "chat/ChatWindow.h"
#include "chat/Identity.h"
#include "chat/NickList.h"
#include "chat/WindowList.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/NgircdServer.h"
#include "support/ScriptedPeer.h"
#include "support/DispatcherRig.h"

#include <QTest>

#include <memory>

using namespace halyx;
using namespace halyx::test;

namespace {

// Upper bound in milliseconds for every QTRY poll. The polls return as soon as their condition
// holds, so this only limits how long a failing wait takes.
constexpr int waitMs = 15000;
const QString channelName = QStringLiteral("#halyx");

QString ctcp(const QString &body)
{
    // Frames a CTCP body between two 0x01 characters, so "VERSION" becomes 0x01 VERSION 0x01. It
    // is used both to build requests and to match the replies a peer receives.
    return QChar(0x01) + body + QChar(0x01);
}

} // namespace

// The client and two scripted peers in a channel on a real ngircd: what the others do shows in
// the client's windows, and CTCP requests to the client are answered over the server.
class TestDispatcherLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void joinsAndChannelText();
    void modes();
    void topic();
    void privateChatAndNickChange();
    void ctcpRequestsAreAnswered();
    void kicks();
    void partAndQuitWithReasons();
    void inviteWithAutoJoin();
    void ownNickChange();
    void cleanupTestCase();

private:
    // Looks the channel up afresh on every call and yields null until the client has joined, so
    // the QTRY waits can poll on it directly.
    ChatWindow *window() { return fixture->client().windows().findChannel(channelName); }
    // Gives an empty list while the channel window does not exist. The line checks then just fail
    // and retry inside a QTRY wait instead of dereferencing null.
    QStringList lines() { return window() ? transcriptLines(window()->transcript()) : QStringList{}; }
    bool hasLine(const QString &text) { return lines().contains(text); }
    bool hasLineStarting(const QString &text)
    {
        const QStringList all = lines();
        // A prefix match, for lines whose tail holds text the test does not fix, such as the user
        // and host after "*** bob (".
        return std::any_of(all.cbegin(), all.cend(), [&](const QString &l) { return l.startsWith(text); });
    }
    bool member(const QString &nick, NickGroup group)
    {
        // True only when the nick is listed and sits in exactly this group. A missing nick or a
        // missing window both give false.
        return window() && window()->nickList()->contains(nick) && window()->nickList()->groupOf(nick) == group;
    }

    // Destroyed in cleanupTestCase after the fixture, so the server outlives the client connected
    // to it.
    std::unique_ptr<NgircdServer> server;
    std::unique_ptr<ClientFixture> fixture;
    // The peers connect in initTestCase and stay connected across the slots. bob is renamed robert
    // in privateChatAndNickChange and quits in partAndQuitWithReasons.
    ScriptedPeer bob;
    ScriptedPeer carol;
};

void TestDispatcherLive::initTestCase()
{
    // The server must be running before the fixture is pointed at its host and port. On a failed
    // start, errorText explains the failure in the test log.
    server = std::make_unique<NgircdServer>();
    QVERIFY2(server->start(), qPrintable(server->errorText()));
    fixture = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Halyx")});
    fixture->setServer(server->host(), QString::number(server->port()));
    fixture->start();
    Settings &settings = fixture->client().settings();
    // The stored version text and the reply expected in ctcpRequestsAreAnswered differ in their
    // control bytes, so that slot also checks that the reply is not sent verbatim.
    settings.versionReply = {QStringLiteral("\x81" "HalyxIRC\x85 on test"), true};
    settings.pingReply = {QStringLiteral("pong to you"), true};
    // Needed by inviteWithAutoJoin, where an invitation alone makes the client join.
    settings.joinOnInvite = true;
    fixture->connectToServer();
    // All later raw commands assume a registered connection, so setup waits for LoggedIn before
    // sending JOIN.
    QTRY_VERIFY_WITH_TIMEOUT(fixture->client().connection().state() == ConnectionState::LoggedIn, waitMs);

    // The client joins first and so holds the channel's operator status.
    fixture->client().connection().sendLine(QStringLiteral("JOIN ") + channelName);
    QTRY_VERIFY_WITH_TIMEOUT(window(), waitMs);
    // The join must show in the status log and be followed by a MODE line the client sends for the
    // channel. The peers connect only after both.
    QVERIFY(fixture->status().contains(QStringLiteral("Joined ") + channelName));
    QTRY_VERIFY_WITH_TIMEOUT(fixture->sawRaw(QStringLiteral("> MODE ") + channelName), waitMs);

    // The peers register under the fixed nicks bob and carol, and the slots below address them by
    // those names.
    QVERIFY(bob.connectAndRegister(server->host(), server->port(), QStringLiteral("bob")));
    QVERIFY(carol.connectAndRegister(server->host(), server->port(), QStringLiteral("carol")));
}

void TestDispatcherLive::joinsAndChannelText()
{
    bob.sendLine(QStringLiteral("JOIN ") + channelName);
    carol.sendLine(QStringLiteral("JOIN ") + channelName);
    // Both peers join without ops, so each must land in the Other group. Waiting for both keeps
    // the join-line count below stable.
    QTRY_VERIFY_WITH_TIMEOUT(member(QStringLiteral("bob"), NickGroup::Other) && member(QStringLiteral("carol"), NickGroup::Other), waitMs);
    QVERIFY(hasLineStarting(QStringLiteral("*** bob (")));
    // Exactly two such lines, one per peer, so the client's own join adds no line of this form.
    QVERIFY(lines().filter(QStringLiteral("has Joined the Channel.")).size() == 2);

    bob.sendLine(QStringLiteral("PRIVMSG ") + channelName + QStringLiteral(" :hello \x03" "4everyone"));
    // The colour control byte and the digit after it are dropped from the shown line, leaving
    // "hello everyone".
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(QStringLiteral("<bob> hello everyone")), waitMs);
    bob.sendLine(QStringLiteral("PRIVMSG ") + channelName + QStringLiteral(" :") + ctcp(QStringLiteral("ACTION waves")));
    // A CTCP ACTION in a channel shows as "*bob waves" rather than as a bracketed message.
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(QStringLiteral("*bob waves")), waitMs);
}

void TestDispatcherLive::modes()
{
    // Halyx holds ops from joining first, which is what lets it op bob.
    fixture->client().connection().sendLine(QStringLiteral("MODE ") + channelName + QStringLiteral(" +o bob"));
    QTRY_VERIFY_WITH_TIMEOUT(member(QStringLiteral("bob"), NickGroup::Operator), waitMs);
    QVERIFY(hasLine(QStringLiteral("*** Halyx has given bob Ops.")));

    // Mode letters take their arguments in order: +v takes carol and -o takes bob. In this one
    // line, bob removes his own ops.
    bob.sendLine(QStringLiteral("MODE ") + channelName + QStringLiteral(" +v-o carol bob"));
    QTRY_VERIFY_WITH_TIMEOUT(member(QStringLiteral("carol"), NickGroup::Voiced), waitMs);
    QVERIFY(member(QStringLiteral("bob"), NickGroup::Other));
    QVERIFY(hasLine(QStringLiteral("*** bob has given carol Voice.")));
    QVERIFY(hasLine(QStringLiteral("*** bob has De-Opped bob.")));

    const QString mode = QStringLiteral("MODE ") + channelName;
    // +k and +l each take one argument in order, giving the key "secret" and the limit 50. The key
    // stays set for the rest of the run, which is why carol rejoins with it in kicks().
    fixture->client().connection().sendLine(mode + QStringLiteral(" +kl secret 50"));
    QTRY_VERIFY_WITH_TIMEOUT(window()->modes().limitOn, waitMs);
    QCOMPARE(window()->modes().key, QStringLiteral("secret"));
    QCOMPARE(window()->modes().userLimit, 50);
    QVERIFY(hasLine(QStringLiteral("*** Halyx has set Channel Password to secret.")));
    QVERIFY(hasLine(QStringLiteral("*** Halyx has set Channel User Limit to 50.")));

    fixture->client().connection().sendLine(mode + QStringLiteral(" -l"));
    QTRY_VERIFY_WITH_TIMEOUT(!window()->modes().limitOn, waitMs);
    // Clearing the limit turns limitOn off and resets userLimit to 100 rather than keeping 50.
    QCOMPARE(window()->modes().userLimit, 100);
    // One line both removes carol's voice and adds a ban mask, and each part gets its own
    // transcript line.
    fixture->client().connection().sendLine(mode + QStringLiteral(" -v+b carol *!*@bad.example"));
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(QStringLiteral("*** Halyx has Banned *!*@bad.example")), waitMs);
    QVERIFY(member(QStringLiteral("carol"), NickGroup::Other));
    QVERIFY(hasLine(QStringLiteral("*** Halyx has De-Voiced carol.")));
}

void TestDispatcherLive::topic()
{
    // bob lost his ops in modes(), so he is opped again before he sets the topic.
    fixture->client().connection().sendLine(QStringLiteral("MODE ") + channelName + QStringLiteral(" +o bob"));
    QTRY_VERIFY_WITH_TIMEOUT(member(QStringLiteral("bob"), NickGroup::Operator), waitMs);
    bob.sendLine(QStringLiteral("TOPIC ") + channelName + QStringLiteral(" :\x02" "Today:\x02 tests"));
    // The bold control bytes are stripped from both the transcript line and the topic bar text.
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(QStringLiteral("TOPIC by bob: Today: tests")), waitMs);
    QCOMPARE(window()->topicBarText(), channelName + QStringLiteral(": Today: tests"));
}

void TestDispatcherLive::privateChatAndNickChange()
{
    // A private message to the client's nick opens a private chat window keyed by the sender's
    // nick.
    bob.sendLine(QStringLiteral("PRIVMSG Halyx :a word in private"));
    WindowList &windows = fixture->client().windows();
    QTRY_VERIFY_WITH_TIMEOUT(windows.findPrivateChat(QStringLiteral("bob")), waitMs);
    ChatWindow *chat = windows.findPrivateChat(QStringLiteral("bob"));
    QTRY_COMPARE_WITH_TIMEOUT(transcriptLines(chat->transcript()), QStringList{"<bob> a word in private"}, waitMs);

    bob.sendLine(QStringLiteral("NICK robert"));
    // The rename keeps the member's group: robert is still an Operator, and bob is gone from the
    // list.
    QTRY_VERIFY_WITH_TIMEOUT(member(QStringLiteral("robert"), NickGroup::Operator), waitMs);
    QVERIFY(!window()->nickList()->contains(QStringLiteral("bob")));
    QVERIFY(hasLine(QStringLiteral("*** bob is now robert.")));
    // The private chat follows the rename, taking the new nick and logging the same line as the
    // channel.
    QCOMPARE(chat->nick(), QStringLiteral("robert"));
    QCOMPARE(transcriptLines(chat->transcript()).last(), QStringLiteral("*** bob is now robert."));
}

void TestDispatcherLive::ctcpRequestsAreAnswered()
{
    bob.sendLine(QStringLiteral("PRIVMSG Halyx :") + ctcp(QStringLiteral("VERSION")));
    // An empty result from waitForLineContaining means no matching line arrived, so only a
    // non-empty line counts as a reply.
    QVERIFY(!bob.waitForLineContaining(ctcp(QStringLiteral("VERSION \x02" "HalyxIRC\x0F on test"))).isEmpty());
    bob.sendLine(QStringLiteral("PRIVMSG Halyx :") + ctcp(QStringLiteral("PING 1700000000 42")));
    QVERIFY(!bob.waitForLineContaining(ctcp(QStringLiteral("PING 1700000000 42"))).isEmpty());
    // The PING arguments come back unchanged. The configured pingReply text also arrives, as a
    // separate PRIVMSG to the sender, now robert.
    QVERIFY(!bob.waitForLineContaining(QStringLiteral("PRIVMSG robert :pong to you")).isEmpty());
    bob.sendLine(QStringLiteral("PRIVMSG Halyx :") + ctcp(QStringLiteral("TIME")));
    // TIME is answered as a NOTICE. Only its framing and the current year are checked, since the
    // rest depends on the clock.
    const QString time = bob.waitForLineContaining(QStringLiteral(" NOTICE robert :\x01TIME "));
    QVERIFY(time.endsWith(QChar(0x01)));
    QVERIFY(time.contains(QString::number(QDate::currentDate().year())));
}

void TestDispatcherLive::kicks()
{
    // robert, still opped, kicks carol with a reason, which the line shows in parentheses.
    bob.sendLine(QStringLiteral("KICK ") + channelName + QStringLiteral(" carol :enough for today"));
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(QStringLiteral("*** carol has been Kicked by robert (enough for today)")), waitMs);
    QVERIFY(!window()->nickList()->contains(QStringLiteral("carol")));

    // Without a reason the server names the kicker: the short form.
    carol.sendLine(QStringLiteral("JOIN ") + channelName + QStringLiteral(" secret"));
    // carol can rejoin only with the key set in modes().
    QTRY_VERIFY_WITH_TIMEOUT(window()->nickList()->contains(QStringLiteral("carol")), waitMs);
    bob.sendLine(QStringLiteral("KICK ") + channelName + QStringLiteral(" carol"));
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(QStringLiteral("*** carol has been Kicked by robert.")), waitMs);
    // carol rejoins again so that partAndQuitWithReasons finds her in the channel.
    carol.sendLine(QStringLiteral("JOIN ") + channelName + QStringLiteral(" secret"));
    QTRY_VERIFY_WITH_TIMEOUT(window()->nickList()->contains(QStringLiteral("carol")), waitMs);
}

void TestDispatcherLive::partAndQuitWithReasons()
{
    carol.sendLine(QStringLiteral("PART ") + channelName + QStringLiteral(" :see you"));
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(QStringLiteral("*** carol has Left the Channel.")), waitMs);
    QVERIFY(!window()->nickList()->contains(QStringLiteral("carol")));

    // The private chat opened by bob's message still exists under his new nick.
    ChatWindow *chat = fixture->client().windows().findPrivateChat(QStringLiteral("robert"));
    QVERIFY(chat);
    bob.sendLine(QStringLiteral("QUIT :gone home: for now"));
    // ngircd puts its own words around a quit reason; the reason itself is kept whole.
    QTRY_VERIFY_WITH_TIMEOUT(!window()->nickList()->contains(QStringLiteral("robert")), waitMs);
    QVERIFY(hasLineStarting(QStringLiteral("*** robert has Quit IRC (")));
    QVERIFY(lines().last().contains(QStringLiteral("gone home: for now")));
    // The quit line is the channel's last line and also the chat window's last line, so the
    // private chat hears of the quit too.
    QCOMPARE(transcriptLines(chat->transcript()).last(), lines().last());
}

void TestDispatcherLive::inviteWithAutoJoin()
{
    carol.sendLine(QStringLiteral("JOIN #private"));
    // Numeric 366 ends carol's join of the new channel. She waits for it so that she holds the
    // channel before setting +i and inviting.
    QVERIFY(!carol.waitForLineContaining(QStringLiteral(" 366 carol #private")).isEmpty());
    carol.sendLine(QStringLiteral("MODE #private +i"));
    carol.sendLine(QStringLiteral("INVITE Halyx #private"));
    // With joinOnInvite set, the invitation alone makes the client join, so a #private window
    // appears.
    QTRY_VERIFY_WITH_TIMEOUT(fixture->client().windows().findChannel(QStringLiteral("#private")), waitMs);
    QVERIFY(fixture->status().contains(QStringLiteral("carol has Invited you to #private.")));
    QVERIFY(fixture->status().contains(QStringLiteral("Trying to Join #private.")));
}

void TestDispatcherLive::ownNickChange()
{
    fixture->client().connection().sendLine(QStringLiteral("NICK Halyx_2"));
    // The identity's current nickname follows the server's confirmation of NICK, and the new nick
    // also gets a row in its list.
    QTRY_COMPARE_WITH_TIMEOUT(fixture->client().identity().currentNickname(), QStringLiteral("Halyx_2"), waitMs);
    QVERIFY(fixture->client().identity().rowOf(QStringLiteral("Halyx_2")) >= 0);
    QVERIFY(fixture->status().contains(QStringLiteral("You are now Halyx_2.")));
    // Every private chat hears of it.
    ChatWindow *chat = fixture->client().windows().findPrivateChat(QStringLiteral("robert"));
    QVERIFY(chat);
    // robert quit earlier, but his chat window stays and still receives the line about the
    // client's own nick change.
    QCOMPARE(transcriptLines(chat->transcript()).last(), QStringLiteral("*** Halyx is now Halyx_2."));
}

void TestDispatcherLive::cleanupTestCase()
{
    // Teardown runs in the reverse order of setup: the peers, then the client, then the server.
    bob.close();
    carol.close();
    fixture.reset();
    server.reset();
}

QTEST_MAIN(TestDispatcherLive)
#include "tst_dispatcher_live.moc"
