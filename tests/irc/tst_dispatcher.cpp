/*
 * Tests for the Dispatcher, which reads raw server lines fed in through DispatcherRig::line. From
 * each line it updates the chat windows, their nick lists and channel modes, and the user's
 * identity, and it records status lines, sent commands and host events on the fake host.
 * rig.members lists a window's nick entries, each prefixed by a group letter. In these
 * expectations, operators and owners read "a", voiced and half-op members read "b", and everyone
 * else reads "c", and the entries come sorted by letter and then by name regardless of case.
 * Server features and the gate are set on the rig before lines are fed in, which is how announced
 * prefixes, channel types, ignores and flood checks come into play.
 */
#include "chat/PickerState.h"
#include "support/DispatcherRig.h"
#include "support/TempProgramFolder.h"

#include "chat/ChatWindow.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace halyx;
using halyx::test::DispatcherRig;

class TestDispatcher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ownJoinOpensTheChannel();
    void joinsOfOthers();
    void partsAndHiddenParts();
    void quitReachesEveryWindowOfTheUser();
    void nickChangeOfAnotherUser();
    void ownNickChange();
    void topic();
    void invite_data();
    void invite();
    void kick_data();
    void kick();
    void ownKickClosesTheWindow();
    void ownKickReachesTheLogBeforeTheWindowCloses();
    void channelText();
    void privateText();
    void awayAnswersOncePerSender();
    void notices();
    void ctcpRepliesLeaveBySignal();
    void modes_data();
    void modes();
    void modeEventsAndLines();
    void modeReportIsSilent();
    void announcedModesKeepArgumentsInStep();
    void channelTypesFromTheServer();
    void gate();
    void channelsTheUserJoinsComeToTheFront();
};

// The server's echo of the user's own join opens the channel, whatever case the user's nick is
// written in. The status line and the event keep the channel name as the server sent it. A "MODE
// #Chan" query goes out at once, and a repeated echo must not open a second window.
void TestDispatcher::ownJoinOpensTheChannel()
{
    DispatcherRig rig;
    rig.line(":me!me@host JOIN :#Chan");
    rig.line(":Me!me@host JOIN #Chan"); // a second echo opens no second window
    ChatWindow *window = rig.windows.findChannel("#chan");
    QVERIFY(window);
    QCOMPARE(rig.windows.chatWindows().size(), 1);
    QCOMPARE(rig.host.status.first(), QStringLiteral("Joined #Chan"));
    QCOMPARE(rig.host.sent.first(), QStringLiteral("MODE #Chan"));
    QCOMPARE(rig.host.events.first().name, QStringLiteral("you joining channel"));
    QCOMPARE(rig.host.events.first().arguments, QStringList{"#Chan"});
}

void TestDispatcher::channelsTheUserJoinsComeToTheFront()
{
    DispatcherRig rig;
    // Showing the settings header alone leaves no chat window viewed, so the test can see which
    // join takes the front.
    rig.windows.picker().showAlone(rig.windows.headerRow(Group::Settings));
    // Joined for the user (an invitation, say): it waits in the picker, marked.
    rig.line(":Me!me@host JOIN #given");
    ChatWindow *given = rig.windows.findChannel("#given");
    QVERIFY(given);
    QVERIFY(!given->isViewing());
    QVERIFY(given->hasActivity());

    // Asked for: shown once the server confirms, whatever case the server answers in.
    rig.windows.joinByName(" #Mine ");
    QVERIFY(!rig.windows.findChannel("#mine"));
    rig.line(":Me!me@host JOIN :#MINE");
    ChatWindow *mine = rig.windows.findChannel("#mine");
    QVERIFY(mine);
    QVERIFY(mine->isViewing());
    QCOMPARE(rig.windows.picker().shownRow(), rig.windows.rowOf(mine));
    QVERIFY(!given->isViewing());

    // Only once: a later join of the same name for the user does not take the front again.
    rig.windows.picker().leftPress(rig.windows.rowOf(given));
    rig.windows.closeWindow(mine);
    rig.line(":Me!me@host JOIN #mine");
    QVERIFY(!rig.windows.findChannel("#mine")->isViewing());
    QVERIFY(given->isViewing());

    // A list given to an irc:// link counts each channel.
    rig.windows.expectJoin("#one,#two");
    rig.line(":Me!me@host JOIN #two");
    QVERIFY(rig.windows.findChannel("#two")->isViewing());
}

void TestDispatcher::joinsOfOthers()
{
    DispatcherRig rig;
    ChatWindow *window = rig.channel("#c", {"@op"});
    rig.line(":Bob!Bob@Some.Host JOIN :#c");
    rig.line(":bob!Bob@Some.Host JOIN :#c"); // already listed: nothing more
    rig.line(":carol!c@h JOIN :#elsewhere"); // no window: nothing
    QCOMPARE(rig.members(window), (QStringList{"aop", "cBob"}));
    QCOMPARE(rig.lines(window), QStringList{"*** Bob (bob@some.host) has Joined the Channel."});
    QCOMPARE(rig.host.events.size(), 1);
    QCOMPARE(rig.host.events.first().name, QStringLiteral("a user is joining channel"));
    QCOMPARE(rig.host.events.first().arguments, (QStringList{"Bob", "bob@some.host", "#c"}));
    QCOMPARE(rig.host.events.first().window, window);

    // Hiding joins suppresses only the window line: the nick is still added and the event still
    // raised.
    window->hidden().joins = true;
    rig.line(":dave!d@h JOIN #c");
    QCOMPARE(rig.lines(window).size(), 1); // the line is hidden, the member and the event are not
    QVERIFY(window->nickList()->contains("dave"));
    QCOMPARE(rig.host.events.size(), 2);
}

// The parting nick is matched regardless of case ("BOB" removes the voiced "bob"), while the line
// shows it as sent. The part message is dropped, and the event's middle argument is empty. Hidden
// parts still remove the member.
void TestDispatcher::partsAndHiddenParts()
{
    DispatcherRig rig;
    ChatWindow *window = rig.channel("#c", {"Me", "+bob", "carol", "dave"});
    rig.line(":BOB!b@h PART #c :the part message is not shown");
    rig.line(":ghost!g@h PART #c"); // not a member: untouched
    QCOMPARE(rig.lines(window), QStringList{"*** BOB has Left the Channel."});
    QCOMPARE(rig.members(window), (QStringList{"ccarol", "cdave", "cMe"}));
    QCOMPARE(rig.host.events.size(), 1);
    QCOMPARE(rig.host.events.first().arguments, (QStringList{"BOB", "", "#c"}));

    window->hidden().parts = true;
    rig.line(":carol!c@h PART #c");
    QVERIFY(!window->nickList()->contains("carol"));
    QCOMPARE(rig.lines(window).size(), 1);

    // The server confirms the user's own part, however it was asked for: the window closes.
    rig.line(":Me!m@h PART #c");
    QVERIFY(!rig.windows.findChannel("#c"));
    QCOMPARE(rig.host.status.last(), QStringLiteral("Left #c."));
}

// The quit line goes to every channel listing the nick and to its private chat, matched regardless
// of case. The reason is kept whole from its first colon, including later colons. Only two events
// are expected, although three windows show the line.
void TestDispatcher::quitReachesEveryWindowOfTheUser()
{
    DispatcherRig rig;
    ChatWindow *one = rig.channel("#one", {"@bob", "carol"});
    ChatWindow *two = rig.channel("#two", {"+Bob"});
    ChatWindow *three = rig.channel("#three", {"carol"});
    ChatWindow *chat = rig.windows.createPrivateChat("BOB", "b@h");
    ChatWindow *otherChat = rig.windows.createPrivateChat("carol", "c@h");
    rig.line(":bob!b@h QUIT :Gone: to lunch :)");
    const QString line = QStringLiteral("*** bob has Quit IRC (Gone: to lunch :))");
    QCOMPARE(rig.lines(one), QStringList{line});
    QCOMPARE(rig.lines(two), QStringList{line});
    QCOMPARE(rig.lines(chat), QStringList{line});
    QVERIFY(rig.lines(three).isEmpty());
    QVERIFY(rig.lines(otherChat).isEmpty());
    QCOMPARE(rig.members(one), QStringList{"ccarol"});
    QCOMPARE(rig.members(two), QStringList{});
    QCOMPARE(rig.eventNames(), (QStringList{"a user is quitting irc", "a user is quitting irc"}));
    QCOMPARE(rig.host.events.first().arguments, (QStringList{"bob", "Gone: to lunch :)"}));

    // A QUIT with no reason at all is dropped entirely, so carol stays listed in #one.
    rig.line(":carol!c@h QUIT"); // no reason at all: dropped
    QCOMPARE(rig.members(one), QStringList{"ccarol"});
}

// The renamed member keeps its operator group. The private chat takes the new nick both as its
// nick and as its label. The user's own nickname is left alone.
void TestDispatcher::nickChangeOfAnotherUser()
{
    DispatcherRig rig;
    ChatWindow *window = rig.channel("#c", {"@bob", "carol"});
    ChatWindow *chat = rig.windows.createPrivateChat("bob", "b@h");
    ChatWindow *otherChat = rig.windows.createPrivateChat("carol", "c@h");
    rig.line(":bob!b@h NICK :Robert");
    QCOMPARE(rig.members(window), (QStringList{"aRobert", "ccarol"}));
    QCOMPARE(rig.lines(window), QStringList{"*** bob is now Robert."});
    QCOMPARE(rig.lines(chat), QStringList{"*** bob is now Robert."});
    QCOMPARE(chat->nick(), QStringLiteral("Robert"));
    QCOMPARE(chat->label(), QStringLiteral("Robert"));
    QVERIFY(rig.lines(otherChat).isEmpty());
    QCOMPARE(rig.eventNames(), QStringList{"A User is Changing Nickname"});
    QCOMPARE(rig.host.events.first().arguments, (QStringList{"bob", "Robert"}));
    QCOMPARE(rig.identity.currentNickname(), QStringLiteral("Me"));
}

// The user's own rename updates the identity and adds the new nick to the stored list. The "is
// now" line is written to every window, including the DCC chat. A private chat keeps its partner's
// nick.
void TestDispatcher::ownNickChange()
{
    DispatcherRig rig;
    ChatWindow *window = rig.channel("#c", {"@Me", "bob"});
    ChatWindow *chat = rig.windows.createPrivateChat("bob", "b@h");
    ChatWindow *dcc = rig.windows.createDccChat("carol", "1.2.3.4");
    rig.line(":Me!m@h NICK :Fresh");
    QCOMPARE(rig.identity.currentNickname(), QStringLiteral("Fresh"));
    QVERIFY(rig.identity.rowOf("Fresh") >= 0);
    QCOMPARE(rig.identity.nicknames().size(), 3);
    QCOMPARE(rig.members(window), (QStringList{"aFresh", "cbob"}));
    for (ChatWindow *w : {window, chat, dcc})
        QCOMPARE(rig.lastLine(w), QStringLiteral("*** Me is now Fresh."));
    QCOMPARE(chat->nick(), QStringLiteral("bob"));
    QCOMPARE(rig.host.status.last(), QStringLiteral("You are now Fresh."));
    QCOMPARE(rig.eventNames(), QStringList{"You Changing Nickname"});

    // The fake host's nickname is set by hand so the next NICK, sent from "Fresh", is taken as the
    // user's own change.
    rig.host.nickname = QStringLiteral("Fresh");
    rig.line(":Fresh!m@h NICK :Other"); // already in the list: not added twice
    QCOMPARE(rig.identity.nicknames().size(), 3);
    QCOMPARE(rig.identity.currentNickname(), QStringLiteral("Other"));
}

// The topic is stored with its formatting codes, while the topic bar and the window line show it
// stripped. The event carries the raw text, and a topic for a channel without a window is ignored.
void TestDispatcher::topic()
{
    DispatcherRig rig;
    ChatWindow *window = rig.channel("#c");
    // The literal is split after "\x02" because a hex escape keeps consuming hex digits, and "B"
    // would be read into it. The same split appears in later literals before "b", "f", "F" and
    // "V".
    rig.line(QStringLiteral(":bob!b@h TOPIC #c :\x02" "Bold\x02 news: today"));
    rig.line(":bob!b@h TOPIC #nowindow :ignored");
    QCOMPARE(window->topic(), QStringLiteral("\x02" "Bold\x02 news: today"));
    QCOMPARE(window->topicBarText(), QStringLiteral("#c: Bold news: today"));
    QCOMPARE(rig.lines(window), QStringList{"TOPIC by bob: Bold news: today"});
    QCOMPARE(rig.eventNames(), QStringList{"Channel Topic has Changed"});
    QCOMPARE(rig.host.events.first().arguments, (QStringList{"#c", QStringLiteral("\x02" "Bold\x02 news: today")}));
}

// With auto-join on, only the first word of the invite's channel is joined. The "0" row is shown
// but not joined. An invite without a channel shows nothing and sends nothing.
void TestDispatcher::invite_data()
{
    QTest::addColumn<bool>("autoJoin");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("status");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("shown") << false << ":bob!b@h INVITE Me :#fun" << QStringList{"bob has Invited you to #fun."} << QStringList{};
    QTest::newRow("auto-join") << true << ":bob!b@h INVITE Me :#fun"
                               << QStringList{"bob has Invited you to #fun.", "Trying to Join #fun."} << QStringList{"JOIN #fun"};
    QTest::newRow("one channel only") << true << ":bob!b@h INVITE Me :#fun extra"
                                      << QStringList{"bob has Invited you to #fun.", "Trying to Join #fun."} << QStringList{"JOIN #fun"};
    // "JOIN 0" would leave every channel: only channel names are joined.
    QTest::newRow("not a channel") << true << ":bob!b@h INVITE Me :0" << QStringList{"bob has Invited you to 0."} << QStringList{};
    QTest::newRow("no channel") << true << ":bob!b@h INVITE Me" << QStringList{} << QStringList{};
}

void TestDispatcher::invite()
{
    QFETCH(bool, autoJoin);
    QFETCH(QString, line);
    DispatcherRig rig;
    rig.settings.joinOnInvite = autoJoin;
    rig.line(line);
    QTEST(rig.host.status, "status");
    QTEST(rig.host.sent, "sent");
    // The event is checked only in rows that show a status line, so the channel-less row must
    // raise none.
    if (!rig.host.status.isEmpty())
        QCOMPARE(rig.eventNames(), QStringList{"you receiving invitation to join a channel"});
}

// A reason equal to the kicker's nick, compared regardless of case ("OP" against "op"), counts as
// no reason. Reasons are trimmed, and a reason sent without a colon is gathered from the remaining
// words. The kicked nick may also arrive as the trailing parameter.
void TestDispatcher::kick_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("long form") << ":op!o@h KICK #c bob :go away" << QStringLiteral("*** bob has been Kicked by op (go away)");
    QTest::newRow("reason is the kicker") << ":op!o@h KICK #c bob :OP" << QStringLiteral("*** bob has been Kicked by op.");
    QTest::newRow("no reason") << ":op!o@h KICK #c bob" << QStringLiteral("*** bob has been Kicked by op.");
    QTest::newRow("reason trimmed") << ":op!o@h KICK #c bob :  spaced  " << QStringLiteral("*** bob has been Kicked by op (spaced)");
    QTest::newRow("reason without a colon") << ":op!o@h KICK #c bob go away" << QStringLiteral("*** bob has been Kicked by op (go away)");
    QTest::newRow("nickname as the last parameter") << ":op!o@h KICK #c :bob" << QStringLiteral("*** bob has been Kicked by op.");
}

void TestDispatcher::kick()
{
    QFETCH(QString, line);
    DispatcherRig rig;
    ChatWindow *window = rig.channel("#c", {"@op", "+bob"});
    rig.line(line);
    QTEST(rig.lastLine(window), "shown");
    QCOMPARE(rig.members(window), QStringList{"aop"});
    QCOMPARE(rig.eventNames(), QStringList{"a user is kicked from channel"});
    QCOMPARE(rig.host.events.first().arguments, (QStringList{"op", "#c", "bob"}));

    // bob is re-added and the same line replayed with kicks hidden: the member must still be
    // removed while no second line appears.
    window->hidden().kicks = true;
    window->nickList()->add(NickGroup::Other, "bob");
    rig.line(line);
    QCOMPARE(rig.lines(window).size(), 1);
    QVERIFY(!window->nickList()->contains("bob"));
}

// A kick naming "me" matches the user's nick "Me" regardless of case and closes the window. The
// status line strips the formatting, while the event keeps the raw reason. A second kick whose
// reason equals the kicker's name reports no reason.
void TestDispatcher::ownKickClosesTheWindow()
{
    DispatcherRig rig;
    rig.channel("#c", {"@op", "Me"});
    rig.line(QStringLiteral(":op!o@h KICK #c me :\x02" "bye\x02 now"));
    QVERIFY(!rig.windows.findChannel("#c"));
    QCOMPARE(rig.host.status.last(), QStringLiteral("You were Kicked from #c by op (bye now)."));
    QCOMPARE(rig.eventNames(), QStringList{"you being kicked from channel"});
    QCOMPARE(rig.host.events.first().arguments, (QStringList{"op", "#c", QStringLiteral("\x02" "bye\x02 now")}));

    rig.channel("#d", {"Me"});
    rig.line(":op!o@h KICK #d Me :op");
    QCOMPARE(rig.host.status.last(), QStringLiteral("You were Kicked from #d by op."));
}

void TestDispatcher::ownKickReachesTheLogBeforeTheWindowCloses()
{
    halyx::test::TempProgramFolder folder;
    folder.folder().createLayout();
    DispatcherRig rig;
    rig.host.autoLog = true;
    rig.host.logs = folder.path() + QStringLiteral("logs/");
    ChatWindow *window = rig.channel("#c", {"@op", "Me"});
    QVERIFY(window->log().isOpen());
    QStringList shownBeforeClosing;
    QStringList statusBeforeClosing;
    // This slot runs as the window is removed, capturing what it shows and the status lines at
    // that moment. That proves the kick line reached both before the window closed.
    QObject::connect(&rig.windows, &WindowList::windowAboutToBeRemoved, &rig.windows, [&](int, ChatWindow *closing) {
        shownBeforeClosing = DispatcherRig::lines(closing);
        statusBeforeClosing = rig.host.status;
    });
    rig.line(QStringLiteral(":op!o@h KICK #c Me :\x02" "flooding\x02 again"));
    QVERIFY(!rig.windows.findChannel("#c"));
    // In the log the formatted reason is followed by a \x0F reset before the closing parenthesis,
    // which the window shows as plain text.
    const QString windowLine = QStringLiteral("*** You were Kicked from #c by op (\x02" "flooding\x02 again\x0F).");
    const QString statusLine = QStringLiteral("You were Kicked from #c by op (flooding again).");
    // The window shows the line with its formatting applied; the log keeps the codes.
    QCOMPARE(shownBeforeClosing, QStringList{QStringLiteral("*** You were Kicked from #c by op (flooding again).")});
    const qsizetype kickShown = statusBeforeClosing.indexOf(statusLine);
    QVERIFY(kickShown >= 0);
    // The list matches whole entries: the log's closing line is found by its start.
    QVERIFY(kickShown < statusBeforeClosing.indexOf(QRegularExpression(QStringLiteral("Logging Terminated\\..*"))));
    const QStringList logLines = QString::fromUtf8(folder.readFile(QStringLiteral("logs/#c.txt"))).split(QLatin1Char('\n'));
    const qsizetype kickAt = logLines.indexOf(windowLine);
    // Greater than zero because log lines come before the kick line. The termination line sits two
    // lines after it.
    QVERIFY(kickAt > 0);
    QVERIFY(logLines.at(kickAt + 2).startsWith(QStringLiteral("Log Terminated. ")));
}

// A colon inside the text is kept. Text for a channel without a window is dropped and opens
// nothing. The rig's dcc stub is still handed the channel text as "text|nick|text".
void TestDispatcher::channelText()
{
    DispatcherRig rig;
    ChatWindow *window = rig.channel("#c", {"bob"});
    rig.line(":bob!b@h PRIVMSG #c :hello: all");
    rig.line(":bob!b@h PRIVMSG #gone :nobody sees this");
    QCOMPARE(rig.lines(window), QStringList{"<bob> hello: all"});
    QCOMPARE(rig.eventNames(), QStringList{"Inbound Message"});
    QCOMPARE(rig.host.events.first().arguments, (QStringList{"bob", "hello: all", "#c"}));
    QCOMPARE(rig.dcc.calls, QStringList{"text|bob|hello: all"});
    QVERIFY(rig.windows.chatWindows().size() == 1);
}

// Private text opens a chat keyed by the lowercased nick, and its address is lowercased too.
void TestDispatcher::privateText()
{
    DispatcherRig rig;
    rig.line(":Bob!Bob@Host PRIVMSG Me :hi there");
    ChatWindow *chat = rig.windows.findPrivateChat("bob");
    QVERIFY(chat);
    QCOMPARE(chat->address(), QStringLiteral("bob@host"));
    QCOMPARE(rig.lines(chat), QStringList{"<Bob> hi there"});
    // A sound file request is only checked, never shown.
    rig.line(":Bob!Bob@Host PRIVMSG Me :!Me tune.wav");
    QCOMPARE(rig.lines(chat).size(), 1);
}

// The sent away reply drops the blanks around the message, and in the expected line \x81 has
// become \x02 and \x85 has become \x0F. Each sender is answered once, no matter how many messages
// they send.
void TestDispatcher::awayAnswersOncePerSender()
{
    DispatcherRig rig;
    rig.settings.awayMessage = {QStringLiteral("  \x81" "gone\x85 fishing  "), true};
    rig.line(":bob!b@h PRIVMSG Me :are you there?");
    rig.line(":bob!b@h PRIVMSG Me :hello?");
    rig.line(":carol!c@h PRIVMSG Me :hi");
    QCOMPARE(rig.host.sent, (QStringList{QStringLiteral("PRIVMSG bob :\x02" "gone\x0F fishing"),
                                         QStringLiteral("PRIVMSG carol :\x02" "gone\x0F fishing")}));
    // The messages themselves are kept for the user's return.
    QCOMPARE(rig.lines(rig.windows.findPrivateChat("bob")), (QStringList{"<bob> are you there?", "<bob> hello?"}));

    // Back and away again: each sender is told again.
    rig.settings.awayMessage.enabled = false;
    // Switching the away message off and on clears who has been answered, so bob receives a third
    // reply.
    rig.line(":bob!b@h PRIVMSG Me :back?");
    rig.settings.awayMessage.enabled = true;
    rig.line(":bob!b@h PRIVMSG Me :gone again?");
    QCOMPARE(rig.host.sent.size(), 3);
}

// A channel notice goes to its window. A "DCC Send" notice opens no chat. Any other private notice
// opens one and is shown like private text.
void TestDispatcher::notices()
{
    DispatcherRig rig;
    ChatWindow *window = rig.channel("#c");
    rig.line(":bob!b@h NOTICE #c :channel wide");
    QCOMPARE(rig.lines(window), QStringList{"NOTICE from bob: channel wide"});
    QCOMPARE(rig.eventNames(), QStringList{"Channel Notice"});
    QCOMPARE(rig.host.events.first().arguments, (QStringList{"bob", "channel wide"}));

    rig.line(":bob!b@h NOTICE Me :DCC Send file.txt (1.2.3.4)");
    QVERIFY(!rig.windows.findPrivateChat("bob"));
    rig.line(":bob!b@h NOTICE Me :just for you");
    QCOMPARE(rig.lines(rig.windows.findPrivateChat("bob")), QStringList{"<bob> just for you"});
    // A CTCP reply nobody asked about is shown as text, its 0x01 bytes removed.
    rig.line(QStringLiteral(":bob!b@h NOTICE Me :\x01" "FINGER  bob at home \x01"));
    // The inner double blank survives, while the blank before the closing 0x01 is trimmed.
    QCOMPARE(rig.lastLine(rig.windows.findPrivateChat("bob")), QStringLiteral("<bob> FINGER  bob at home"));
}

// Replies with known CTCP commands leave through ctcpReplyReceived as the message, the uppercased
// command ("ping" becomes "PING") and the body. A reply with no body gives a null string, and no
// private chat is opened.
void TestDispatcher::ctcpRepliesLeaveBySignal()
{
    DispatcherRig rig;
    QSignalSpy spy(&rig.dispatcher, &Dispatcher::ctcpReplyReceived);
    rig.line(QStringLiteral(":Bob!b@h NOTICE Me :\x01" "VERSION SomeClient 1.0\x01"));
    rig.line(QStringLiteral(":Bob!b@h NOTICE Me :\x01" "ping 1700000000\x01"));
    rig.line(QStringLiteral(":Bob!b@h NOTICE Me :\x01" "TIME\x01"));
    QCOMPARE(spy.size(), 3);
    QCOMPARE(spy.at(0).at(0).value<Message>().nick, QStringLiteral("Bob"));
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("VERSION"));
    QCOMPARE(spy.at(0).at(2).toString(), QStringLiteral("SomeClient 1.0"));
    QCOMPARE(spy.at(1).at(1).toString(), QStringLiteral("PING"));
    QCOMPARE(spy.at(1).at(2).toString(), QStringLiteral("1700000000"));
    QCOMPARE(spy.at(2).at(2).toString(), QString());
    QVERIFY(!rig.windows.findPrivateChat("bob"));
}

// A limit of -1 means the limit must be off, and an empty key means the key must be off. Each mode
// letter takes its argument in order, an unknown nick consumes its argument without effect, and
// letters left without an argument change nothing. A nick sent in another case still finds the
// member, which keeps its listed spelling.
void TestDispatcher::modes_data()
{
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("limit");

    QTest::newRow("+o-v a b") << QStringList{"a", "+b"} << ":op!o@h MODE #c +o-v a b" << QStringList{"aa", "cb"} << "" << -1;
    QTest::newRow("-l+k x") << QStringList{} << ":op!o@h MODE #c -l+k x" << QStringList{} << "x" << -1;
    QTest::newRow("+l 50") << QStringList{} << ":op!o@h MODE #c +l 50" << QStringList{} << "" << 50;
    QTest::newRow("+l not a number") << QStringList{} << ":op!o@h MODE #c +l many" << QStringList{} << "" << -1;
    // Voice neither lowers an operator nor is it stripped from an operator's listing, and -o
    // leaves a voiced member voiced.
    QTest::newRow("+v on an operator") << QStringList{"@a"} << ":op!o@h MODE #c +v a" << QStringList{"aa"} << "" << -1;
    QTest::newRow("-v of an operator") << QStringList{"@a"} << ":op!o@h MODE #c -v a" << QStringList{"aa"} << "" << -1;
    QTest::newRow("-o of a voiced") << QStringList{"+a"} << ":op!o@h MODE #c -o a" << QStringList{"ba"} << "" << -1;
    QTest::newRow("unknown member") << QStringList{"a"} << ":op!o@h MODE #c +o ghost" << QStringList{"ca"} << "" << -1;
    QTest::newRow("fewer arguments than letters") << QStringList{"a", "b"} << ":op!o@h MODE #c +ovk a"
                                                   << QStringList{"aa", "cb"} << "" << -1;
    QTest::newRow("signs switch mid-string") << QStringList{"a", "b", "c"} << ":op!o@h MODE #c +o-o+v a b c"
                                             << QStringList{"aa", "bc", "cb"} << "" << -1;
    QTest::newRow("argument case as sent") << QStringList{"Alice"} << ":op!o@h MODE #c +o ALICE" << QStringList{"aAlice"} << "" << -1;
}

void TestDispatcher::modes()
{
    QFETCH(QStringList, members);
    QFETCH(QString, line);
    QFETCH(QString, key);
    QFETCH(int, limit);
    DispatcherRig rig;
    ChatWindow *window = rig.channel("#c", members);
    rig.line(line);
    QTEST(rig.members(window), "after");
    QCOMPARE(window->modes().key, key);
    QCOMPARE(window->modes().keyOn, !key.isEmpty());
    QCOMPARE(window->modes().limitOn, limit >= 0);
    if (limit >= 0)
        QCOMPARE(window->modes().userLimit, limit);
}

// Each letter of a mode change gets its own line, in the order sent. "-p" while the channel is
// still secret shows nothing, and only the later "-s" shows "Public". +l takes the single
// argument, while -l takes none.
void TestDispatcher::modeEventsAndLines()
{
    DispatcherRig rig;
    ChatWindow *window = rig.channel("#c", {"Me", "bob"});
    rig.line(":op!o@h MODE #c +mntpsi");
    rig.line(":op!o@h MODE #c -p"); // still secret: not public yet
    rig.line(":op!o@h MODE #c -s");
    rig.line(":op!o@h MODE #c +b-b *!*@bad.host *!*@bad.host");
    rig.line(":op!o@h MODE #c +k-k secret secret");
    rig.line(":op!o@h MODE #c +l-l 10");
    rig.line(":op!o@h MODE #c +o-o+v-v Me Me bob bob");
    rig.line(":op!o@h MODE #c -mnti");
    // A mode on the user's nick, not on a channel, writes to no window.
    rig.line(":op!o@h MODE Me +i"); // a user mode: no window
    QCOMPARE(rig.lines(window), (QStringList{
        "*** op has changed the Channel Mode to: Moderated.",
        "*** op has changed the Channel Mode to: No Outside Messages Allowed.",
        "*** op has changed the Channel Mode to: Topic Changes by Ops Only.",
        "*** op has changed the Channel Mode to: Private.",
        "*** op has changed the Channel Mode to: Secret.",
        "*** op has changed the Channel Mode to: Invite Only.",
        "*** op has changed the Channel Mode to: Public",
        "*** op has Banned *!*@bad.host",
        "*** op has UnBanned *!*@bad.host",
        "*** op has set Channel Password to secret.",
        "*** op has removed Channel Password.",
        "*** op has set Channel User Limit to 10.",
        "*** op has removed Channel User Limit.",
        "*** op has given Me Ops.",
        "*** op has De-Opped Me.",
        "*** op has given bob Voice.",
        "*** op has De-Voiced bob.",
        "*** op has changed the Channel Mode to: UnModerated.",
        "*** op has changed the Channel Mode to: Outside Messages Allowed.",
        "*** op has changed the Channel Mode to: Topic Changes can be made by anyone.",
        "*** op has changed the Channel Mode to: Not Invite Only.",
    }));
    const ChannelModes &m = window->modes();
    QVERIFY(!m.moderated && !m.noOutsideMessages && !m.topicByOperatorsOnly && !m.isPrivate && !m.secret && !m.inviteOnly);
    QCOMPARE(m.userLimit, 100);
    QStringList names = rig.eventNames();
    QCOMPARE(names.count("Channel Mode has Changed"), 6 + 1 + 4 + 4);
    QCOMPARE(names.count("Channel now Moderated"), 1);
    QVERIFY(names.contains("You are Promoted to Channel Operator"));
    QVERIFY(names.contains("You are No longer Channel Operator"));
    QVERIFY(names.contains("A User is Promoted to Channel Voice"));
    QVERIFY(names.contains("A User is No longer Channel Voice"));
    QVERIFY(names.contains("Someone being Banned"));
    QVERIFY(names.contains("Someone being UnBanned"));
    const auto deop = std::find_if(rig.host.events.cbegin(), rig.host.events.cend(),
                                   [](const auto &e) { return e.name == QLatin1String("You are No longer Channel Operator"); });
    QCOMPARE(deop->arguments, (QStringList{"op", "#c", "Me"}));
    // After being de-opped the user's own status falls back to Other.
    QCOMPARE(window->ownStatus(), OwnStatus::Other);
}

// A mode report, as applied by applyModeReport, sets modes without writing any line. Its arguments
// are taken in letter order, so l gets "50" and k gets "key".
void TestDispatcher::modeReportIsSilent()
{
    DispatcherRig rig;
    ChatWindow *window = rig.channel("#c", {"Me"});
    rig.dispatcher.applyModeReport("#c", "+tnlk", {"50", "key"});
    QVERIFY(rig.lines(window).isEmpty());
    QVERIFY(window->modes().topicByOperatorsOnly);
    QVERIFY(window->modes().noOutsideMessages);
    QVERIFY(window->modes().limitOn);
    QCOMPARE(window->modes().userLimit, 50);
    QCOMPARE(window->modes().key, QStringLiteral("key"));
    // Only the events raised always: l and k; t and n go with their lines.
    QCOMPARE(rig.eventNames(), (QStringList{"Channel Mode has Changed", "Channel Mode has Changed"}));

    rig.host.events.clear();
    rig.dispatcher.applyModeReport("#c", "+m", {});
    // The event names the report setter given by Dispatcher::modeReportNick, together with the
    // channel and the mode string.
    QCOMPARE(rig.eventNames(), QStringList{"Channel Mode has Changed"});
    // Scripts know a report by the setter it names.
    QCOMPARE(rig.host.events.first().arguments, (QStringList{Dispatcher::modeReportNick(), "#c", "+m"}));
    QVERIFY(window->modes().moderated);

    // A user who takes that name as a nickname changes modes in plain sight like anyone else.
    rig.line(":joinmodecuziamawhanger!x@h MODE #c -m");
    QCOMPARE(rig.lastLine(window), QStringLiteral("*** joinmodecuziamawhanger has changed the Channel Mode to: UnModerated."));
    QVERIFY(!window->modes().moderated);
}

void TestDispatcher::announcedModesKeepArgumentsInStep()
{
    DispatcherRig rig;
    rig.features.applyTokens({"PREFIX=(qaohv)~&@%+", "CHANMODES=beI,k,l,imnpst"});
    ChatWindow *window = rig.channel("#c", {"Me", "half", "owner", "v"});
    rig.line(":op!o@h MODE #c +he-I+ov half *!*@x *!*@y owner v");
    QCOMPARE(rig.members(window), (QStringList{"aowner", "bhalf", "bv", "cMe"}));
    QCOMPARE(rig.lastLine(window), QStringLiteral("*** op has given v Voice."));
    rig.line(":op!o@h MODE #c +q Me");
    QCOMPARE(window->ownStatus(), OwnStatus::Operator);
    // owner is an operator, so taking away the lower half-op rank leaves it in the operator group.
    rig.line(":op!o@h MODE #c -h owner"); // a lower rank taken: still an operator
    QCOMPARE(rig.members(window).first(), QStringLiteral("aMe"));
    QCOMPARE(rig.members(window).at(1), QStringLiteral("aowner"));
}

// Before CHANTYPES is announced, text to "&local" is taken as private text from bob. Once "#&" is
// announced, the same target is treated as the channel.
void TestDispatcher::channelTypesFromTheServer()
{
    DispatcherRig rig;
    ChatWindow *local = rig.channel("&local");
    rig.line(":bob!b@h PRIVMSG &local :before the announcement");
    QVERIFY(rig.lines(local).isEmpty());
    QVERIFY(rig.windows.findPrivateChat("bob")); // taken as private text, as without 005
    rig.features.applyTokens({"CHANTYPES=#&"});
    rig.line(":bob!b@h PRIVMSG &local :now a channel");
    QCOMPARE(rig.lines(local), QStringList{"<bob> now a channel"});
}

// The ignored nick is matched regardless of case, and the gate's log of questions records the
// lowercased user@host. With protection on, both text and notices from a flooding nick are held
// back.
void TestDispatcher::gate()
{
    DispatcherRig rig;
    ChatWindow *window = rig.channel("#c", {"spammer", "bob"});
    rig.gate.ignoredNicks = {"spammer"};
    rig.line(":SPAMMER!S@H PRIVMSG #c :buy now");
    QVERIFY(rig.lines(window).isEmpty());
    QCOMPARE(rig.gate.asked, QStringList{"ignore spammer s@h"}); // flood protection is off
    rig.gate.protection = true;
    rig.gate.floodingNicks = {"bob"};
    rig.line(":bob!b@h PRIVMSG #c :one more");
    rig.line(":bob!b@h NOTICE #c :and a notice");
    QVERIFY(rig.lines(window).isEmpty());
    QCOMPARE(rig.gate.asked.last(), QStringLiteral("flood #c bob b@h"));
    // Only text passes the gate: an ignored user's part still updates the list.
    rig.line(":spammer!s@h PART #c");
    QVERIFY(!window->nickList()->contains("spammer"));
}

QTEST_MAIN(TestDispatcher)
#include "tst_dispatcher.moc"
