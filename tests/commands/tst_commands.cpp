/*
 * Checks how the command interpreter turns what a user types into protocol lines, requests to its
 * host and lines shown in a chat. Each test builds a Chats bundle: a recording FakeCommandHost, an
 * interpreter bound to it, a channel #qt and a private chat with bob, all over the real WindowList
 * on a fake window host. The host's sent and status lists are the window host's own lists, so
 * lines from the window layer and from the commands themselves land together in one order. Tests
 * submit text to a chat and then compare the recorded lists or rebuild the chat's last transcript
 * line. The last tests also call MessageSplitter directly to check how long text is cut to fit a
 * protocol line.
 */
#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "commands/CommandHost.h"
#include "commands/CommandInterpreter.h"
#include "commands/MessageSplitter.h"
#include "support/FakeWindowHost.h"
#include "support/TempProgramFolder.h"

#include <QtTest>

using namespace halyx;
using halyx::test::FakeWindowHost;
using halyx::test::TempProgramFolder;

namespace {

// The CTCP delimiter byte. Expected /me, /ctcp and /sound lines carry it at both ends of the
// message text.
const QString C1 = QStringLiteral("\x01");

// Records what commands send and ask; the window layer is the real one over a fake host.
class FakeCommandHost : public CommandHost
{
public:
    // Declared before windowList, so it is fully built when windowList takes a reference to it
    // during member initialisation.
    FakeWindowHost windowHost;
    WindowList windowList{windowHost};
    // What the window layer sends and says lands in the same lists as the commands' own.
    QStringList &sent = windowHost.sent;
    QStringList &status = windowHost.status;
    // Requests made through the ask*, offer* and playSound methods, each recorded as a short
    // lowercase tag followed by its argument.
    QStringList asked;
    QStringList events;
    QStringList aliasList;
    QStringList opened;
    QStringList nickRequests;
    QStringList quits;
    // Answer that requestsGoPrivately returns. requestsCanGoPrivately sets it to make "!nick"
    // requests go to the nickname instead of the channel.
    bool privately = false;
    // When set, askAddress refuses and records nothing. dnsWhileALookUpRunsIsIgnored uses this to
    // show that a refused /dns also shows nothing.
    bool lookUpRunning = false;

    // Always reports success, so these tests never see what the interpreter does when a line fails
    // to send.
    bool sendLine(const QString &line) override
    {
        sent << line;
        return true;
    }
    void statusOutput(const QString &text) override { status << text; }
    void clearStatus() override { status << QStringLiteral("<cleared>"); }
    void raiseEvent(ChatWindow *, const QString &name, const QStringList &) override { events << name; }
    WindowList &windows() override { return windowList; }
    QString ownNickname() const override { return QStringLiteral("Me"); }
    void requestNickname(const QString &nick) override { nickRequests << nick; }
    void quitServer(const QString &message) override { quits << message; }
    QStringList aliases() const override { return aliasList; }
    void addAlias(const QString &line) override { aliasList << line; }
    bool requestsGoPrivately() const override { return privately; }
    void askWhois(ChatWindow *, const QString &nick) override { asked << QStringLiteral("whois ") + nick; }
    void askVersion(ChatWindow *, const QString &nick) override { asked << QStringLiteral("version ") + nick; }
    void askTime(ChatWindow *, const QString &nick) override { asked << QStringLiteral("time ") + nick; }
    void askPing(ChatWindow *, const QString &nick) override { asked << QStringLiteral("ping ") + nick; }
    void askNames(ChatWindow *, const QString &channel) override { asked << QStringLiteral("names ") + channel; }
    bool askAddress(ChatWindow *, const QString &nick) override
    {
        if (lookUpRunning)
            return false;
        asked << QStringLiteral("dns ") + nick;
        return true;
    }
    // Each path is recorded. Any path containing "missing" reports failure, which the /run row in
    // shownLines relies on to get the "Can't find" line.
    bool openFile(const QString &path) override
    {
        opened << path;
        return !path.contains(QStringLiteral("missing"));
    }
    void offerDccChat(const QString &nick) override { asked << QStringLiteral("dcc chat ") + nick; }
    void offerDccFile(const QString &nick, const QString &path) override { asked << QStringLiteral("dcc send ") + nick + u'|' + path; }
    void playSound(const QString &name) override { asked << QStringLiteral("play ") + name; }
    // DCC text is tagged with a "DCC " prefix, so it can be told apart from server lines in the
    // same list.
    bool sendOverDcc(ChatWindow *, const QString &text) override
    {
        sent << QStringLiteral("DCC ") + text;
        return true;
    }
};

// The members are built in declaration order. The host comes first, then the interpreter bound to
// it, then the two chats created through the host's window list.
struct Chats
{
    FakeCommandHost host;
    CommandInterpreter interpreter{host};
    ChatWindow *channel = host.windowList.createChannel(QStringLiteral("#qt"));
    ChatWindow *privateChat = host.windowList.createPrivateChat(QStringLiteral("bob"), QStringLiteral("b@h"));

    // Any kind other than "channel" selects the private chat with bob.
    ChatWindow *chat(const QString &kind) { return kind == QLatin1String("channel") ? channel : privateChat; }
    // Returns an empty string for an empty transcript. Otherwise it rejoins the words of the last
    // logical line, however many display rows it wraps over.
    QString lastShown(ChatWindow *window)
    {
        const Transcript &transcript = window->transcript();
        if (transcript.lineCount() == 0)
            return {};
        // Rebuild the last line from its words.
        QString text;
        // Rows flagged as wrapped continue the line above them. Walking back from the last row
        // finds the row where the last line starts. For example, if rows 8 and 9 are wrapped and
        // row 7 is not, text is gathered from row 7 through row 9. The row > 0 bound stops the
        // walk at the first row.
        const qsizetype lastRow = transcript.rowCount() - 1;
        qsizetype row = lastRow;
        while (row > 0 && transcript.row(row).wrapped)
            --row;
        // Word texts are concatenated without adding anything, so any blanks must be part of the
        // words themselves.
        for (qsizetype r = row; r <= lastRow; ++r)
            for (qsizetype w = transcript.row(r).firstWord; w < transcript.row(r).endWord; ++w)
                text += transcript.word(w).text();
        return text;
    }
};

} // namespace

class CommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the kind of chat, the typed text, the server lines expected in order, and the
    // host requests expected in order. An empty list means nothing at all may be recorded.
    void commands_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("asked");

        const auto none = QStringList{};
        QTest::newRow("plain text in a channel") << "channel" << "hello there" << QStringList{QStringLiteral("PRIVMSG #qt :hello there")} << none;
        QTest::newRow("plain text privately") << "private" << "hi" << QStringList{QStringLiteral("PRIVMSG bob :hi")} << none;
        QTest::newRow("two pasted lines") << "channel" << "one\r\ntwo"
                                          << QStringList{QStringLiteral("PRIVMSG #qt :one"), QStringLiteral("PRIVMSG #qt :two")} << none;
        // Per the row name, this byte stands for a colour typed with Ctrl+K. The row expects it to
        // reach the server as \x03 followed by the colour digits.
        QTest::newRow("colour typed with Ctrl+K") << "channel" << "\u0084" "4red"
                                                  << QStringList{QStringLiteral("PRIVMSG #qt :\x03" "4red")} << none;
        QTest::newRow("/me") << "channel" << "/me waves" << QStringList{QStringLiteral("PRIVMSG #qt :") + C1 + QStringLiteral("ACTION waves") + C1} << none;
        QTest::newRow("capitals") << "channel" << "/ME waves" << QStringList{QStringLiteral("PRIVMSG #qt :") + C1 + QStringLiteral("ACTION waves") + C1} << none;
        QTest::newRow("/message is /me") << "channel" << "/message hi" << QStringList{QStringLiteral("PRIVMSG #qt :") + C1 + QStringLiteral("ACTION sage hi") + C1} << none;
        QTest::newRow("/msg") << "channel" << "/msg carol psst" << QStringList{QStringLiteral("PRIVMSG carol :psst")} << none;
        // A /notice typed in a private chat goes to the target it names, not to the chat's
        // partner.
        QTest::newRow("/notice") << "private" << "/notice #qt note" << QStringList{QStringLiteral("NOTICE #qt :note")} << none;
        QTest::newRow("/ctcp") << "channel" << "/ctcp carol FINGER" << QStringList{QStringLiteral("PRIVMSG carol :") + C1 + QStringLiteral("FINGER") + C1} << none;
        QTest::newRow("/kick in a channel") << "channel" << "/kick carol go away" << QStringList{QStringLiteral("KICK #qt carol :go away")} << none;
        // In a private chat /kick sends nothing. The aliases test shows it falls through to an
        // alias of the same name.
        QTest::newRow("/kick privately is no kick") << "private" << "/kick carol go" << none << none;
        QTest::newRow("/topic") << "channel" << "/topic New topic" << QStringList{QStringLiteral("TOPIC #qt :New topic")} << none;
        QTest::newRow("/topic alone asks") << "channel" << "/topic" << QStringList{QStringLiteral("TOPIC #qt")} << none;
        QTest::newRow("/topic with blanks asks") << "channel" << "/topic   " << QStringList{QStringLiteral("TOPIC #qt")} << none;
        // A channel named after /topic is matched to the open #qt regardless of case. The line
        // uses the window's own spelling.
        QTest::newRow("/topic #chan asks") << "channel" << "/topic #QT" << QStringList{QStringLiteral("TOPIC #qt")} << none;
        QTest::newRow("/topic #chan text") << "channel" << "/topic #qt New topic"
                                           << QStringList{QStringLiteral("TOPIC #qt :New topic")} << none;
        // A first word that names no open channel is kept as part of the topic text.
        QTest::newRow("/topic with a word that is no channel") << "channel" << "/topic #nowhere is here"
                                                               << QStringList{QStringLiteral("TOPIC #qt :#nowhere is here")} << none;
        QTest::newRow("/j") << "channel" << "/j #new" << QStringList{QStringLiteral("JOIN #new")} << none;
        QTest::newRow("/jump is no /j") << "channel" << "/jump #new" << none << none;
        QTest::newRow("/part") << "channel" << "/part" << QStringList{QStringLiteral("PART :#qt")} << none;
        // /part with a channel name works from any chat, including a private one.
        QTest::newRow("/part a channel by name") << "private" << "/part #QT" << QStringList{QStringLiteral("PART :#qt")} << none;
        QTest::newRow("/close a channel") << "channel" << "/close" << QStringList{QStringLiteral("PART :#qt")} << none;
        QTest::newRow("/query with text") << "channel" << "/query dave hi there"
                                          << QStringList{QStringLiteral("PRIVMSG dave :hi there")} << none;
        QTest::newRow("/query alone") << "channel" << "/query dave" << none << none;
        QTest::newRow("/mode") << "channel" << "/mode #qt +o carol" << QStringList{QStringLiteral("MODE #qt +o carol")} << none;
        QTest::newRow("/mode without argument") << "channel" << "/mode #qt +m" << QStringList{QStringLiteral("MODE #qt +m")} << none;
        QTest::newRow("/invite") << "channel" << "/invite carol #qt" << QStringList{QStringLiteral("INVITE carol #qt")} << none;
        QTest::newRow("/join") << "channel" << "/join #new" << QStringList{QStringLiteral("JOIN #new")} << none;
        QTest::newRow("/joined joins what follows") << "channel" << "/joinx" << QStringList{} << none;
        QTest::newRow("/raw") << "channel" << "/raw PRIVMSG x :y" << QStringList{QStringLiteral("PRIVMSG x :y")} << none;
        // Blanks around the nickname are dropped before the request reaches the host.
        QTest::newRow("/whois") << "channel" << "/whois  carol " << none << QStringList{QStringLiteral("whois carol")};
        QTest::newRow("/version") << "channel" << "/version carol" << none << QStringList{QStringLiteral("version carol")};
        QTest::newRow("/ping") << "channel" << "/ping carol" << none << QStringList{QStringLiteral("ping carol")};
        QTest::newRow("/time") << "channel" << "/time carol" << none << QStringList{QStringLiteral("time carol")};
        QTest::newRow("/dns") << "channel" << "/dns carol" << none << QStringList{QStringLiteral("dns carol")};
        QTest::newRow("/names elsewhere") << "channel" << "/names #other" << none << QStringList{QStringLiteral("names #other")};
        // Asking for the names of a channel that is already open sends and asks nothing.
        // shownLines checks the notice shown instead.
        QTest::newRow("/names of an open channel") << "private" << "/names #QT" << none << none;
        // /sound both sends the CTCP line and plays the file locally.
        QTest::newRow("/sound") << "channel" << "/sound ding.wav" << QStringList{QStringLiteral("PRIVMSG #qt :") + C1 + QStringLiteral("SOUND ding.wav") + C1} << QStringList{QStringLiteral("play ding.wav")};
        QTest::newRow("/dcc chat") << "channel" << "/dcc chat  carol " << none << QStringList{QStringLiteral("dcc chat carol")};
        // For /dcc send, everything after the nickname is one path, inner blanks included.
        QTest::newRow("/dcc send with blanks in the path") << "channel" << "/dcc send carol /tmp/my file.txt" << none
                                                           << QStringList{QStringLiteral("dcc send carol|/tmp/my file.txt")};
        QTest::newRow("unknown command") << "channel" << "/frobnicate x" << none << none;
        // The member was added as "Carol" in commands(), so lowercase "!carol" still counts as a
        // member. In a channel it goes to the channel as plain text.
        QTest::newRow("request to a member") << "channel" << "!carol song.mp3" << QStringList{QStringLiteral("PRIVMSG #qt :!carol song.mp3")} << none;
        QTest::newRow("request to a stranger is plain text") << "channel" << "!zed song" << QStringList{QStringLiteral("PRIVMSG #qt :!zed song")} << none;
        // In a private chat the request goes to the nickname it names, zed, not to bob. The extra
        // blanks are collapsed and trimmed.
        QTest::newRow("request privately") << "private" << "!zed  song " << QStringList{QStringLiteral("PRIVMSG zed :!zed song")} << none;
    }
    void commands()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, asked);
        Chats chats;
        // Added with a capital letter, so the rows test case-insensitive member matching.
        chats.channel->nickList()->add(NickGroup::Other, QStringLiteral("Carol"));
        chats.interpreter.submit(chats.chat(kind), typed);
        QCOMPARE(chats.host.sent, sent);
        QCOMPARE(chats.host.asked, asked);
    }

    // Each row gives typed text and the line expected last in #qt's transcript. The fixture adds
    // carol as a member and gives the channel a topic.
    void shownLines_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "hello" << "<Me> hello";
        QTest::newRow("action") << "/me waves" << "* Me waves";
        QTest::newRow("msg") << "/msg carol psst" << "-- Message to carol: psst";
        QTest::newRow("raw") << "/raw PING x" << "-- RAW SERVER COMMAND: PING x";
        QTest::newRow("mode") << "/mode #qt +k key" << "-- MODE: #qt +k key";
        QTest::newRow("request") << "!carol a b" << "- Requesting a b from carol.";
        QTest::newRow("help ends") << "/help" << "----- End -----";
        QTest::newRow("names open") << "/names #qt" << "*** You are already on #qt";
        // The fake host's openFile fails for this path because it contains "missing".
        QTest::newRow("run") << "/run /nowhere/missing.txt" << "-- Can't find /nowhere/missing.txt";
        QTest::newRow("showtopic") << "/showtopic" << "TOPIC: the topic";
        QTest::newRow("dcc chat") << "/dcc chat carol" << "-- Requesting DCC Chat with carol...";
        QTest::newRow("dcc send") << "/dcc send carol /tmp/a.txt" << "-- Sending /tmp/a.txt to carol";
        QTest::newRow("unknown command") << "/frobnicate x" << "-- Unknown command: /frobnicate (type /help for the list of commands)";
        QTest::newRow("/jump is unknown") << "/jump" << "-- Unknown command: /jump (type /help for the list of commands)";
    }
    void shownLines()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Chats chats;
        chats.channel->nickList()->add(NickGroup::Other, QStringLiteral("carol"));
        chats.channel->setTopic(QStringLiteral("the topic"));
        chats.interpreter.submit(chats.channel, typed);
        QCOMPARE(chats.lastShown(chats.channel), shown);
    }

    // A 424-character name makes the request too long for one line. It is shown, not sent, and a
    // short request right after still goes out, so the refusal leaves no state behind.
    void aRequestTooLongForOneLineIsNotSent()
    {
        // Cut by a server on its way, the request would ask the partner for another name.
        Chats chats;
        const QString name = QString(420, u'w') + QStringLiteral(".wav");
        chats.interpreter.submit(chats.privateChat, QStringLiteral("!bob ") + name);
        QVERIFY(chats.host.sent.isEmpty());
        QCOMPARE(chats.lastShown(chats.privateChat), QStringLiteral("- This request is too long to send in one line: ") + name);
        chats.interpreter.submit(chats.privateChat, QStringLiteral("!bob tune.wav"));
        QCOMPARE(chats.host.sent, QStringList{QStringLiteral("PRIVMSG bob :!bob tune.wav")});
    }

    void quitTakesItsMessage()
    {
        Chats chats;
        chats.interpreter.submit(chats.channel, QStringLiteral("/quit"));
        chats.interpreter.submit(chats.channel, QStringLiteral("/QUIT  gone \u0081fishing "));
        QCOMPARE(chats.host.quits, (QStringList{QString(), QStringLiteral("gone \x02" "fishing")}));
        // A word that merely begins with "/quit" is not a quit.
        chats.interpreter.submit(chats.channel, QStringLiteral("/quite"));
        QCOMPARE(chats.host.quits.size(), 2);
    }

    // The chat opened by "/query Dave" is found under "dave", so lookup ignores case. The chat
    // becomes the one being viewed and shows the sent text as the user's own line.
    void queryOpensAndShowsThePrivateChat()
    {
        Chats chats;
        chats.interpreter.submit(chats.channel, QStringLiteral("/query Dave how are you"));
        ChatWindow *dave = chats.host.windowList.findPrivateChat(QStringLiteral("dave"));
        QVERIFY(dave);
        QVERIFY(dave->isViewing());
        QCOMPARE(chats.lastShown(dave), QStringLiteral("<Me> how are you"));
        // An open chat is reused, not opened twice.
        chats.interpreter.submit(chats.channel, QStringLiteral("/query dave again"));
        // Three windows means #qt, bob and dave, so no second dave chat was opened. The sent line
        // still uses "Dave", the spelling of the already open chat.
        QCOMPARE(chats.host.windowList.chatWindows().size(), 3);
        QCOMPARE(chats.host.sent.last(), QStringLiteral("PRIVMSG Dave :again"));
        chats.interpreter.submit(chats.channel, QStringLiteral("/query"));
        QCOMPARE(chats.lastShown(chats.channel), QStringLiteral("-- Usage: /query nick message"));
    }

    // With no chat window at all, the unknown-command notice goes to the status list.
    void unknownCommandWithoutAChatGoesToTheStatusList()
    {
        Chats chats;
        chats.interpreter.interpret(nullptr, ChatKind::Channel, QString(), QStringLiteral("/nosuch"));
        QCOMPARE(chats.host.status.last(), QStringLiteral("-- Unknown command: /nosuch (type /help for the list of commands)"));
    }

    // Each entry in the help text starts with two blanks. "/j " keeps its trailing blank so that
    // "/join" alone cannot satisfy it.
    void helpListsTheAddedCommands()
    {
        const QStringList help = CommandInterpreter::helpText();
        for (const char *word : {"/part", "/close", "/j ", "/query", "/quit", "Tab"})
            QVERIFY2(std::any_of(help.cbegin(), help.cend(),
                                 [word](const QString &line) { return line.startsWith(QStringLiteral("  ") + QLatin1String(word)); }),
                     word);
        QCOMPARE(help.first(), QStringLiteral("----- Command Reference -----"));
        QCOMPARE(help.last(), QStringLiteral("----- End -----"));
    }

    // Rows with wrapped set to true put a CTCP delimiter at the end of every piece. /notice and
    // /msg pieces carry no closing delimiter.
    void longActionsAndCtcpsAreSplitIntoWholeMessages_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("head");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("/me") << "/me " << "PRIVMSG #qt :\x01" "ACTION " << true;
        QTest::newRow("/action") << "/action " << "PRIVMSG #qt :\x01" "ACTION " << true;
        QTest::newRow("/ctcp") << "/ctcp carol " << "PRIVMSG carol :\x01" << true;
        QTest::newRow("/notice") << "/notice carol " << "NOTICE carol :" << false;
        QTest::newRow("/msg") << "/msg carol " << "PRIVMSG carol :" << false;
    }
    void longActionsAndCtcpsAreSplitIntoWholeMessages()
    {
        QFETCH(QString, command);
        QFETCH(QString, head);
        QFETCH(bool, wrapped);
        QString text;
        // The loop stops once the text reaches 649 characters. Each "é" takes two bytes in UTF-8,
        // so the text is larger in bytes than in characters and must be split.
        for (int n = 0; text.size() < 649; ++n)
            text += QStringLiteral("w\u00e9rd%1 ").arg(n);
        text = text.trimmed();
        Chats chats;
        chats.interpreter.submit(chats.channel, command + text);
        QVERIFY(chats.host.sent.size() >= 2);
        QStringList pieces;
        for (const QString &line : chats.host.sent) {
            QVERIFY2(line.startsWith(head), qPrintable(line));
            // What others receive, with the server's prefix, still fits one protocol line.
            QVERIFY(line.toUtf8().size() + MessageSplitter::relayPrefixReserve <= 510);
            QString piece = line.mid(head.size());
            if (wrapped) {
                QVERIFY2(piece.endsWith(C1), qPrintable(line));
                piece.chop(1);
            }
            pieces << piece;
        }
        // Rejoining the pieces with single blanks restores the text, so cuts fall only at blanks
        // and no word is lost or split.
        QCOMPARE(pieces.join(QLatin1Char(' ')), text);
    }

    void requestsCanGoPrivately()
    {
        Chats chats;
        chats.host.privately = true;
        chats.channel->nickList()->add(NickGroup::Other, QStringLiteral("carol"));
        chats.interpreter.submit(chats.channel, QStringLiteral("!carol song"));
        QCOMPARE(chats.host.sent, QStringList{QStringLiteral("PRIVMSG carol :!carol song")});
        // A private request also skips the host event raised for a message sent to the channel.
        QVERIFY(!chats.host.events.contains(QStringLiteral("You Sending Message")));
    }

    void emptyOrBlankTextDoesNothing()
    {
        Chats chats;
        // Blanks alone send nothing and raise no event.
        chats.interpreter.submit(chats.channel, QStringLiteral("   "));
        QVERIFY(chats.host.sent.isEmpty());
        QVERIFY(chats.host.events.isEmpty());
    }

    void opMessagesNeedOperatorStatus()
    {
        Chats chats;
        NickList &members = *chats.channel->nickList();
        // "me" differs from the own nickname "Me" only in case. The expected lines show it is left
        // out, and so is voiced vic.
        members.add(NickGroup::Operator, QStringLiteral("me"));
        members.add(NickGroup::Operator, QStringLiteral("opal"));
        members.add(NickGroup::Operator, QStringLiteral("oscar"));
        members.add(NickGroup::Voiced, QStringLiteral("vic"));
        // As voiced, /omsg sends nothing. As operator, it messages the other operators one by one,
        // in the order they were added.
        chats.channel->setOwnStatus(OwnStatus::Voiced);
        chats.interpreter.submit(chats.channel, QStringLiteral("/omsg secret"));
        QVERIFY(chats.host.sent.isEmpty());
        chats.channel->setOwnStatus(OwnStatus::Operator);
        chats.interpreter.submit(chats.channel, QStringLiteral("/omsg secret"));
        QCOMPARE(chats.host.sent, (QStringList{QStringLiteral("PRIVMSG opal :secret"), QStringLiteral("PRIVMSG oscar :secret")}));
    }

    void leaveAndNickAndClear()
    {
        Chats chats;
        // The new nickname is requested without the blanks around it.
        chats.interpreter.submit(chats.channel, QStringLiteral("/nick  Newbie "));
        QCOMPARE(chats.host.nickRequests, QStringList{QStringLiteral("Newbie")});
        chats.interpreter.submit(chats.channel, QStringLiteral("hello"));
        chats.interpreter.submit(chats.channel, QStringLiteral("/clear"));
        QCOMPARE(chats.channel->transcript().lineCount(), 0);
        // /leave parts the channel, raises the leaving event and closes the window. In a private
        // chat it closes the chat without any PART.
        chats.interpreter.submit(chats.channel, QStringLiteral("/leave"));
        QCOMPARE(chats.host.sent.last(), QStringLiteral("PART :#qt"));
        QVERIFY(chats.host.events.contains(QStringLiteral("you leaving channel")));
        QVERIFY(!chats.host.windowList.findChannel(QStringLiteral("#qt")));
        chats.interpreter.submit(chats.privateChat, QStringLiteral("/leave"));
        QVERIFY(!chats.host.windowList.findPrivateChat(QStringLiteral("bob")));
    }

    void dnsWhileALookUpRunsIsIgnored()
    {
        Chats chats;
        chats.host.lookUpRunning = true;
        // A refused lookup adds no line to the transcript.
        chats.interpreter.submit(chats.channel, QStringLiteral("/dns carol"));
        QVERIFY(chats.host.asked.isEmpty());
        QCOMPARE(chats.channel->transcript().lineCount(), 0);
    }

    void aliases()
    {
        Chats chats;
        // A line whose name is not a command, followed by a command, defines an alias. It is
        // stored whole and confirmed in the chat.
        chats.interpreter.submit(chats.channel, QStringLiteral("/greet /msg $1 hello $2"));
        QCOMPARE(chats.host.aliasList, QStringList{QStringLiteral("/greet /msg $1 hello $2")});
        QCOMPARE(chats.lastShown(chats.channel), QStringLiteral("-- ALIAS ADDED: /greet /msg $1 hello $2"));
        // The alias name matches regardless of case. $1 and $2 take the first two words, and the
        // words beyond them are dropped.
        chats.interpreter.submit(chats.channel, QStringLiteral("/GREET carol friend extra words"));
        QCOMPARE(chats.host.sent, QStringList{QStringLiteral("PRIVMSG carol :hello friend")});

        // A marker that arrives inside a parameter is not expanded again.
        chats.host.sent.clear();
        // Here $1 is "$2" and $2 is "$1". They appear literally in the result because substitution
        // runs only once.
        chats.interpreter.submit(chats.channel, QStringLiteral("/greet $2 $1"));
        QCOMPARE(chats.host.sent, QStringList{QStringLiteral("PRIVMSG $2 :hello $1")});

        // "/kick" in a private chat falls through to an alias of that name.
        chats.host.sent.clear();
        chats.host.aliasList << QStringLiteral("/kick /msg $1 you are kicked");
        chats.interpreter.submit(chats.privateChat, QStringLiteral("/kick zed"));
        QCOMPARE(chats.host.sent, QStringList{QStringLiteral("PRIVMSG zed :you are kicked")});
    }

    void aliasThatCallsItselfStops()
    {
        Chats chats;
        // /loop calls itself directly, while /tick and /tock call each other. Each run stops with
        // one status line and nothing sent.
        chats.host.aliasList << QStringLiteral("/loop /loop $1") << QStringLiteral("/tick /tock x")
                             << QStringLiteral("/tock /tick y");
        chats.interpreter.submit(chats.channel, QStringLiteral("/loop a"));
        QCOMPARE(chats.host.status.size(), 1);
        QVERIFY(chats.host.status.first().contains(QStringLiteral("/loop")));
        chats.interpreter.submit(chats.channel, QStringLiteral("/tick"));
        QCOMPARE(chats.host.status.size(), 2);
        QVERIFY(chats.host.sent.isEmpty());
    }

    void aliasThatGrowsWithoutEndStops()
    {
        // Each level repeats its parameter sixty times: without a bound the fourth level alone
        // would be a line of gigabytes.
        Chats chats;
        // "abcdefgh" grows to 480 characters after one expansion and to 28,800 after two. Only one
        // status line naming /grow may result.
        chats.host.aliasList << QStringLiteral("/grow /grow ") + QStringLiteral("$1").repeated(60);
        chats.interpreter.submit(chats.channel, QStringLiteral("/grow abcdefgh"));
        QCOMPARE(chats.host.status.size(), 1);
        QVERIFY(chats.host.status.first().contains(QStringLiteral("/grow")));
        QVERIFY(chats.host.sent.isEmpty());
    }

    void textFilesStopAtTheSecondEmptyLine()
    {
        TempProgramFolder folder;
        // Lines are sent up to the second empty line. Here A and B go out, the empty lines are not
        // sent, and C is never reached.
        folder.writeFile(QStringLiteral("talk.txt"), "A\n\nB\n\nC\n");
        Chats chats;
        chats.interpreter.submit(chats.channel, QStringLiteral("/text ") + folder.path() + QStringLiteral("talk.txt"));
        QCOMPARE(chats.host.sent, (QStringList{QStringLiteral("PRIVMSG #qt :A"), QStringLiteral("PRIVMSG #qt :B")}));
        chats.host.sent.clear();
        // A file that does not exist sends nothing.
        chats.interpreter.submit(chats.channel, QStringLiteral("/text ") + folder.path() + QStringLiteral("none.txt"));
        QVERIFY(chats.host.sent.isEmpty());
    }

    void textFilesThatNeverEndAreNotRead()
    {
        // A device would be read forever; a huge file is sent up to a bound, in whole lines.
        Chats chats;
        chats.interpreter.submit(chats.channel, QStringLiteral("/text /dev/zero"));
        QVERIFY(chats.host.sent.isEmpty());

        TempProgramFolder folder;
        // Each line is 100 bytes with its newline, so the file holds 500,000 bytes. The
        // 262,144-byte bound gives 262,144 / 100 = 2621 whole lines sent, the last one complete.
        const QByteArray line = QByteArray(99, 'x') + '\n';
        folder.writeFile(QStringLiteral("huge.txt"), line.repeated(5000));
        chats.interpreter.submit(chats.channel, QStringLiteral("/text ") + folder.path() + QStringLiteral("huge.txt"));
        QCOMPARE(chats.host.sent.size(), 256 * 1024 / line.size());
        QCOMPARE(chats.host.sent.last(), QStringLiteral("PRIVMSG #qt :") + QString(99, u'x'));
        const QString shown = chats.lastShown(chats.channel);
        QVERIFY2(shown.startsWith(QStringLiteral("Only the first 256 KB of ")), qPrintable(shown));
    }

    void longMessagesAreSplit()
    {
        QString text;
        for (int n = 0; text.size() < 1200; ++n)
            text += QStringLiteral("word%1 ").arg(n);
        text = text.trimmed();
        // The budget is in UTF-8 bytes and is worked out for a PRIVMSG to #qt. Every piece must
        // fit within it.
        const int budget = MessageSplitter::budgetFor(QStringLiteral("PRIVMSG"), QStringLiteral("#qt"));
        const QStringList pieces = MessageSplitter::split(text, budget);
        QVERIFY(pieces.size() >= 3);
        QCOMPARE(pieces.join(QLatin1Char(' ')), text);
        for (const QString &piece : pieces) {
            QVERIFY(piece.toUtf8().size() <= budget);
            QVERIFY(!piece.startsWith(QLatin1Char(' ')));
            // No piece ends in the middle of a word such as "word12", and no piece starts with the
            // blank it was cut at.
            QVERIFY(!piece.endsWith(QStringLiteral("wor")));
        }

        // No blank near the cut: the piece ends on a character boundary, never inside a sequence.
        const QString wide = QString(300, QChar(0x00E9)) + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(100);
        const QStringList cut = MessageSplitter::split(wide, 101);
        // Nothing is dropped at a cut without a blank, so the pieces are rejoined with no
        // separator.
        QCOMPARE(cut.join(QString()), wide);
        for (const QString &piece : cut) {
            QVERIFY(piece.toUtf8().size() <= 101);
            // A piece never ends on the first half of a surrogate pair, and each piece converts to
            // UTF-8 and back unchanged.
            QVERIFY(!piece.back().isHighSurrogate());
            QCOMPARE(QString::fromUtf8(piece.toUtf8()), piece);
        }

        Chats chats;
        chats.interpreter.submit(chats.channel, text);
        QVERIFY(chats.host.sent.size() >= 3);
        // The text is sent as several lines but shown as one line holding the whole text.
        QCOMPARE(chats.lastShown(chats.channel), QStringLiteral("<Me> ") + text);
    }
};

QTEST_MAIN(CommandsTest)
#include "tst_commands.moc"
