// Typed text and commands against a real server, with a scripted user on the other side.
#include "app/Client.h"
#include "chat/ChatWindow.h"
#include "chat/Identity.h"
#include "chat/WindowList.h"
#include "commands/CommandInterpreter.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/NgircdServer.h"
#include "support/ScriptedPeer.h"
#include "support/TranscriptLines.h"

#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

// Every wait in these tests gives up after 15 seconds, whether through peerNext or the QTRY
// macros.
constexpr int waitMs = 15000;
// The CTCP delimiter, which wraps ACTION, PING, VERSION and other CTCP bodies inside PRIVMSG text.
const QString C1 = QStringLiteral("\x01");

} // namespace

class LiveCommandsTest : public QObject
{
    Q_OBJECT

    NgircdServer server;
    // Built in initTestCase only after the server has started, because it needs the server's host
    // and port.
    std::unique_ptr<ClientFixture> fixture;
    ScriptedPeer peer;
    // Set once by initTestCase and shared by every test, so the tests depend on running in their
    // declared order; kickAndNickAndLeave leaves the channel last.
    ChatWindow *channel = nullptr;

    Client &client() { return fixture->client(); }
    // Goes through submit with a window, as typing into that window would, so plain text goes to
    // the window's target.
    void type(ChatWindow *chat, const QString &text) { client().commands().submit(chat, text); }
    // Index into peer.received() of the first line no search has looked at yet. Lines skipped on
    // the way to a match count as consumed too, so a later search never sees them, and searches
    // must follow the order the peer receives lines.
    qsizetype consumed = 0;
    // The next line, after those already looked at, that the peer receives and accepts.
    QString peerNext(const std::function<bool(const QString &)> &accept)
    {
        // One deadline covers the whole search, so a line that never comes yields an empty string
        // after waitMs.
        QDeadlineTimer deadline(waitMs);
        while (!deadline.hasExpired()) {
            // The size is read again on every pass, so lines that arrived during qWait are picked
            // up on the next round.
            for (; consumed < peer.received().size(); ++consumed) {
                if (accept(peer.received().at(consumed)))
                    return peer.received().at(consumed++);
            }
            // Runs the event loop for 10 ms, which is how the peer gets to read more lines from
            // its socket.
            QTest::qWait(10);
        }
        // An empty string means no accepted line arrived in time; callers check this with isEmpty.
        return QString();
    }
    QString peerSees(const QString &text)
    {
        // Matches on a substring, so the server's prefix before the command does not need to be
        // known.
        return peerNext([&text](const QString &line) { return line.contains(text); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Every later step needs a running server, so the failure text is shown and the whole case
        // stops here.
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        fixture = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Halyx")});
        fixture->setServer(server.host(), QString::number(server.port()));
        fixture->start();
        fixture->connectToServer();
        // Commands typed before login would have no server to go to.
        QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::LoggedIn, waitMs);

        // The client joins first and so holds the channel's operator status.
        client().commands().interpret(nullptr, ChatKind::Channel, QString(), QStringLiteral("/join #test"));
        // The assignment inside the condition keeps the window pointer once the join has been
        // handled.
        QTRY_VERIFY_WITH_TIMEOUT((channel = client().windows().findChannel(QStringLiteral("#test"))) != nullptr, waitMs);
        // The peer joins second, so the client keeps operator status for /mode, /topic and /kick.
        QVERIFY(peer.connectAndRegister(server.host(), server.port(), QStringLiteral("peer")));
        peer.sendLine(QStringLiteral("JOIN #test"));
        // 366 is the server's end-of-names reply to the peer's JOIN, so the peer is known to be in
        // the channel before any test runs.
        QVERIFY(!peerSees(QStringLiteral("366")).isEmpty());
    }

    void plainTextAndCommandsReachThePeer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("peerReceives");
        QTest::newRow("plain text") << "hello channel" << "PRIVMSG #test :hello channel";
        QTest::newRow("/me") << "/me waves" << "PRIVMSG #test :" + C1 + "ACTION waves" + C1;
        QTest::newRow("/msg") << "/msg peer just you" << "PRIVMSG peer :just you";
        QTest::newRow("/notice") << "/notice peer noted" << "NOTICE peer :noted";
        QTest::newRow("/ctcp") << "/ctcp peer FINGER" << "PRIVMSG peer :" + C1 + "FINGER" + C1;
        QTest::newRow("/topic") << "/topic fresh topic" << "TOPIC #test :fresh topic";
        QTest::newRow("/mode") << "/mode #test +v peer" << "MODE #test +v peer";
        QTest::newRow("/invite") << "/invite peer #elsewhere" << "INVITE peer #elsewhere";
        // Only the part up to "PING " is matched, so whatever follows it is not checked.
        QTest::newRow("/ping") << "/ping peer" << "PRIVMSG peer :" + C1 + "PING ";
        QTest::newRow("/version") << "/version peer" << "PRIVMSG peer :" + C1 + "VERSION" + C1;
        QTest::newRow("/raw") << "/raw PRIVMSG peer :raw line" << "PRIVMSG peer :raw line";
        QTest::newRow("colour typed") << "\u0084" "4red word" << "PRIVMSG #test :\x03" "4red word";
    }
    void plainTextAndCommandsReachThePeer()
    {
        QFETCH(QString, typed);
        QFETCH(QString, peerReceives);
        type(channel, typed);
        const QString line = peerSees(peerReceives);
        // On failure it prints every line the peer has received, so it is clear what arrived
        // instead.
        QVERIFY2(!line.isEmpty(), qPrintable(peer.received().join(QLatin1Char('\n'))));
    }

    void questionsGoToTheServer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        // These commands produce nothing the peer sees, so the test checks the client's log of
        // sent lines, where sent lines begin with "> ".
        QTest::newRow("/whois") << "/whois peer" << "> WHOIS peer";
        QTest::newRow("/names") << "/names #elsewhere" << "> NAMES #elsewhere";
        QTest::newRow("/dns") << "/dns peer" << "> USERHOST peer";
        QTest::newRow("/join") << "/join #second" << "> JOIN #second";
    }
    void questionsGoToTheServer()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        type(channel, typed);
        QTRY_VERIFY_WITH_TIMEOUT(fixture->sawRaw(sent), waitMs);
    }

    void longMessageArrivesWholeInPieces()
    {
        QString text;
        // Each piece is 9 characters including its space, so 134 pieces give 1206 characters.
        // Trimming the final space leaves 1205 characters, more than fits in one IRC line.
        for (int n = 0; text.size() < 1200; ++n)
            text += QStringLiteral("piece%1 ").arg(n, 3, 10, QLatin1Char('0'));
        text = text.trimmed();
        type(channel, text);
        QStringList pieces;
        QString joined;
        // The loop runs until the rejoined pieces are at least as long as the typed text. A lost
        // or altered piece then shows up as a failed peerSees or a failed QCOMPARE, not as an
        // endless loop.
        while (joined.size() < text.size()) {
            const QString line = peerSees(QStringLiteral("PRIVMSG #test :piece"));
            QVERIFY2(!line.isEmpty(), qPrintable(joined));
            // 510 bytes is the IRC line limit without the closing CR LF; it is measured in UTF-8
            // bytes, not in characters.
            QVERIFY(line.toUtf8().size() <= 510);
            // The body starts after the first " :", which separates the target from the trailing
            // text.
            pieces << line.mid(line.indexOf(QStringLiteral(" :")) + 2);
            // Rejoining with single spaces assumes the client splits at spaces and drops the space
            // at each split.
            joined = pieces.join(QLatin1Char(' '));
        }
        QVERIFY(pieces.size() >= 3);
        QCOMPARE(joined, text);
    }

    void topicAloneAsksInsteadOfClearing()
    {
        type(channel, QStringLiteral("/topic kept topic"));
        QVERIFY(!peerSees(QStringLiteral("TOPIC #test :kept topic")).isEmpty());
        type(channel, QStringLiteral("/topic"));
        // A bare /topic must go out as a query with no trailing text. Sending it with an empty
        // trailing part would clear the topic.
        QTRY_VERIFY_WITH_TIMEOUT(fixture->sawRaw(QStringLiteral("> TOPIC #test")), waitMs);
        // The server's answer is shown in the channel.
        QTRY_VERIFY_WITH_TIMEOUT(transcriptLines(channel->transcript()).contains(QStringLiteral("TOPIC: kept topic")), waitMs);
        // The topic is still there for everyone.
        peer.sendLine(QStringLiteral("TOPIC #test"));
        // The peer asks for the topic itself; the 332 reply proves the server still holds the old
        // topic.
        QVERIFY(!peerSees(QStringLiteral("332 peer #test :kept topic")).isEmpty());

        // The channel's own name before the text says where, and is not part of the topic.
        type(channel, QStringLiteral("/topic #test named topic"));
        QVERIFY(!peerSees(QStringLiteral("TOPIC #test :named topic")).isEmpty());
        // The channel's own topic is updated from the server's echo, which carries only the text
        // after the channel name.
        QTRY_COMPARE_WITH_TIMEOUT(channel->topic(), QStringLiteral("named topic"), waitMs);
    }

    void longActionsNoticesAndCtcpsArriveWhole_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("head");
        // True for the CTCP rows, whose every piece must be wrapped in \x01 on its own. Notices
        // carry plain text.
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("/me") << "/me " << "PRIVMSG #test :" + C1 + "ACTION " << true;
        QTest::newRow("/action") << "/action " << "PRIVMSG #test :" + C1 + "ACTION " << true;
        QTest::newRow("/ctcp") << "/ctcp peer " << "PRIVMSG peer :" + C1 << true;
        QTest::newRow("/notice") << "/notice #test " << "NOTICE #test :" << false;
    }
    void longActionsNoticesAndCtcpsArriveWhole()
    {
        QFETCH(QString, command);
        QFETCH(QString, head);
        QFETCH(bool, wrapped);
        // 649 characters, many of them two bytes long in UTF-8.
        QString text;
        // "sätz000 " is 8 characters and 9 UTF-8 bytes. Eighty-two pieces give 656 characters.
        // Cutting at 649 leaves pieces 000 to 080 plus a lone "s", so the text ends without a
        // space to trim.
        for (int n = 0; text.size() < 649; ++n)
            text += QStringLiteral("s\u00e4tz%1 ").arg(n, 3, 10, QLatin1Char('0'));
        text = text.left(649).trimmed();
        type(channel, command + text);
        QStringList pieces;
        while (pieces.join(QLatin1Char(' ')).size() < text.size()) {
            // The leading space anchors the search at the command word, past the sender prefix.
            const QString line = peerSees(QLatin1Char(' ') + head);
            QVERIFY2(!line.isEmpty(), qPrintable(pieces.join(QLatin1Char('|'))));
            QVERIFY(line.toUtf8().size() <= 510);
            // The piece is everything after the space and the head. For a wrapped CTCP, this is
            // the body plus its closing delimiter.
            QString piece = line.mid(line.indexOf(QLatin1Char(' ') + head) + 1 + head.size());
            if (wrapped) {
                // Every piece must close its own \x01 wrapper. The delimiter is then chopped so
                // the pieces can be rejoined and compared with the typed text.
                QVERIFY2(piece.endsWith(C1), qPrintable(line));
                piece.chop(1);
            }
            pieces << piece;
        }
        // 649 characters of mostly two-byte text must not fit in one line once the command and
        // target are added.
        QVERIFY(pieces.size() >= 2);
        QCOMPARE(pieces.join(QLatin1Char(' ')), text);
    }

    void partQueryAndUnknownCommands()
    {
        type(channel, QStringLiteral("/query peer over here"));
        QVERIFY(!peerSees(QStringLiteral("PRIVMSG peer :over here")).isEmpty());
        // /query opens a private chat with the peer as well as sending the message, and the new
        // window must be the one shown.
        ChatWindow *chat = client().windows().findPrivateChat(QStringLiteral("peer"));
        QVERIFY(chat && chat->isViewing());
        type(chat, QStringLiteral("/nosuchthing"));
        // The check runs right after submit with no wait, so the message must already be in the
        // transcript when submit returns.
        QVERIFY(transcriptLines(chat->transcript()).contains(QStringLiteral("-- Unknown command: /nosuchthing (type /help for the list of commands)")));
        type(chat, QStringLiteral("/close"));
        // /close removes the window before submit returns; nothing is awaited from the server.
        QVERIFY(!client().windows().findPrivateChat(QStringLiteral("peer")));

        // /j is accepted as a short form of /join.
        type(channel, QStringLiteral("/j #third"));
        ChatWindow *third = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((third = client().windows().findChannel(QStringLiteral("#third"))) != nullptr, waitMs);
        // A channel joined by typing comes to the front.
        QVERIFY(third->isViewing());
        type(third, QStringLiteral("/part"));
        // A /part typed with no channel name leaves the window's own channel.
        QTRY_VERIFY_WITH_TIMEOUT(fixture->sawRaw(QStringLiteral("> PART :#third")), waitMs);
        // The window is gone once the PART has been sent.
        QVERIFY(!client().windows().findChannel(QStringLiteral("#third")));
    }

    void kickAndNickAndLeave()
    {
        type(channel, QStringLiteral("/kick peer behave"));
        // The client is still channel operator from initTestCase, so the server passes the kick on
        // to the peer.
        QVERIFY(!peerSees(QStringLiteral("KICK #test peer :behave")).isEmpty());

        type(channel, QStringLiteral("/nick Halyx2"));
        // The nickname changes only once the server confirms it, so this waits for the server's
        // answer.
        QTRY_COMPARE_WITH_TIMEOUT(client().identity().currentNickname(), QStringLiteral("Halyx2"), waitMs);

        client().settings().leaveMessage = {QStringLiteral("bye \u0081all"), true};
        // The peer was kicked above and must rejoin to see the leave message and the PART.
        peer.sendLine(QStringLiteral("JOIN #test"));
        QVERIFY(!peerSees(QStringLiteral("366")).isEmpty());
        type(channel, QStringLiteral("/leave"));
        // Sought before the PART because peerNext never goes back to lines it has passed, and the
        // message is expected to arrive first.
        QVERIFY(!peerSees(QStringLiteral("PRIVMSG #test :bye \x02" "all")).isEmpty());
        QVERIFY(!peerSees(QStringLiteral("PART #test")).isEmpty());
        // No wait is needed: the channel window is gone as soon as /leave has run.
        QVERIFY(!client().windows().findChannel(QStringLiteral("#test")));
    }
};

QTEST_MAIN(LiveCommandsTest)
#include "tst_commands_live.moc"
