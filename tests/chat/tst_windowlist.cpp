/*
 * Tests WindowList against a FakeWindowHost, which records the commands sent, the status lines
 * shown and the events raised. Each test builds a host, then a WindowList over it, then calls the
 * list's creation, lookup, message and logging methods. It then checks both the windows and what
 * the host recorded. The tests cover group order, lookups that ignore case under each server case
 * mapping, windows that share a name, private message routing, log files, leaving, activity marks
 * and the topic bar. The log tests keep the WindowList inside a block so it is destroyed before
 * the files are read back.
 */
#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "chat/PickerState.h"
#include "chat/WindowList.h"
#include "support/FakeWindowHost.h"
#include "support/TempProgramFolder.h"
#include "support/TranscriptLines.h"

#include <QtTest>

using namespace halyx;
using halyx::test::transcriptLines;
using halyx::test::FakeWindowHost;
using halyx::test::TempProgramFolder;

namespace {

// Collects the caption of every row, from 0 to count() - 1, in display order, so one QCOMPARE can
// check the whole picker list, headers included.
QStringList captions(const WindowList &windows)
{
    QStringList all;
    for (int row = 0; row < windows.count(); ++row)
        all << windows.caption(row);
    return all;
}

} // namespace

class WindowListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Windows are expected to sit under fixed group headers (Settings, Public Chat, Private Chat,
    // DCC Chat, Files), each in the order it was created rather than sorted. So #zeta comes before
    // #alpha, and bob comes before ann.
    void windowsJoinTheirGroupInCreationOrder()
    {
        FakeWindowHost host;
        WindowList windows(host);
        windows.createPrivateChat(QStringLiteral("bob"), QStringLiteral("b@host"));
        windows.createChannel(QStringLiteral("#zeta"));
        windows.createDccChat(QStringLiteral("carol"), QStringLiteral("1.2.3.4"));
        windows.createChannel(QStringLiteral("#alpha"));
        windows.createPrivateChat(QStringLiteral("ann"), QString());
        // Tracing the five calls: the channels land under Public Chat, bob and ann under Private
        // Chat, and carol under DCC Chat. Settings and Files appear even though no window of
        // theirs was created.
        QCOMPARE(captions(windows), (QStringList{QStringLiteral("Settings"), QStringLiteral("Public Chat"), QStringLiteral("#zeta"),
                                                 QStringLiteral("#alpha"), QStringLiteral("Private Chat"), QStringLiteral("bob"),
                                                 QStringLiteral("ann"), QStringLiteral("DCC Chat"), QStringLiteral("carol"),
                                                 QStringLiteral("Files")}));
        // "#ZETA" finds "#zeta", so channel lookup ignores case. The checks below pin a new
        // channel's defaults: it has a nick list, its own status is Other, it is marked with
        // activity and its sounds are on.
        ChatWindow *channel = windows.findChannel(QStringLiteral("#ZETA"));
        QVERIFY(channel);
        QVERIFY(channel->nickList());
        QCOMPARE(channel->ownStatus(), OwnStatus::Other);
        QVERIFY(channel->hasActivity());
        QVERIFY(channel->soundsOn());
        // A private chat has no nick list. Each kind has its own lookup: carol exists only as a
        // DCC chat, so findPrivateChat misses her while findDccChat finds her in any case and
        // keeps the address she was given.
        QVERIFY(!windows.findPrivateChat(QStringLiteral("BOB"))->nickList());
        QVERIFY(!windows.findPrivateChat(QStringLiteral("carol")));
        QCOMPARE(windows.findDccChat(QStringLiteral("Carol"))->address(), QStringLiteral("1.2.3.4"));
    }

    void namesDifferingInCaseAreTheSameWindow()
    {
        FakeWindowHost host;
        WindowList windows(host);
        windows.createChannel(QStringLiteral("#Linux"));
        // joinByName trims the blanks and matches "#LINUX" to the existing "#Linux". It reports
        // the name as typed and sends nothing to the server.
        windows.joinByName(QStringLiteral("  #LINUX "));
        QCOMPARE(host.status.last(), QStringLiteral("You are already on #LINUX."));
        QVERIFY(host.sent.isEmpty());
        // A name with no window sends a JOIN and a "Trying to Join" status line.
        windows.joinByName(QStringLiteral("#qt"));
        QCOMPARE(host.sent, QStringList{QStringLiteral("JOIN #qt")});
        QCOMPARE(host.status.last(), QStringLiteral("Trying to Join #qt."));
        // A name made only of blanks sends nothing, so the sent count stays at 1.
        windows.joinByName(QStringLiteral("   "));
        QCOMPARE(host.sent.size(), 1);
        // Closing also matches regardless of case: "#lInUx" removes the window created as
        // "#Linux".
        windows.closeChannel(QStringLiteral("#lInUx"));
        QVERIFY(!windows.findChannel(QStringLiteral("#linux")));
    }

    void lookupsFollowTheServersCaseMapping_data()
    {
        QTest::addColumn<int>("mapping");
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("found");

        QTest::newRow("rfc1459: brackets") << int(CaseMapping::Rfc1459) << "[Dev]" << "{dev}" << true;
        QTest::newRow("rfc1459: backslash and tilde") << int(CaseMapping::Rfc1459) << "a\\b~" << "A|B^" << true;
        QTest::newRow("strict: brackets") << int(CaseMapping::StrictRfc1459) << "[dev]" << "{DEV}" << true;
        QTest::newRow("strict: tilde stays") << int(CaseMapping::StrictRfc1459) << "a~" << "a^" << false;
        QTest::newRow("ascii: brackets stay") << int(CaseMapping::Ascii) << "[dev]" << "{dev}" << false;
        QTest::newRow("ascii: letters") << int(CaseMapping::Ascii) << "DeV" << "dEv" << true;
        QTest::newRow("letters beyond ASCII") << int(CaseMapping::Ascii) << "\u00c9t\u00e9" << "\u00e9T\u00c9" << true;
        QTest::newRow("different names") << int(CaseMapping::Rfc1459) << "dev" << "devs" << false;
    }
    // All three windows are created under the default mapping before setCaseMapping is called, so
    // these rows also check that existing entries are matched by the new rule.
    void lookupsFollowTheServersCaseMapping()
    {
        QFETCH(int, mapping);
        QFETCH(QString, created);
        QFETCH(QString, asked);
        QFETCH(bool, found);
        FakeWindowHost host;
        WindowList windows(host);
        // Windows made before the server named its mapping are found under it afterwards.
        ChatWindow *channel = windows.createChannel(QLatin1Char('#') + created);
        ChatWindow *chat = windows.createPrivateChat(created, QString());
        ChatWindow *dcc = windows.createDccChat(created, QString());
        windows.setCaseMapping(CaseMapping(mapping));
        // Each lookup must return either the exact window made above or nullptr; a different
        // window with a similar name would fail the comparison.
        QCOMPARE(windows.findChannel(QLatin1Char('#') + asked), found ? channel : nullptr);
        QCOMPARE(windows.findPrivateChat(asked), found ? chat : nullptr);
        QCOMPARE(windows.findDccChat(asked), found ? dcc : nullptr);
        // A channel's members compare the same way.
        channel->nickList()->add(NickGroup::Other, created);
        QCOMPARE(channel->nickList()->contains(asked), found);
        // A channel created after setCaseMapping passes the same mapping to its nick list.
        QCOMPARE(windows.createChannel(QStringLiteral("#late"))->nickList()->caseMapping(), CaseMapping(mapping));
    }

    void closingAWindowLeavesItsNamesakeFindable()
    {
        FakeWindowHost host;
        WindowList windows(host);
        // Creating never looks first, so two windows may share a name; the first one answers.
        ChatWindow *first = windows.createChannel(QStringLiteral("#Same"));
        ChatWindow *second = windows.createChannel(QStringLiteral("#SAME"));
        QCOMPARE(windows.findChannel(QStringLiteral("#same")), first);
        // Closing the first window must not drop the second one, which has the same folded name;
        // lookup then falls through to it.
        windows.closeWindow(first);
        QCOMPARE(windows.findChannel(QStringLiteral("#same")), second);
        windows.closeWindow(second);
        QVERIFY(!windows.findChannel(QStringLiteral("#same")));
        // A thousand channels check that lookup still finds a name given in another case. The
        // label keeps the case used at creation ("#c999", not "#C999").
        for (int n = 0; n < 1000; ++n)
            windows.createChannel(QStringLiteral("#c%1").arg(n));
        QCOMPARE(windows.findChannel(QStringLiteral("#C999"))->label(), QStringLiteral("#c999"));
        // closeAllChats leaves no chat window and no lookup entry behind.
        windows.closeAllChats();
        QVERIFY(!windows.findChannel(QStringLiteral("#c1")));
        QVERIFY(windows.chatWindows().isEmpty());
    }

    void openPrivateChat()
    {
        FakeWindowHost host;
        WindowList windows(host);
        // With this host, "ME" opens no window at all, so the count stays at 0.
        windows.openPrivateChat(QStringLiteral("ME"));
        QCOMPARE(windows.chatWindows().size(), 0);
        windows.openPrivateChat(QStringLiteral("Dave"));
        // The second call differs only in case, so no new window opens. The status line names the
        // chat by its first spelling, "Dave".
        windows.openPrivateChat(QStringLiteral("dave"));
        QCOMPARE(windows.chatWindows().size(), 1);
        QCOMPARE(host.status.last(), QStringLiteral("Already in a Private Chat with Dave"));
    }

    // Each row starts with one private chat, bob at b@host. It lists the chat labels expected
    // afterwards and the last event name; an empty name means no event was raised. With ignoreAll
    // set, new users are dropped, but NickServ still gets through and bob's open chat still
    // receives messages.
    void privateMessages_data()
    {
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("ignoreAll");
        QTest::addColumn<QStringList>("chats");
        QTest::addColumn<QString>("event");

        // "BOB" from a new address matches bob regardless of case, so no chat is added and the
        // event is Inbound Message rather than a chat request.
        QTest::newRow("known nick") << "BOB" << "b@new.host" << false << QStringList{QStringLiteral("bob")} << "Inbound Message";
        QTest::newRow("another nick from a known address opens its own chat")
            << "robert" << "b@host" << false << QStringList{QStringLiteral("bob"), QStringLiteral("robert")}
            << "A User is Requesting a Private Chat";
        QTest::newRow("chanserv from a known address does not rename")
            << "ChanServ" << "b@host" << false << QStringList{QStringLiteral("bob"), QStringLiteral("ChanServ")}
            << "A User is Requesting a Private Chat";
        QTest::newRow("new user opens a chat")
            << "eve" << "e@else" << false << QStringList{QStringLiteral("bob"), QStringLiteral("eve")}
            << "A User is Requesting a Private Chat";
        QTest::newRow("ignore all drops new users") << "eve" << "e@else" << true << QStringList{QStringLiteral("bob")} << "";
        QTest::newRow("ignore all still lets nickserv through")
            << "NickServ" << "services@net" << true << QStringList{QStringLiteral("bob"), QStringLiteral("NickServ")}
            << "A User is Requesting a Private Chat";
        QTest::newRow("ignore all still reaches open chats") << "bob" << "b@host" << true << QStringList{QStringLiteral("bob")}
                                                             << "Inbound Message";
    }
    void privateMessages()
    {
        QFETCH(QString, nick);
        QFETCH(QString, address);
        QFETCH(bool, ignoreAll);
        QFETCH(QStringList, chats);
        QFETCH(QString, event);
        FakeWindowHost host;
        host.ignoreAll = ignoreAll;
        WindowList windows(host);
        windows.createPrivateChat(QStringLiteral("bob"), QStringLiteral("b@host"));
        // The message text is built as "<nick> hi", so each row's nick also appears in the line
        // delivered.
        windows.privateMessageArrived(nick, address, QStringLiteral("<") + nick + QStringLiteral("> hi"));
        QStringList open;
        for (ChatWindow *window : windows.chatWindows())
            open << window->label();
        QCOMPARE(open, chats);
        // The last event's name is compared, or an empty string when no event was raised. When an
        // event is expected, its arguments must be exactly the nick and the address.
        QCOMPARE(host.events.isEmpty() ? QString() : host.events.last().name, event);
        if (!event.isEmpty())
            QCOMPARE(host.events.last().arguments, (QStringList{nick, address}));
    }

    void sharedAddressNeverTakesOverAChat()
    {
        // Two users behind one gateway: the second one's message must not rename the first
        // one's chat, or the user's replies would go to the wrong person.
        FakeWindowHost host;
        WindowList windows(host);
        ChatWindow *chat = windows.createPrivateChat(QStringLiteral("bob"), QStringLiteral("b@host"));
        // The address differs from b@host only in case. The expected result is still a separate
        // chat, with bob's chat keeping its nick and its lookup entry.
        windows.privateMessageArrived(QStringLiteral("robert"), QStringLiteral("B@HOST"), QStringLiteral("<robert> hi"));
        QCOMPARE(chat->nick(), QStringLiteral("bob"));
        QCOMPARE(windows.findPrivateChat(QStringLiteral("bob")), chat);
        ChatWindow *other = windows.findPrivateChat(QStringLiteral("robert"));
        QVERIFY(other && other != chat);
        // None of robert's text may end up in bob's transcript.
        QVERIFY(transcriptLines(chat->transcript()).filter(QStringLiteral("robert")).isEmpty());
    }

    void logsAreAppendedAndStayInTheLogsFolder()
    {
        TempProgramFolder folder;
        folder.folder().createLayout();
        FakeWindowHost host;
        host.autoLog = true;
        host.logs = folder.path() + QStringLiteral("logs/");
        // Prior content in the log file must survive: the file is appended to, not replaced.
        folder.writeFile(QStringLiteral("logs/#linux.txt"), "an earlier session that must stay\n");
        {
            WindowList windows(host);
            ChatWindow *channel = windows.createChannel(QStringLiteral("#linux"));
            QCOMPARE(host.status.last(), QStringLiteral("Now Logging #linux as ") + host.logs + QStringLiteral("#linux.txt"));
            // The line is written with its control characters unchanged; the log keeps them, as
            // checked below.
            windows.addLine(channel, QStringLiteral("<bob> \x02hello\x02"), LineKind::Other);
            windows.closeWindow(channel);
            QCOMPARE(host.status.last(), QStringLiteral("Logging Terminated. (") + host.logs + QStringLiteral("#linux.txt)"));

            // The same chat opened again (a rejoin) adds its session after the first.
            ChatWindow *again = windows.createChannel(QStringLiteral("#linux"));
            windows.addLine(again, QStringLiteral("<bob> back"), LineKind::Other);

            // A nick containing path parts still gets an open log, but its file must sit directly
            // in the logs folder.
            ChatWindow *sneaky = windows.createPrivateChat(QStringLiteral("../../escape"), QString());
            QVERIFY(sneaky->log().isOpen());
            QCOMPARE(QFileInfo(sneaky->log().path()).absolutePath() + QLatin1Char('/'), host.logs);
            // A DCC chat named ".." also gets its log inside the logs folder. That makes three
            // files there: #linux.txt, the escape chat's log and this one's.
            windows.createDccChat(QStringLiteral(".."), QString());
        }
        // The expected layout is the earlier text, then a blank line, then "Session started", the
        // header, a dash rule, the raw line, a dash rule and "Log Terminated". Then come another
        // blank line, "Session started" and the header again, with the rejoin's line at index 12.
        const QStringList lines = QString::fromUtf8(folder.readFile(QStringLiteral("logs/#linux.txt"))).split(QLatin1Char('\n'));
        QCOMPARE(lines.at(0), QStringLiteral("an earlier session that must stay"));
        QCOMPARE(lines.at(1), QString());
        QVERIFY(lines.at(2).startsWith(QStringLiteral("Session started ")));
        QVERIFY(lines.at(3).startsWith(QStringLiteral("Logging Started for Channel #linux at ")));
        QCOMPARE(lines.at(4), QString(55, QLatin1Char('-')));
        QCOMPARE(lines.at(5), QStringLiteral("<bob> \x02hello\x02"));
        QCOMPARE(lines.at(6), QString(55, QLatin1Char('-')));
        QVERIFY(lines.at(7).startsWith(QStringLiteral("Log Terminated. ")));
        QCOMPARE(lines.at(8), QString());
        QVERIFY(lines.at(9).startsWith(QStringLiteral("Session started ")));
        QVERIFY(lines.at(10).startsWith(QStringLiteral("Logging Started for Channel #linux at ")));
        QCOMPARE(lines.at(12), QStringLiteral("<bob> back"));
        // Exactly two sessions were added, one per creation of #linux.
        QCOMPARE(lines.filter(QStringLiteral("Session started ")).size(), 2);
        // Nothing may be written to the program folder itself; all three logs are in logs/.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{});
        QCOMPARE(QDir(folder.path() + QStringLiteral("logs")).entryList(QDir::Files).size(), 3);
    }

    // When the file does not exist yet, it starts directly with the "Logging Started" header, with
    // no blank line and no session marker before it.
    void aNewLogHasNoSessionSeparator()
    {
        TempProgramFolder folder;
        folder.folder().createLayout();
        FakeWindowHost host;
        host.autoLog = true;
        host.logs = folder.path() + QStringLiteral("logs/");
        {
            WindowList windows(host);
            windows.createPrivateChat(QStringLiteral("bob"), QString());
        }
        const QString text = QString::fromUtf8(folder.readFile(QStringLiteral("logs/bob.txt")));
        QVERIFY(text.startsWith(QStringLiteral("Logging Started for Private Chat with bob at ")));
        QVERIFY(!text.contains(QStringLiteral("Session started")));
    }

    // The layout is never created here, so the missing/ folder does not exist. The chat must still
    // open, the failure must be reported in the status line, and later lines must be accepted
    // without a log.
    void logThatCannotBeCreatedIsReported()
    {
        TempProgramFolder folder;
        FakeWindowHost host;
        host.autoLog = true;
        host.logs = folder.path() + QStringLiteral("missing/");
        WindowList windows(host);
        ChatWindow *chat = windows.createPrivateChat(QStringLiteral("bob"), QString());
        QCOMPARE(host.status.last(), QStringLiteral("Can't create a LogFile."));
        QVERIFY(!chat->log().isOpen());
        chat->addLine(QStringLiteral("still works"), LineKind::Server);
    }

    void leavingAChannelSendsTheLeaveMessage()
    {
        FakeWindowHost host;
        // When a leave text is set, it is sent to the channel as a PRIVMSG before the PART, and
        // the window is closed afterwards.
        host.leave = QStringLiteral("\x02" "bye");
        WindowList windows(host);
        ChatWindow *channel = windows.createChannel(QStringLiteral("#qt"));
        windows.leave(channel);
        QCOMPARE(host.sent, (QStringList{QStringLiteral("PRIVMSG #qt :\x02" "bye"), QStringLiteral("PART :#qt")}));
        QCOMPARE(host.status.last(), QStringLiteral("Left #qt."));
        QVERIFY(!windows.findChannel(QStringLiteral("#qt")));

        host.sent.clear();
        // With an empty leave text, only the PART is sent.
        host.leave.clear();
        windows.leave(windows.createChannel(QStringLiteral("#c")));
        QCOMPARE(host.sent, QStringList{QStringLiteral("PART :#c")});
        host.sent.clear();
        // Leaving a private chat sends nothing to the server but still closes the window, so no
        // chat windows remain.
        windows.leave(windows.createPrivateChat(QStringLiteral("bob"), QString()));
        QVERIFY(host.sent.isEmpty());
        QVERIFY(windows.chatWindows().isEmpty());
    }

    void activityIsMarkedWhileNotViewed()
    {
        FakeWindowHost host;
        WindowList windows(host);
        ChatWindow *channel = windows.createChannel(QStringLiteral("#a"));
        const int row = windows.rowOf(channel);
        // Pressing the window's row makes it the viewed window and clears its activity mark. Lines
        // added while it is viewed leave the mark off.
        windows.picker().leftPress(row);
        QVERIFY(channel->isViewing());
        QVERIFY(!channel->hasActivity());
        channel->addLine(QStringLiteral("seen"), LineKind::Other);
        QVERIFY(!channel->hasActivity());
        // Row 0 is the Settings header, so pressing it moves the view away from the channel, and
        // the next line marks activity.
        windows.picker().leftPress(0);
        QVERIFY(!channel->isViewing());
        channel->addLine(QStringLiteral("unseen"), LineKind::Other);
        QVERIFY(channel->hasActivity());
    }

    void topicBarShowsTheTopicWithoutCodes()
    {
        FakeWindowHost host;
        WindowList windows(host);
        ChatWindow *channel = windows.createChannel(QStringLiteral("#a"));
        // With no topic, the bar shows the label, a colon and a blank.
        QCOMPARE(channel->topicBarText(), QStringLiteral("#a: "));
        // topic() keeps the raw text with its control characters. The bar text drops them,
        // together with the digits and comma after \x03, leaving "Welcome to red and under".
        channel->setTopic(QStringLiteral("\x02Welcome\x0F to \x03" "04,12red\x03 and \x1Funder\x16"));
        QCOMPARE(channel->topic(), QStringLiteral("\x02Welcome\x0F to \x03" "04,12red\x03 and \x1Funder\x16"));
        QCOMPARE(channel->topicBarText(), QStringLiteral("#a: Welcome to red and under"));
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because this Q_OBJECT class is declared
// in the .cpp file.
QTEST_MAIN(WindowListTest)
#include "tst_windowlist.moc"
