/*
 * Feeds raw server lines through a DispatcherRig and checks the requests carried between 0x01
 * marks inside PRIVMSG texts: which ones get an automatic answer (VERSION, TIME, PING), how those
 * answers are shaped and held to a budget, how ACTION and SOUND are shown, which DCC requests are
 * handed to the DCC part, and how texts starting with "!" are offered to the sound part. Each test
 * builds its own rig, so no state passes from one test to the next. The checks read what the rig
 * recorded: lines sent, event names, window transcripts, status lines and the calls made to its
 * DCC and sound parts.
 */
#include "irc/Ctcp.h"
#include "irc/CtcpReplyLimiter.h"
#include "support/DispatcherRig.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace halyx;
using halyx::test::DispatcherRig;

namespace {

QString ctcp(const QString &body)
{
    // The form a request takes inside a PRIVMSG text.
    return QChar(0x01) + body + QChar(0x01);
}

} // namespace

class TestCtcp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void version_data();
    void version();
    void time();
    void ping_data();
    void ping();
    void longPingBodyIsNotEchoed_data();
    void longPingBodyIsNotEchoed();
    void answersKeepToABudgetWhateverTheSenders_data();
    void answersKeepToABudgetWhateverTheSenders();
    void action();
    void sound();
    void dccRoutes_data();
    void dccRoutes();
    void soundFileRequests_data();
    void soundFileRequests();
    void withoutDccPartNothingHappens();
};

void TestCtcp::version_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("sent");
    const QString reply = QStringLiteral("NOTICE bob :\x01" "VERSION \x02" "Halyx\x0F rocks\x01");
    // The reply text holds 0x81 and 0x85 and must go out with 0x02 and 0x0F; the NOTICE goes to
    // the sender's nick in lower case.
    QTest::newRow("exact") << "VERSION" << true << QStringLiteral("\x81" "Halyx\x85 rocks") << QStringList{reply};
    QTest::newRow("lower case") << "version" << true << QStringLiteral("\x81" "Halyx\x85 rocks") << QStringList{reply};
    // Only the bare word, in any case, is answered; extra words, a switched-off reply or a blank
    // text send nothing.
    QTest::newRow("further words") << "VERSION please" << true << "x" << QStringList{};
    QTest::newRow("switched off") << "VERSION" << false << "x" << QStringList{};
    QTest::newRow("blank text") << "VERSION" << true << "   " << QStringList{};
}

void TestCtcp::version()
{
    QFETCH(QString, body);
    QFETCH(bool, enabled);
    QFETCH(QString, text);
    QFETCH(QStringList, sent);
    DispatcherRig rig;
    rig.settings.versionReply = {text, enabled};
    rig.line(":BOB!b@h PRIVMSG Me :" + ctcp(body));
    QCOMPARE(rig.host.sent, sent);
    // No event fires when nothing was sent, and a request never opens a private chat.
    QCOMPARE(rig.eventNames(), sent.isEmpty() ? QStringList{} : QStringList{"Inbound VERSION"});
    QVERIFY(!rig.windows.findPrivateChat("bob"));
}

void TestCtcp::time()
{
    DispatcherRig rig;
    // A fixed clock makes the answer predictable; it is the locale's long form of this moment.
    const QDateTime fixed(QDate(2024, 3, 9), QTime(14, 5, 6));
    rig.clock.setTo(fixed);
    rig.line(":Bob!b@h PRIVMSG Me :" + ctcp("TIME"));
    QCOMPARE(rig.host.sent, QStringList{"NOTICE bob :" + ctcp("TIME " + QLocale().toString(fixed, QLocale::LongFormat))});
    QVERIFY(rig.host.sent.first().contains("2024"));
    // Once a time reply is set, its text goes out as a plain PRIVMSG instead of a CTCP notice,
    // with 0x84 turned into 0x03.
    rig.settings.timeReply = {QStringLiteral("\x84" "4my clock"), true};
    rig.line(":Bob!b@h PRIVMSG Me :" + ctcp("time"));
    QCOMPARE(rig.host.sent.last(), QStringLiteral("PRIVMSG bob :\x03" "4my clock"));
    QCOMPARE(rig.eventNames(), (QStringList{"Inbound TIME", "Inbound TIME"}));
    rig.line(":Bob!b@h PRIVMSG Me :" + ctcp("TIME zone")); // not exactly TIME: taken for DCC, none matches
    // A request that is not exactly TIME adds nothing to the lines already sent.
    QCOMPARE(rig.host.sent.size(), 3);
}

void TestCtcp::ping_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("one number") << "PING 1700000000" << false << QStringList{"NOTICE bob :" + ctcp("PING 1700000000")};
    QTest::newRow("two numbers") << "PING 1700000000 123456" << false << QStringList{"NOTICE bob :" + ctcp("PING 1700000000 123456")};
    // The echo repeats the body unchanged, the word's case included.
    QTest::newRow("case kept") << "Ping abc" << false << QStringList{"NOTICE bob :" + ctcp("Ping abc")};
    // With a reply message on, a PRIVMSG follows the echo.
    QTest::newRow("with message") << "PING 1" << true << QStringList{"NOTICE bob :" + ctcp("PING 1"), "PRIVMSG bob :pong!"};
}

void TestCtcp::ping()
{
    QFETCH(QString, body);
    QFETCH(bool, enabled);
    DispatcherRig rig;
    rig.settings.pingReply = {QStringLiteral("pong!"), enabled};
    rig.line(":Bob!b@h PRIVMSG Me :" + ctcp(body));
    QTEST(rig.host.sent, "sent");
    // Answers are the client's own doing: they never hold up what the user sends.
    QCOMPARE(rig.host.automatic, rig.host.sent);
    QCOMPARE(rig.eventNames(), QStringList{"Inbound PING"});
    // Event arguments keep the nick as written and the user@host part.
    QCOMPARE(rig.host.events.first().arguments, (QStringList{"Bob", "b@h"}));
}

void TestCtcp::longPingBodyIsNotEchoed_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<bool>("echoed");
    QTest::newRow("seconds and microseconds") << "1700000000 123456" << true;
    QTest::newRow("the longest echoed") << QString(CtcpRequests::maxPingBodyChars, u'7') << true;
    // A body up to maxPingBodyChars is echoed; one character more and the request is dropped
    // whole, with no line sent and no event.
    QTest::newRow("one more") << QString(CtcpRequests::maxPingBodyChars + 1, u'7') << false;
    QTest::newRow("four hundred bytes") << QString(400, u'x') << false;
}

void TestCtcp::longPingBodyIsNotEchoed()
{
    QFETCH(QString, stamp);
    QFETCH(bool, echoed);
    DispatcherRig rig;
    rig.settings.pingReply = {QStringLiteral("pong!"), true};
    rig.line(":Bob!b@h PRIVMSG Me :" + ctcp("PING " + stamp));
    const QStringList answer{"NOTICE bob :" + ctcp("PING " + stamp), "PRIVMSG bob :pong!"};
    QCOMPARE(rig.host.sent, echoed ? answer : QStringList{});
    QCOMPARE(rig.eventNames(), echoed ? QStringList{"Inbound PING"} : QStringList{});
}

void TestCtcp::answersKeepToABudgetWhateverTheSenders_data()
{
    QTest::addColumn<bool>("replyMessage");
    QTest::newRow("answer alone") << false;
    QTest::newRow("answer and reply message") << true;
}

void TestCtcp::answersKeepToABudgetWhateverTheSenders()
{
    QFETCH(bool, replyMessage);
    DispatcherRig rig;
    rig.settings.pingReply = {QStringLiteral("pong!"), replyMessage};
    // Sixty requests from sixty addresses within a few seconds: a few lines go out in all, well
    // below the five-line burst the send pace allows, so the user's own lines still go at once.
    const auto flood = [&rig](int round) {
        // round * 100 + n gives each request its own nick, user and host, so the budget is shared
        // across senders, not kept per sender.
        for (int n = 0; n < 60; ++n)
            rig.line(QStringLiteral(":p%1!u%1@host%1 PRIVMSG Me :").arg(round * 100 + n) + ctcp("PING 1700000000"));
    };
    flood(0);
    // Sixty requests give four lines: four echoes, or two echoes each followed by its PRIVMSG, so
    // the budget counts lines rather than requests.
    QCOMPARE(rig.host.sent.size(), 4);
    QCOMPARE(rig.host.sent.filter("NOTICE").size(), replyMessage ? 2 : 4);
    // The dropping notice appears once per flood, not once per dropped request.
    QCOMPARE(rig.host.status.count(CtcpReplyLimiter::droppingText()), 1);
    // Ten seconds on the budget is there again.
    rig.clock.advanceMs(CtcpReplyLimiter::windowMs);
    flood(1);
    // After windowMs the budget is whole again, and the second flood sends another four lines,
    // eight in all.
    QCOMPARE(rig.host.sent.size(), 8);
}

void TestCtcp::action()
{
    DispatcherRig rig;
    ChatWindow *window = rig.channel("#c", {"bob"});
    rig.line(":bob!b@h PRIVMSG #c :" + ctcp("ACTION waves"));
    rig.line(":bob!b@h PRIVMSG #nowindow :" + ctcp("ACTION waves"));
    // The line to a channel with no window shows nowhere and, by the single event, fires none.
    QCOMPARE(rig.lines(window), QStringList{"*bob waves"});
    QCOMPARE(rig.eventNames(), QStringList{"Inbound Action"});
    QCOMPARE(rig.host.events.first().arguments, (QStringList{"bob", "waves"}));
    // A private ACTION, even in lower case, opens a chat with the sender, unlike SOUND below.
    rig.line(":bob!b@h PRIVMSG Me :" + ctcp("action smiles"));
    QCOMPARE(rig.lines(rig.windows.findPrivateChat("bob")), QStringList{"*bob smiles"});
}

void TestCtcp::sound()
{
    DispatcherRig rig;
    ChatWindow *window = rig.channel("#c");
    rig.line(":bob!b@h PRIVMSG #c :" + ctcp("SOUND  Tada.WAV "));
    // The shown text keeps the blanks as sent; only the sound part's copy is trimmed.
    QCOMPARE(rig.lines(window), QStringList{"*bob Plays  Tada.WAV "});
    // The sound part gets the name as written, trimmed; it decides what may play.
    QCOMPARE(rig.sounds.calls, QStringList{"play|Tada.WAV"});
    QCOMPARE(rig.eventNames(), QStringList{"Inbound SOUND"});

    // Privately: shown only in a chat that is open; a sound opens no window.
    rig.line(":carol!c@h PRIVMSG Me :" + ctcp("SOUND ding.wav"));
    QVERIFY(!rig.windows.findPrivateChat("carol"));
    // The sound part is still called although no window shows the line.
    QCOMPARE(rig.sounds.calls.size(), 2);
    ChatWindow *chat = rig.windows.createPrivateChat("carol", "c@h");
    rig.line(":carol!c@h PRIVMSG Me :" + ctcp("SOUND ding.wav"));
    QCOMPARE(rig.lines(chat), QStringList{"*carol Plays ding.wav"});

    // A hostile name is still shown as sent; refusing it is the sound part's rule.
    rig.line(":bob!b@h PRIVMSG #c :" + ctcp("SOUND ../../etc/passwd"));
    QCOMPARE(rig.sounds.calls.constLast(), QStringLiteral("play|../../etc/passwd"));
    QCOMPARE(rig.lastLine(window), QStringLiteral("*bob Plays ../../etc/passwd"));
}

void TestCtcp::dccRoutes_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("calls");
    // SEND, ACCEPT, CHAT and RESUME in any case go to the DCC part with the nick in lower case and
    // the whole body.
    QTest::newRow("send in capitals") << "DCC SEND file.txt 2130706433 5000 12" << QStringList{"send|bob|DCC SEND file.txt 2130706433 5000 12"};
    QTest::newRow("send lower") << "dcc send f 1 2 3" << QStringList{"send|bob|dcc send f 1 2 3"};
    QTest::newRow("accept") << "DCC ACCEPT file.txt 5000 100" << QStringList{"accept|bob|DCC ACCEPT file.txt 5000 100"};
    QTest::newRow("chat") << "DCC CHAT chat 2130706433 5001" << QStringList{"chat|bob|DCC CHAT chat 2130706433 5001"};
    QTest::newRow("resume") << "DCC RESUME file.txt 5000 100" << QStringList{"resume|bob|DCC RESUME file.txt 5000 100"};
    // A CHAT of another kind, a SEND with nothing after it and an unknown word are handed to
    // nobody.
    QTest::newRow("other chat kind") << "DCC CHAT whiteboard 1 2" << QStringList{};
    QTest::newRow("send without blank") << "DCC SEND" << QStringList{};
    QTest::newRow("unknown") << "FINGER" << QStringList{};
}

void TestCtcp::dccRoutes()
{
    QFETCH(QString, body);
    DispatcherRig rig;
    const QString line = ":bob!b@h PRIVMSG Me :" + ctcp(body);
    rig.line(line);
    QTEST(rig.dcc.calls, "calls");
    // The request carries its message as cut, to be handed back later without a second parse.
    for (const Message &message : std::as_const(rig.dcc.requestMessages)) {
        QCOMPARE(message.line, line);
        QCOMPARE(message.source, Message::Source::User);
        QCOMPARE(message.nick, QStringLiteral("bob"));
    }
    // One stored message per call, so rows that route nothing leave none.
    QCOMPARE(rig.dcc.requestMessages.size(), rig.dcc.calls.size());
    QVERIFY(rig.host.sent.isEmpty());
    QVERIFY(!rig.windows.findPrivateChat("bob"));
}

void TestCtcp::soundFileRequests_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("channelLines");
    QTest::addColumn<QStringList>("privateLines");
    // RecordingSounds serves "!Me tune.wav" and nothing else.
    QTest::newRow("served privately") << "Me" << "!Me tune.wav" << QStringList{} << QStringList{};
    QTest::newRow("served in a channel") << "#c" << "!Me tune.wav" << QStringList{"<bob> !Me tune.wav"} << QStringList{};
    QTest::newRow("not served privately") << "Me" << "!Me none.wav" << QStringList{} << QStringList{"<bob> !Me none.wav"};
    QTest::newRow("someone else's in a channel") << "#c" << "!bob tune.wav" << QStringList{"<bob> !bob tune.wav"} << QStringList{};
    QTest::newRow("a private text with !") << "Me" << "!hello there" << QStringList{} << QStringList{"<bob> !hello there"};
    QTest::newRow("a lone !") << "Me" << "!" << QStringList{} << QStringList{"<bob> !"};
}

void TestCtcp::soundFileRequests()
{
    QFETCH(QString, target);
    QFETCH(QString, text);
    QFETCH(QStringList, channelLines);
    QFETCH(QStringList, privateLines);
    DispatcherRig rig;
    ChatWindow *window = rig.channel("#c");
    rig.line(":bob!b@h PRIVMSG " + target + " :" + text);
    // Every "!" text is offered to the sound part; only a served one stays out of sight.
    QCOMPARE(rig.sounds.calls, QStringList{"request|bob|" + text});
    QCOMPARE(rig.lines(window), channelLines);
    ChatWindow *chat = rig.windows.findPrivateChat("bob");
    // A private text that is not served opens a chat with the sender; a served one opens none.
    QCOMPARE(chat ? rig.lines(chat) : QStringList{}, privateLines);
}

void TestCtcp::withoutDccPartNothingHappens()
{
    // The rig built without a DCC part drops a DCC request silently, while plain messages still
    // reach a private chat.
    DispatcherRig rig(false);
    rig.line(":bob!b@h PRIVMSG Me :" + ctcp("DCC SEND f 1 2 3"));
    rig.line(":bob!b@h PRIVMSG Me :hello");
    QVERIFY(rig.host.sent.isEmpty());
    QCOMPARE(rig.lines(rig.windows.findPrivateChat("bob")), QStringList{"<bob> hello"});
}

QTEST_MAIN(TestCtcp)
#include "tst_ctcp.moc"
