// DCC chats between two users' DCC parts over loopback: offers, answers, the prompt and its
// queue, line framing, the pending list and its expiry, ports.
#include "support/DccRig.h"

#include "dcc/DccChatLink.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

constexpr int waitMs = 10000;

int offeredPort(const QString &body)
{
    return body.section(u' ', 4, 4).toInt();
}

} // namespace

class DccChatsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An offer sends two lines, the NOTICE first and then the CTCP wrapped in \x01 bytes. The
    // string literal is split after "\x01" because otherwise the hex escape would swallow the
    // following D, which is also a hex digit. The offer is counted as pending until someone
    // answers it.
    void anOfferSendsNoticeAndCtcp()
    {
        DccSide alice(QStringLiteral("alice"));
        alice.chats->offer(QStringLiteral("bob"));
        QCOMPARE(alice.sent.size(), 2);
        QCOMPARE(alice.sent.at(0), QStringLiteral("NOTICE bob :DCC Chat (127.0.0.1)"));
        QVERIFY(alice.sent.at(1).startsWith(QStringLiteral("PRIVMSG bob :\x01" "DCC CHAT chat 2130706433 ")));
        QVERIFY(alice.sent.at(1).endsWith(u'\x01'));
        QCOMPARE(alice.status, QStringList{QStringLiteral("Requesting DCC Chat with bob....")});
        QCOMPARE(alice.chats->pendingCount(), 1);
    }

    // Nick comparison ignores case: "ALICE" is this side's own nick, and "Bob" matches the chat
    // window already open for "bob". Neither offer sends a line or adds a pending entry.
    void offersToOneselfOrAnOpenChatSendNothing()
    {
        DccSide alice(QStringLiteral("alice"));
        alice.chats->offer(QStringLiteral("ALICE"));
        alice.windows.createDccChat(QStringLiteral("bob"), QString());
        alice.chats->offer(QStringLiteral("Bob"));
        QVERIFY(alice.sent.isEmpty());
        QCOMPARE(alice.chats->pendingCount(), 0);
    }

    // Each pending offer keeps its listening port, so the second offer listens on a higher port
    // than the first. The second offer must not fail as if no port were left.
    void aSecondPendingOfferTakesTheNextPort()
    {
        DccSide alice(QStringLiteral("alice"));
        alice.chats->offer(QStringLiteral("bob"));
        alice.chats->offer(QStringLiteral("carol"));
        const QStringList offers = alice.takeCtcp();
        QCOMPARE(offers.size(), 2);
        // offeredPort takes the fifth space-separated field. For "DCC CHAT chat 2130706433 1060",
        // fields 0 to 4 are DCC, CHAT, chat, 2130706433 and 1060, so it returns 1060.
        const int first = offeredPort(offers.at(0));
        const int second = offeredPort(offers.at(1));
        QVERIFY(first >= DccPorts::firstPort);
        QVERIFY(second > first);
        QCOMPARE(alice.chats->pendingCount(), 2);
        QVERIFY(!alice.status.contains(QStringLiteral("Unable to Connect to carol")));
    }

    void aPortHeldByAnotherProgramIsSkipped()
    {
        DccSide alice(QStringLiteral("alice"));
        // A separate DccPorts instance takes a port, so alice's own port bookkeeping does not know
        // that port is in use.
        QTcpServer squatter;
        DccPorts others;
        const int held = others.listen(squatter);
        QVERIFY(held != 0);
        // This side does not know about the squatter's port: binding it fails and the next is tried.
        alice.chats->offer(QStringLiteral("bob"));
        const QStringList offers = alice.takeCtcp();
        QCOMPARE(offers.size(), 1);
        QVERIFY(offeredPort(offers.first()) != held);
    }

    // deliver hands alice's queued lines to bob as if they came from the server. Both windows must
    // appear, and both sides' pending lists must empty once the connection is made.
    void chatBothWaysAndTermination()
    {
        DccSide alice(QStringLiteral("alice"));
        DccSide bob(QStringLiteral("bob"));
        alice.chats->offer(QStringLiteral("bob"));
        deliver(alice, bob);
        ChatWindow *atBob = nullptr;
        ChatWindow *atAlice = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((atBob = bob.windows.findDccChat(QStringLiteral("alice"))) != nullptr, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT((atAlice = alice.windows.findDccChat(QStringLiteral("bob"))) != nullptr, waitMs);
        QCOMPARE(alice.chats->pendingCount(), 0);
        QCOMPARE(bob.chats->pendingCount(), 0);
        QVERIFY(bob.status.contains(QStringLiteral("alice has Requested a DCC Chat.")));
        QVERIFY(bob.events.contains(QStringLiteral("A User is Requesting a DCC Chat")));

        QVERIFY(alice.chats->send(atAlice, QStringLiteral("hello bob\n")));
        // A CTCP ACTION sent over the chat is shown at the other end as "*bob waves", not as a
        // "<bob>" line.
        QVERIFY(bob.chats->send(atBob, QStringLiteral("\x01" "ACTION waves\x01\n")));
        QTRY_VERIFY_WITH_TIMEOUT(lines(atBob).contains(QStringLiteral("<alice> hello bob")), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(lines(atAlice).contains(QStringLiteral("*bob waves")), waitMs);
        QVERIFY(bob.events.contains(QStringLiteral("Inbound Message:alice,hello bob")));

        // Closing bob's window ends the connection; alice's window says so.
        bob.windows.closeWindow(atBob);
        QTRY_VERIFY_WITH_TIMEOUT(lines(atAlice).contains(QStringLiteral("DCC Chat has been Terminated.")), waitMs);
        QVERIFY(alice.events.contains(QStringLiteral("DCC Chat has been terminated:bob")));
        // After the peer closed the connection, send returns false because there is no live link
        // left.
        QVERIFY(!alice.chats->send(atAlice, QStringLiteral("anyone?\n")));
    }

    // A raw socket stands in for the peer so the test controls exactly where the reads split.
    void aLineSplitAcrossReadsIsShownOnceAndTheRestAtClose()
    {
        DccSide alice(QStringLiteral("alice"));
        alice.chats->offer(QStringLiteral("peer"));
        const int port = offeredPort(alice.takeCtcp().first());
        QTcpSocket peer;
        peer.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        QVERIFY(peer.waitForConnected(waitMs));
        ChatWindow *window = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((window = alice.windows.findDccChat(QStringLiteral("peer"))) != nullptr, waitMs);
        // "wor" has no newline yet, so it must be held back and not shown as a line of its own. It
        // is joined with the later "ld\n" to make "world".
        peer.write("hello\nwor");
        peer.flush();
        QTRY_VERIFY_WITH_TIMEOUT(lines(window).contains(QStringLiteral("<peer> hello")), waitMs);
        peer.write("ld\n");
        peer.flush();
        QTRY_VERIFY_WITH_TIMEOUT(lines(window).contains(QStringLiteral("<peer> world")), waitMs);
        QVERIFY(!lines(window).contains(QStringLiteral("<peer> wor")));
        // Text with no final newline is shown only when the connection closes, just before the
        // terminated message. That is why the last two shown lines are checked in that order.
        peer.write("bye without end");
        peer.flush();
        peer.disconnectFromHost();
        QTRY_VERIFY_WITH_TIMEOUT(lines(window).contains(QStringLiteral("DCC Chat has been Terminated.")), waitMs);
        const QStringList shown = lines(window);
        QCOMPARE(shown.mid(shown.size() - 2), (QStringList{QStringLiteral("<peer> bye without end"),
                                                           QStringLiteral("DCC Chat has been Terminated.")}));
    }

    void aSoundInTheChatGoesToBePlayedByItsName()
    {
        DccSide alice(QStringLiteral("alice"));
        QStringList played;
        alice.chats->setSoundPlayer([&played](const QString &name) { played << name; });
        alice.chats->offer(QStringLiteral("peer"));
        QTcpSocket peer;
        peer.connectToHost(QStringLiteral("127.0.0.1"), quint16(offeredPort(alice.takeCtcp().first())));
        QVERIFY(peer.waitForConnected(waitMs));
        ChatWindow *window = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((window = alice.windows.findDccChat(QStringLiteral("peer"))) != nullptr, waitMs);
        // The SOUND name arrives with extra spaces. The window shows it exactly as received, while
        // the player callback gets the trimmed name.
        peer.write("\x01SOUND  Ding.WAV \x01\n");
        peer.flush();
        QTRY_VERIFY_WITH_TIMEOUT(lines(window).contains(QStringLiteral("*peer Plays  Ding.WAV ")), waitMs);
        // The name as sent, trimmed: the sound part finds the file and applies its rules.
        QCOMPARE(played, QStringList{QStringLiteral("Ding.WAV")});
        QVERIFY(alice.events.contains(QStringLiteral("Inbound SOUND:peer")));
    }

    // The listening port stays marked as taken for as long as the chat window exists. Closing the
    // window releases it at once, with no waiting.
    void theChatKeepsItsPortWhileItLasts()
    {
        DccSide alice(QStringLiteral("alice"));
        alice.chats->offer(QStringLiteral("peer"));
        const int port = offeredPort(alice.takeCtcp().first());
        QTcpSocket peer;
        peer.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        ChatWindow *window = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((window = alice.windows.findDccChat(QStringLiteral("peer"))) != nullptr, waitMs);
        QVERIFY(alice.ports.isTaken(port));
        alice.windows.closeWindow(window);
        QVERIFY(!alice.ports.isTaken(port));
    }

    // The action is stored as an int, so the data column needs no registered metatype for the
    // enum. Three rows carry an address field that is not an acceptable number, rejected even when
    // offers are accepted without a prompt. The "ignore it" row carries a well-formed line that is
    // dropped only because of the setting.
    void ignoreSettingAndRefusedNumbers_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("body");
        QTest::newRow("ignore it") << int(ChatOfferAction::Ignore) << "DCC CHAT chat 2130706433 1060";
        QTest::newRow("abc") << int(ChatOfferAction::AcceptWithoutPrompt) << "DCC CHAT chat abc 1060";
        QTest::newRow("too large") << int(ChatOfferAction::AcceptWithoutPrompt) << "DCC CHAT chat 4294967296 1060";
        QTest::newRow("prompt, abc") << int(ChatOfferAction::Prompt) << "DCC CHAT chat abc 1060";
    }
    // In every row the offer leaves nothing pending and raises no prompt.
    void ignoreSettingAndRefusedNumbers()
    {
        QFETCH(int, action);
        QFETCH(QString, body);
        DccSide bob(QStringLiteral("bob"));
        bob.settings.chatOfferAction = ChatOfferAction(action);
        bob.request(QStringLiteral("alice"), body);
        QCOMPARE(bob.chats->pendingCount(), 0);
        QVERIFY(bob.prompts.chatRequests.isEmpty());
    }

    // holdDccPrompts keeps the first prompt open, so only alice is asked. The other three offers
    // wait in a queue.
    void offersWaitBehindAnOpenPromptAndAreAskedInTurn()
    {
        DccSide bob(QStringLiteral("bob"));
        bob.settings.chatOfferAction = ChatOfferAction::Prompt;
        bob.prompts.holdDccPrompts(true);
        bob.request(QStringLiteral("alice"), QStringLiteral("DCC CHAT chat 2130706433 1060"));
        bob.request(QStringLiteral("carol"), QStringLiteral("DCC CHAT chat 2130706433 1061"));
        bob.request(QStringLiteral("dave"), QStringLiteral("DCC CHAT chat 2130706433 1062"));
        bob.request(QStringLiteral("erin"), QStringLiteral("DCC CHAT chat 2130706433 1063"));
        QCOMPARE(bob.prompts.chatRequests, QStringList{QStringLiteral("alice")});
        QCOMPARE(bob.chats->queuedOffers(), 3);
        // Answering IgnoreUser and then closing the prompt adds alice to the ignore list. The
        // queue then advances by exactly one offer, carol's.
        bob.prompts.answerNextChat(ChatRequestAnswer::IgnoreUser);
        QVERIFY(bob.prompts.releaseOne());
        QCOMPARE(bob.ignored, QStringList{QStringLiteral("alice")});
        // The first queued line goes back to the dispatcher, whole, as if just received.
        QCOMPARE(bob.redispatched.size(), 1);
        QVERIFY(bob.redispatched.first().startsWith(QStringLiteral(":carol!u@h PRIVMSG bob :\x01" "DCC CHAT chat")));
        QCOMPARE(bob.chats->queuedOffers(), 2);
    }

    // The answer is set before the offer arrives, so the prompt is answered Accept as soon as it
    // appears.
    void anAcceptedPromptAnswers()
    {
        DccSide alice(QStringLiteral("alice"));
        DccSide bob(QStringLiteral("bob"));
        bob.settings.chatOfferAction = ChatOfferAction::Prompt;
        bob.prompts.answerNextChat(ChatRequestAnswer::Accept);
        alice.chats->offer(QStringLiteral("bob"));
        deliver(alice, bob);
        QCOMPARE(bob.prompts.chatRequests, QStringList{QStringLiteral("alice")});
        QTRY_VERIFY_WITH_TIMEOUT(alice.windows.findDccChat(QStringLiteral("bob")) != nullptr, waitMs);
    }

    // Two kinds of pending set-up are checked. One is an offer listening for bob. The other is an
    // answer to carol that connects to a port which never completes the connection.
    void unansweredSetUpsExpire()
    {
        DccSide alice(QStringLiteral("alice"));
        BlackHoleListener();
        alice.chats->offer(QStringLiteral("bob"));
        alice.chats->answer(QStringLiteral("carol"), QStringLiteral("127.0.0.1"), blackHole.port());
        QCOMPARE(alice.chats->pendingCount(), 2);
        // At exactly pendingLifetimeMs neither entry expires. One millisecond more expires both,
        // so the limit is strictly greater-than.
        alice.clock += DccChats::pendingLifetimeMs;
        alice.chats->expirePending();
        QCOMPARE(alice.chats->pendingCount(), 2);
        alice.clock += 1;
        alice.chats->expirePending();
        QCOMPARE(alice.chats->pendingCount(), 0);
        // Each kind gives its own status message, and every port the entries held is released.
        QVERIFY(alice.status.contains(QStringLiteral("Gave up trying to setup DCC Chat with bob.")));
        QVERIFY(alice.status.contains(QStringLiteral("carol Requested a DCC Chat but can't be found.")));
        QCOMPARE(alice.ports.takenCount(), 0);
    }

    // The port is bound and then closed, so nothing is listening on it. The refused connection
    // drops the pending entry without waiting for expiry and opens no window.
    void aRefusedAnswerIsReportedAtOnce()
    {
        DccSide bob(QStringLiteral("bob"));
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        bob.request(QStringLiteral("alice"), QStringLiteral("DCC CHAT chat 2130706433 ") + QString::number(port));
        QTRY_COMPARE_WITH_TIMEOUT(bob.chats->pendingCount(), 0, waitMs);
        QVERIFY(bob.status.last().startsWith(QStringLiteral("Unable to Connect to alice")));
        QVERIFY(!bob.windows.findDccChat(QStringLiteral("alice")));
    }

private:
    // A port whose connections never complete, used as the peer that never answers in
    // unansweredSetUpsExpire.
    BlackHolePort blackHole;
    // This check stops only this helper if it fails, not the calling test.
    void BlackHoleListener() { QVERIFY(blackHole.isValid()); }
};

QTEST_MAIN(DccChatsTest)
#include "tst_dccchats.moc"
