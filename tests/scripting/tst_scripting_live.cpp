// Scripting objects against a real server: greets in every form, auto-op by whole address,
// protection, auto-text and "Disable", with scripted users on the other side.
#include "app/Client.h"
#include "chat/ChatWindow.h"
#include "chat/WindowList.h"
#include "commands/CommandInterpreter.h"
#include "net/ServerConnection.h"
#include "scripting/ScriptLibrary.h"
#include "support/ClientFixture.h"
#include "support/NgircdServer.h"
#include "support/ScriptedPeer.h"
#include "support/TranscriptLines.h"

#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {
// Runs the client's scripting objects against a local ngircd server, with ScriptedPeer connections
// acting as other users in #test. initTestCase writes five greet objects, an auto-op, a protector
// and an auto-text object plus a script listing all eight, loads it, connects, joins #test and
// waits for operator status. The test functions then share that one connection, channel window and
// loaded objects, and each adds its own peers; disableStopsEveryObject must stay last, since it
// switches scripting off for everyone after it. join, sync and saw let a test wait for a peer's
// join to finish, wait until the client's output has reached a peer, and check a peer's received
// lines for text.
constexpr int waitMs = 15000;
// The byte that opens and closes a CTCP ACTION in a PRIVMSG.
const QString C1 = QStringLiteral("\x01");
} // namespace

class ScriptingLiveTest : public QObject
{
    Q_OBJECT

    NgircdServer server;
    // Built in initTestCase; channel is set once the #test window appears.
    std::unique_ptr<ClientFixture> fixture;
    ChatWindow *channel = nullptr;

    Client &client() { return fixture->client(); }

    bool join(ScriptedPeer &peer, const QString &nick)
    {
        if (!peer.connectAndRegister(server.host(), server.port(), nick))
            return false;
        peer.sendLine(QStringLiteral("JOIN #test"));
        // The 366 numeric ends the server's names reply, which comes after the join is complete.
        return !peer.waitForLineContaining(QStringLiteral(" 366 "), waitMs).isEmpty();
    }
    // Everything the client sent a peer before now has arrived once this marker has.
    bool sync(ScriptedPeer &peer, const QString &nick, const QString &marker)
    {
        // Goes through the command interpreter as typed "/msg" input, so the marker reaches the
        // peer as a PRIVMSG addressed to nick.
        client().commands().interpret(channel, ChatKind::Channel, QStringLiteral("#test"),
                                      QStringLiteral("/msg ") + nick + QLatin1Char(' ') + marker);
        return !peer.waitForLineContaining(marker, waitMs).isEmpty();
    }
    static bool saw(const ScriptedPeer &peer, const QString &text)
    {
        // Searches every line the peer has received so far, by substring.
        return std::any_of(peer.received().cbegin(), peer.received().cend(),
                           [&text](const QString &line) { return line.contains(text); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        fixture = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Halyx")});
        TempProgramFolder &folder = fixture->folder();
        // The channel is written in upper case while the client joins #test, so an object's
        // channel must match without regard to case. The line ends with "sendas=", and the loop
        // adds the digit.
        const QByteArray greet = "[DATA]\r\ntype=channelautogreet\r\nchannel=#TEST\r\nmessage=Welcome <nick> to <channel>\r\n"
                                 "sendto=0\r\nsendnicklist=\r\nsendas=";
        // Five greet objects, greet0 to greet4, each differing only in sendas; the greet test
        // expects five forms: private message, notice, private action, channel message and channel
        // action.
        for (int n = 0; n <= 4; ++n)
            folder.writeFile(QStringLiteral("scripts/objects/greet%1.obj").arg(n), greet + QByteArray::number(n) + "\r\n");
        // The second mask looks like the peers' host to a rule that reads only its first label.
        folder.writeFile("scripts/objects/ops.obj",
                         "[DATA]\r\ntype=channelautoop\r\nchannel=all\r\naddresslist=friend!*@127.0.0.1,stranger!*@127.evil.example,\r\n");
        // Protects stranger: whoever kicks stranger is kicked, with <nick> in the kick message
        // replaced by the protected nick.
        folder.writeFile("scripts/objects/guard.obj",
                         "[DATA]\r\ntype=channelautoprotect\r\nchannel=#test\r\nnicklist=stranger,\r\nkickmsg=hands off <nick>\r\nresponse=0\r\n");
        // Answers a channel line containing !ping by messaging the sender with "pong <nick>".
        folder.writeFile("scripts/objects/pong.obj",
                         "[DATA]\r\ntype=channelautoontext\r\nchannel=#test\r\nwordlist=!ping,\r\nmessage=pong <nick>\r\nmessageoption=0\r\n");
        // maxobject=7 with keys 0 to 7 gives eight entries, all switched on.
        folder.writeFile("scripts/live.sct", "[DATA]\r\nmaxobject=7\r\n0=1,greet0\r\n1=1,greet1\r\n2=1,greet2\r\n3=1,greet3\r\n"
                                             "4=1,greet4\r\n5=1,ops\r\n6=1,guard\r\n7=1,pong\r\n");
        fixture->setServer(server.host(), QString::number(server.port()));
        fixture->start();
        client().scripts().load(QStringLiteral("live.sct"));
        // Scripting must be on for any object to act.
        client().scripts().setDisabled(false);
        QCOMPARE(client().scripts().loadedObjects().size(), std::size_t(8));
        fixture->connectToServer();
        QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::LoggedIn, waitMs);
        client().commands().interpret(nullptr, ChatKind::Channel, QString(), QStringLiteral("/join #test"));
        QTRY_VERIFY_WITH_TIMEOUT((channel = client().windows().findChannel(QStringLiteral("#test"))) != nullptr, waitMs);
        // The auto-op and protection objects send MODE and KICK, which need the client to hold
        // operator status.
        QTRY_VERIFY_WITH_TIMEOUT(channel->ownStatus() == OwnStatus::Operator, waitMs);
    }

    void greetsAndAutoOpByWholeAddress()
    {
        ScriptedPeer friendPeer;
        QVERIFY(join(friendPeer, QStringLiteral("friend")));
        const QString welcome = QStringLiteral("Welcome friend to #test");
        // Each of the five greet forms reaches friend, with <nick> and <channel> filled in.
        QVERIFY(!friendPeer.waitForLineContaining(QStringLiteral("PRIVMSG friend :") + welcome, waitMs).isEmpty());
        QVERIFY(!friendPeer.waitForLineContaining(QStringLiteral("NOTICE friend :") + welcome, waitMs).isEmpty());
        QVERIFY(!friendPeer.waitForLineContaining(QStringLiteral("PRIVMSG friend :") + C1 + "ACTION " + welcome + C1, waitMs).isEmpty());
        QVERIFY(!friendPeer.waitForLineContaining(QStringLiteral("PRIVMSG #test :") + welcome, waitMs).isEmpty());
        QVERIFY(!friendPeer.waitForLineContaining(QStringLiteral("PRIVMSG #test :") + C1 + "ACTION " + welcome + C1, waitMs).isEmpty());
        // friend's address matches the first mask exactly.
        QVERIFY(!friendPeer.waitForLineContaining(QStringLiteral("MODE #test +o friend"), waitMs).isEmpty());

        ScriptedPeer stranger;
        QVERIFY(join(stranger, QStringLiteral("stranger")));
        QVERIFY(!stranger.waitForLineContaining(QStringLiteral("PRIVMSG stranger :Welcome stranger to #test"), waitMs).isEmpty());
        // The marker arrives after anything the client sent stranger earlier, so if no +o has
        // arrived by then, none was sent.
        QVERIFY(sync(stranger, QStringLiteral("stranger"), QStringLiteral("marker-one")));
        QVERIFY(!saw(stranger, QStringLiteral("+o stranger")));

        // The protected stranger is kicked by friend: the client kicks friend back.
        friendPeer.sendLine(QStringLiteral("KICK #test stranger :out"));
        // The kick back uses the protector's message, naming the protected stranger.
        QVERIFY(!friendPeer.waitForLineContaining(QStringLiteral("KICK #test friend :hands off stranger"), waitMs).isEmpty());
        // The client also records the protection in the channel window.
        QVERIFY(transcriptLines(channel->transcript()).contains(QStringLiteral("PROTECTION - Kicking friend...")));
    }

    void autoTextAnswersAWord()
    {
        ScriptedPeer asker;
        QVERIFY(join(asker, QStringLiteral("asker")));
        // The trigger word may stand anywhere in the line.
        asker.sendLine(QStringLiteral("PRIVMSG #test :anyone? !ping"));
        QVERIFY(!asker.waitForLineContaining(QStringLiteral("PRIVMSG asker :pong asker"), waitMs).isEmpty());
    }

    void disableStopsEveryObject()
    {
        // One switch stops all loaded objects.
        client().scripts().setDisabled(true);
        ScriptedPeer late;
        QVERIFY(join(late, QStringLiteral("late")));
        late.sendLine(QStringLiteral("PRIVMSG #test :!ping"));
        // Waits until the client has shown the ping, so any answer it would have made is already
        // queued.
        QTRY_VERIFY_WITH_TIMEOUT(transcriptLines(channel->transcript()).contains(QStringLiteral("<late> !ping")), waitMs);
        // The client's own line after the join and the word: nothing an object sent came before it.
        QVERIFY(sync(late, QStringLiteral("late"), QStringLiteral("marker-two")));
        // Neither a greeting, nor a pong, nor a +o reached late before the marker.
        QVERIFY(!saw(late, QStringLiteral("Welcome late")));
        QVERIFY(!saw(late, QStringLiteral("pong")));
        QVERIFY(!saw(late, QStringLiteral("+o late")));
    }
};

QTEST_MAIN(ScriptingLiveTest)
#include "tst_scripting_live.moc"
