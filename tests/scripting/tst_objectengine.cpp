// The object engine: which events each object answers, what it sends and notes, and the rules
// it matches with (placeholders, address masks).
#include "base/Events.h"
#include "base/EventNames.h"
#include "chat/ChatWindow.h"
#include "irc/Inquiries.h"
#include "irc/InquiryAsker.h"
#include "scripting/FileOffers.h"
#include "scripting/ObjectEngine.h"
#include "scripting/ObjectRules.h"
#include "scripting/ScriptLibrary.h"
#include "irc/InboundChecks.h"
#include "base/Clock.h"
#include "support/FakeWindowHost.h"
#include "support/TempProgramFolder.h"
#include "support/TranscriptLines.h"
#include "themes/Theme.h"

#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {
// The delimiter that wraps the ACTION lines in the expected output below.
const QString C1 = QStringLiteral("\x01");

// Answers the engine's ignore question from a set of nicknames and records what was asked.
struct RecordingGate : InboundChecks
{
    // Nicknames for which isIgnored answers true, compared exactly as stored.
    QSet<QString> ignoredNicks;
    // mutable so the const isIgnored can record each call as "ignore nick userHost".
    mutable QStringList asked;
    bool isIgnored(const QString &nick, const QString &userHost) const override
    {
        asked << QStringLiteral("ignore %1 %2").arg(nick, userHost);
        return ignoredNicks.contains(nick);
    }
    // Every message passes the flood check and flood protection reports itself off, so only
    // isIgnored can drop an event here.
    bool passesFloodCheck(const QString &, const QString &, const QString &) override { return true; }
    bool floodProtectionOn() const override { return false; }
};

struct RecordingOffers : FileOffers
{
    // Each offer as "nick path"; offerFile always reports success.
    QStringList offers;
    bool offerFile(const QString &nick, const QString &path) override
    {
        offers << nick + QLatin1Char(' ') + path;
        return true;
    }
};
} // namespace

// Qt Test calls init before each test slot, so every test starts with a new folder, library,
// engine and channel window.
class ObjectEngineTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> temp;
    std::unique_ptr<Events> events;
    // Stands in for the program's windows; nickname is the user's own nick, and sent collects each
    // line the engine asks to send.
    std::unique_ptr<FakeWindowHost> host;
    std::unique_ptr<ScriptLibrary> library;
    std::unique_ptr<Inquiries> inquiries;
    std::unique_ptr<InquiryAsker> asker;
    std::unique_ptr<RecordingGate> gate;
    // Built from references to the members declared before it; unique_ptr members are destroyed in
    // reverse declaration order, so the engine goes before the objects it refers to.
    std::unique_ptr<ObjectEngine> engine;
    std::unique_ptr<ChatWindow> channel;
    // Held by value across tests and passed to the engine by address, so init clears it each time.
    RecordingOffers offers;
    ManualClock clock{QDateTime(QDate(2024, 1, 1), QTime(12, 0))};

    // One enabled object of the given file body, the only one of the script.
    void useObjects(const QList<QByteArray> &bodies)
    {
        library->newScript();
        int n = 0;
        for (const QByteArray &body : bodies) {
            const QString name = QStringLiteral("o%1").arg(n++);
            // Each body goes into its own file o0.obj, o1.obj and so on under scripts/objects,
            // with the "[DATA]" header put in front.
            temp->writeFile("scripts/objects/" + name + ".obj", "[DATA]\r\n" + body);
            library->addObject(name);
            // The object just added is the last entry, so its index is the entry count minus one.
            library->setEnabled(library->entries().size() - 1, true);
        }
    }
    // The channel window's lines, where the engine writes its notes.
    QStringList notes() const { return transcriptLines(channel->transcript()); }

private Q_SLOTS:
    void init()
    {
        temp = std::make_unique<TempProgramFolder>();
        // The folder layout has to exist before object files are written into it.
        QVERIFY(temp->folder().createLayout());
        events = std::make_unique<Events>();
        host = std::make_unique<FakeWindowHost>();
        // bob is the user's own nick, which <yournick> and the own-action checks rely on.
        host->nickname = QStringLiteral("bob");
        library = std::make_unique<ScriptLibrary>(temp->path());
        inquiries = std::make_unique<Inquiries>(clock);
        asker = std::make_unique<InquiryAsker>(*inquiries, *host);
        gate = std::make_unique<RecordingGate>();
        // The file offerer is passed as a pointer, so an engine can also be built with none (see
        // autoSend and nestingIsBounded).
        engine = std::make_unique<ObjectEngine>(ObjectEngine::Parts{*events, *host, *library, *asker, *gate, &offers});
        channel = std::make_unique<ChatWindow>(ChatKind::Channel, "#c", QString(), Theme::newTheme());
        // The user is an operator in #c by default; objectsActOrNot sets the status per row.
        channel->setOwnStatus(OwnStatus::Operator);
        offers.offers.clear();
    }

    void substitution_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("expected");
        // <nick>, <yournick> and <channel> become the nick argument, bob and #c.
        QTest::newRow("all three") << "Hi <nick>, I am <yournick>, in <channel>" << "alice" << ObjectRules::noWord
                                   << "Hi alice, I am bob, in #c";
        // When no word is known, the ObjectRules::noWord marker is inserted as it stands.
        QTest::newRow("word of a greet") << "say <word>" << "alice" << ObjectRules::noWord << "say zemptyslotx";
        QTest::newRow("twice each") << "<nick><nick> <channel><channel>" << "a" << "w" << "aa #c#c";
        // Substituted values are not scanned again: a nick of "<channel>" stays literal while the
        // template's own <channel> becomes #c.
        QTest::newRow("value holding a placeholder") << "Hi <nick> in <channel>" << "<channel>" << "w"
                                                     << "Hi <channel> in #c";
        QTest::newRow("word holding a placeholder") << "<word>!" << "a" << "<nick><yournick>" << "<nick><yournick>!";
        // The template characters U+0081 and U+0085 come out as the bytes 0x02 and 0x0F.
        QTest::newRow("format characters") << QString(QChar(0x81)) + "<nick>" + QChar(0x85) << "a" << "w"
                                           << "\x02" "a\x0F";
        // Placeholder names match case-sensitively, and unknown names are left as written.
        QTest::newRow("unknown placeholder kept") << "<Nick> <you>" << "a" << "w" << "<Nick> <you>";
    }
    void substitution()
    {
        QFETCH(QString, templateText);
        QFETCH(QString, nick);
        QFETCH(QString, word);
        QFETCH(QString, expected);
        // After the template come the other user's nick, the own nick, the channel and the matched
        // word.
        QCOMPARE(ObjectRules::substitute(templateText, nick, "bob", "#c", word), expected);
    }

    void maskMatching_data()
    {
        // Each mask in the list is a nick!user@host pattern ended by a comma.
        QTest::addColumn<QString>("masks");
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("userHost");
        QTest::addColumn<bool>("matches");
        QTest::newRow("exact") << "friend!fr@home.example.com," << "friend" << "fr@home.example.com" << true;
        // Nick, user and host are all compared without regard to case.
        QTest::newRow("no case") << "FRIEND!FR@Home.Example.COM," << "friend" << "fr@home.example.com" << true;
        // The host part must match in full; sharing the nick and using a wildcard user does not
        // let another host through.
        QTest::newRow("look-alike host refused") << "friend!*@home.example.com," << "friend" << "x@home.evil.net" << false;
        QTest::newRow("host wildcard") << "*!*@*.example.com," << "anyone" << "u@a.b.example.com" << true;
        // *.example.com requires the host to end in .example.com; example.com.evil only contains
        // that text.
        QTest::newRow("host wildcard, other domain") << "*!*@*.example.com," << "anyone" << "u@example.com.evil" << false;
        QTest::newRow("nick wildcard") << "fr*!fr@h.example.com," << "friendly" << "fr@h.example.com" << true;
        QTest::newRow("user wildcard ?") << "friend!f?@h," << "friend" << "fr@h" << true;
        // ? stands for exactly one character, so f? matches fr but not f.
        QTest::newRow("user wildcard ? too short") << "friend!f?@h," << "friend" << "f@h" << false;
        QTest::newRow("other nick") << "friend!*@*," << "fiend" << "fr@h" << false;
        QTest::newRow("any user anywhere") << "*!*@*," << "x" << "y@nodots" << true;
        QTest::newRow("second item") << "a!*@*,b!*@*," << "b" << "y@h" << true;
        // Only items ended by a comma count, so a final mask with no comma after it matches
        // nothing.
        QTest::newRow("text after the last comma") << "a!*@*" << "a" << "y@h" << false;
        // An item that is only a host pattern, without nick and user parts, matches nothing.
        QTest::newRow("fragment is no mask") << "*.example.com," << "x" << "u@h.example.com" << false;
        QTest::newRow("created value") << "0" << "x" << "u@h" << false;
        // Brackets are taken as literal characters, since IRC nicks may contain them.
        QTest::newRow("irc nick brackets") << "[a]!*@*," << "[a]" << "u@h" << true;
    }
    void maskMatching()
    {
        QFETCH(QString, masks);
        QFETCH(QString, nick);
        QFETCH(QString, userHost);
        QFETCH(bool, matches);
        QCOMPARE(ObjectRules::addressListMatches(masks, nick, userHost), matches);
    }

    void objectsActOrNot_data()
    {
        // Each row is an object file body, the event raised with its arguments, whether the user
        // is an operator in #c, and the exact lines sent.
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("operator_");
        QTest::addColumn<QStringList>("sent");

        // Join arguments are the nick, the user@host and the channel.
        const QStringList join{"alice", "al@home.example.com", "#c"};
        // channel=#C matches #c regardless of case; sendas is appended per row: 0 private message,
        // 1 notice, 2 action to the user, 3 channel message, 4 channel action.
        const QByteArray greet = "type=channelautogreet\r\nchannel=#C\r\nmessage=Hi <nick>\r\nsendto=0\r\nsendas=";
        QTest::newRow("greet, private message") << greet + "0" << EventNames::userJoining << join << false
                                                << QStringList{"PRIVMSG alice :Hi alice"};
        QTest::newRow("greet, notice") << greet + "1" << EventNames::userJoining << join << false
                                       << QStringList{"NOTICE alice :Hi alice"};
        QTest::newRow("greet, action") << greet + "2" << EventNames::userJoining << join << false
                                       << QStringList{"PRIVMSG alice :" + C1 + "ACTION Hi alice" + C1};
        QTest::newRow("greet, channel") << greet + "3" << EventNames::userJoining << join << false
                                        << QStringList{"PRIVMSG #c :Hi alice"};
        QTest::newRow("greet, channel action") << greet + "4" << EventNames::userJoining << join << false
                                               << QStringList{"PRIVMSG #c :" + C1 + "ACTION Hi alice" + C1};
        QTest::newRow("greet, other channel") << greet + "0" << EventNames::userJoining
                                              << QStringList{"alice", "a@h", "#other"} << false << QStringList{};
        // sendto=1 limits greetings to sendnicklist, and an empty list reaches no one.
        QTest::newRow("greet, listed only, empty list")
            << QByteArray("type=channelautogreet\r\nchannel=all\r\nmessage=Hi\r\nsendto=1\r\nsendnicklist=\r\nsendas=0")
            << EventNames::userJoining << join << false << QStringList{};
        // channel=ALL covers every channel, and the listed Alice matches alice regardless of case.
        QTest::newRow("greet, listed only, listed")
            << QByteArray("type=channelautogreet\r\nchannel=ALL\r\nmessage=Hi\r\nsendto=1\r\nsendnicklist=Alice,\r\nsendas=0")
            << EventNames::userJoining << join << false << QStringList{"PRIVMSG alice :Hi"};
        // An empty channel value matches no channel at all.
        QTest::newRow("greet, no channel named") << QByteArray("type=channelautogreet\r\nchannel=\r\nmessage=Hi\r\nsendto=0\r\nsendas=0")
                                                 << EventNames::userJoining << join << false << QStringList{};
        // A farewell answers userLeaving; the next row shows it does not answer a join.
        QTest::newRow("farewell") << QByteArray("type=channelautofarewell\r\nchannel=#c\r\nmessage=Bye <nick>\r\nsendto=0\r\nsendas=1")
                                  << EventNames::userLeaving << QStringList{"alice", "", "#c"} << false
                                  << QStringList{"NOTICE alice :Bye alice"};
        QTest::newRow("farewell ignores joins") << QByteArray("type=channelautofarewell\r\nchannel=#c\r\nmessage=Bye\r\nsendto=0\r\nsendas=1")
                                                << EventNames::userJoining << join << false << QStringList{};
        // The joining user must match the address list, and the mode is only sent while the user
        // is an operator (next two rows).
        const QByteArray op = "type=channelautoop\r\nchannel=#c\r\naddresslist=alice!*@*.example.com,";
        QTest::newRow("auto-op") << op << EventNames::userJoining << join << true << QStringList{"MODE #c +o alice"};
        QTest::newRow("auto-op, not operator") << op << EventNames::userJoining << join << false << QStringList{};
        QTest::newRow("auto-op, look-alike host") << op << EventNames::userJoining
                                                  << QStringList{"alice", "al@home.evil.org", "#c"} << true << QStringList{};
        QTest::newRow("auto-voice") << QByteArray("type=channelautovoice\r\nchannel=all\r\naddresslist=*!al@*,")
                                    << EventNames::userJoining << join << true << QStringList{"MODE #c +v alice"};
        // Protect arguments are the acting nick, the channel and the nick acted on; response is
        // appended per row: 0 kick, 1 re-op and de-op, 2 kick followed by a WHOIS.
        const QByteArray protect = "type=channelautoprotect\r\nchannel=#c\r\nnicklist=alice,\r\nkickmsg=Hands off <nick>\r\nresponse=";
        QTest::newRow("protect, kick") << protect + "0" << EventNames::userKicked << QStringList{"mallory", "#c", "alice"}
                                       << true << QStringList{"KICK #c mallory :Hands off alice"};
        // alice gets operator status back first, then mallory loses it.
        QTest::newRow("protect, de-op answered by de-op")
            << protect + "1" << EventNames::userDeopped << QStringList{"mallory", "#c", "alice"} << true
            << QStringList{"MODE #c +o alice", "MODE #c -o mallory"};
        // The WHOIS is the look-up whose answer leads to the ban (see echoLines).
        QTest::newRow("protect, ban-kick") << protect + "2" << EventNames::userKicked
                                           << QStringList{"mallory", "#c", "alice"} << true
                                           << QStringList{"KICK #c mallory :Hands off alice", "WHOIS mallory"};
        // With an empty kick message the line ends with mallory as its trailing parameter.
        QTest::newRow("protect, empty kick message")
            << QByteArray("type=channelautoprotect\r\nchannel=#c\r\nnicklist=alice,\r\nkickmsg=\r\nresponse=0")
            << EventNames::userKicked << QStringList{"mallory", "#c", "alice"} << true << QStringList{"KICK #c :mallory"};
        QTest::newRow("protect, victim not listed") << protect + "0" << EventNames::userKicked
                                                    << QStringList{"mallory", "#c", "carol"} << true << QStringList{};
        QTest::newRow("protect, not operator") << protect + "0" << EventNames::userKicked
                                               << QStringList{"mallory", "#c", "alice"} << false << QStringList{};
        // A kick made under bob, the user's own nick, is not answered.
        QTest::newRow("protect, the user's own kick") << protect + "0" << EventNames::userKicked
                                                      << QStringList{"bob", "#c", "alice"} << true << QStringList{};
        // alice taking operator status from herself is not answered.
        QTest::newRow("protect, own de-op of the protected") << protect + "0" << EventNames::userDeopped
                                                             << QStringList{"alice", "#c", "alice"} << true << QStringList{};
        // messageoption is appended per row; each word in wordlist is ended by a comma.
        const QByteArray text = "type=channelautoontext\r\nchannel=#c\r\nwordlist=hello,hi,\r\nmessage=<word> to you <nick>\r\nmessageoption=";
        // Words are found inside the text: "well hi there" contains hi, which then fills <word>.
        QTest::newRow("auto-text") << text + "0" << EventNames::inboundMessage << QStringList{"alice", "well hi there", "#c"}
                                   << false << QStringList{"PRIVMSG alice :hi to you alice"};
        // Both words occur; hello wins because it is first in wordlist, though hi is first in the
        // text, and messageoption=3 answers in the channel.
        QTest::newRow("auto-text, first listed word wins")
            << text + "3" << EventNames::inboundMessage << QStringList{"alice", "hi and hello", "#c"} << false
            << QStringList{"PRIVMSG #c :hello to you alice"};
        // Word matching is case-sensitive, so HELLO does not match hello.
        QTest::newRow("auto-text, case matters") << text + "0" << EventNames::inboundMessage
                                                 << QStringList{"alice", "HELLO", "#c"} << false << QStringList{};
        // messageoption=5 sends the substituted message as a raw command line.
        QTest::newRow("auto-text, raw command")
            << QByteArray("type=channelautoontext\r\nchannel=#c\r\nwordlist=!topic,\r\nmessage=TOPIC <channel> :asked by <nick>\r\nmessageoption=5")
            << EventNames::inboundMessage << QStringList{"alice", "!topic", "#c"} << false
            << QStringList{"TOPIC #c :asked by alice"};
        // An empty word in the list triggers nothing, even though every text contains the empty
        // string.
        QTest::newRow("auto-text, blank word") << QByteArray("type=channelautoontext\r\nchannel=#c\r\nwordlist=,\r\nmessage=x\r\nmessageoption=0")
                                               << EventNames::inboundMessage << QStringList{"alice", "anything", "#c"} << false
                                               << QStringList{};
        // With only two arguments there is no channel, so a channel object does not answer.
        QTest::newRow("auto-text, private message") << text + "0" << EventNames::inboundMessage
                                                    << QStringList{"alice", "hi@there"} << false << QStringList{};
    }
    void objectsActOrNot()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, event);
        QFETCH(QStringList, arguments);
        QFETCH(bool, operator_);
        QFETCH(QStringList, sent);
        // Set before the event, since the operator-only objects read the window's status when they
        // answer.
        channel->setOwnStatus(operator_ ? OwnStatus::Operator : OwnStatus::Other);
        useObjects({object});
        // One loaded object shows the body was read, so an empty sent list means the object chose
        // not to act.
        QCOMPARE(library->loadedObjects().size(), std::size_t(1));
        events->raise(channel.get(), event, arguments);
        QCOMPARE(host->sent, sent);
    }

    void echoLines()
    {
        // messageoption=1 answers by notice, sendas=4 by channel action and response=2 by
        // kick-ban, and each leaves notes in the channel window.
        useObjects({"type=channelautoontext\r\nchannel=#c\r\nwordlist=hi,\r\nmessage=yo\r\nmessageoption=1",
                    "type=channelautogreet\r\nchannel=#c\r\nmessage=Hi <nick>\r\nsendto=0\r\nsendas=4",
                    "type=channelautoprotect\r\nchannel=#c\r\nnicklist=alice,\r\nkickmsg=\r\nresponse=2"});
        events->raise(channel.get(), EventNames::inboundMessage, {"alice", "hi", "#c"});
        events->raise(channel.get(), EventNames::userJoining, {"carol", "c@h", "#c"});
        events->raise(channel.get(), EventNames::userKicked, {"mallory", "#c", "alice"});
        // Notes follow the order of the events: one for the notice, one for the action, and two
        // for the protect answer.
        QCOMPARE(notes(), (QStringList{"-- Notice to alice: yo", "* bob Hi carol",
                                       "PROTECTION ALERT- mallory has Kicked alice.  Responding...",
                                       "PROTECTION - KickBanning mallory..."}));
        // The ban look-up is the chat menu's: a WHOIS inquiry that bans and kicks on its answer.
        QCOMPARE(inquiries->count(), 1);
    }

    void disableStopsEveryObject()
    {
        useObjects({"type=channelautogreet\r\nchannel=all\r\nmessage=Hi\r\nsendto=0\r\nsendas=0",
                    "type=channelautoop\r\nchannel=all\r\naddresslist=*!*@*,"});
        // Disabling covers the whole library, so both objects stay silent until it is cleared.
        library->setDisabled(true);
        events->raise(channel.get(), EventNames::userJoining, {"alice", "a@h", "#c"});
        QVERIFY(host->sent.isEmpty());
        library->setDisabled(false);
        events->raise(channel.get(), EventNames::userJoining, {"alice", "a@h", "#c"});
        // Once re-enabled, both answer again, in the order the objects were added.
        QCOMPARE(host->sent, (QStringList{"PRIVMSG alice :Hi", "MODE #c +o alice"}));
    }

    void autoSend()
    {
        // keyword=!List matches !list regardless of case, and useroption=1 limits sending to
        // nicklist.
        useObjects({"type=channelautosend\r\nchannel=#c\r\nfile=/tmp/list.txt\r\nkeyword=!List\r\nuseroption=1\r\nnicklist=alice,"});
        events->raise(channel.get(), EventNames::inboundMessage, {"alice", "!list", "#c"});
        // carol is not on nicklist, and the next message holds more than the keyword, so only
        // alice's first request leads to an offer.
        events->raise(channel.get(), EventNames::inboundMessage, {"carol", "!list", "#c"});
        events->raise(channel.get(), EventNames::inboundMessage, {"alice", "!list please", "#c"});
        QCOMPARE(offers.offers, QStringList{"alice /tmp/list.txt"});

        // With no file offerer the engine writes a note in the channel instead of offering.
        engine->setFileOffers(nullptr);
        events->raise(channel.get(), EventNames::inboundMessage, {"alice", "!list", "#c"});
        QCOMPARE(notes().last(), QStringLiteral("-- No file sent to alice: file sending is not available"));
    }

    void emptyKeywordSendsNothing()
    {
        // An empty keyword matches neither a private message that carries no text nor an empty
        // channel message.
        useObjects({"type=channelautosend\r\nchannel=all\r\nfile=/tmp/list.txt\r\nkeyword=\r\nuseroption=0\r\nnicklist="});
        ChatWindow privateChat(ChatKind::PrivateChat, "alice", "a@h", Theme::newTheme());
        events->raise(&privateChat, EventNames::inboundMessage, {"alice", "a@h"});
        events->raise(channel.get(), EventNames::inboundMessage, {"alice", "", "#c"});
        QVERIFY(offers.offers.isEmpty());
    }

    void rawCommandIsOneLine_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QStringList>("sent");
        // The CR LF in the nick becomes two spaces, so QUIT stays inside the PRIVMSG line.
        QTest::newRow("line break in a value") << "PRIVMSG <nick> :hello" << "a\r\nQUIT :bye"
                                               << QStringList{"PRIVMSG a  QUIT :bye :hello"};
        // When a substituted value would become the command word itself, nothing is sent.
        QTest::newRow("value as the command") << "<nick> :hello" << "QUIT" << QStringList{};
        // A message without placeholders goes out exactly as written.
        QTest::newRow("command alone") << "LIST" << "a" << QStringList{"LIST"};
    }
    void rawCommandIsOneLine()
    {
        QFETCH(QString, message);
        QFETCH(QString, nick);
        QFETCH(QStringList, sent);
        // The message goes last in the body and needs its own CR LF, so the file is written here
        // rather than through useObjects.
        temp->writeFile("scripts/objects/raw.obj",
                        "[DATA]\r\ntype=channelautoontext\r\nchannel=#c\r\nwordlist=go,\r\nmessageoption=5\r\nmessage="
                            + message.toUtf8() + "\r\n");
        library->newScript();
        library->addObject("raw");
        // The object is entry 0 of the new script.
        library->setEnabled(0, true);
        events->raise(channel.get(), EventNames::inboundMessage, {nick, "go", "#c"});
        QCOMPARE(host->sent, sent);
        // Every line actually sent is checked for CR and LF, whatever the row expects.
        for (const QString &line : host->sent)
            QVERIFY(!line.contains(u'\r') && !line.contains(u'\n'));
    }

    void longAnswersAreCut()
    {
        const QByteArray longText(900, 'x');
        // messageoption=3 answers in the channel with 900 bytes of x, too long for one line.
        useObjects({"type=channelautoontext\r\nchannel=#c\r\nwordlist=go,\r\nmessageoption=3\r\nmessage=" + longText});
        events->raise(channel.get(), EventNames::inboundMessage, {"alice", "go", "#c"});
        // The answer is split into three lines, each with the command in front and each at most
        // 510 UTF-8 bytes.
        QCOMPARE(host->sent.size(), 3);
        for (const QString &line : host->sent)
            QVERIFY(line.toUtf8().size() <= 510);
        // Counting x over all lines shows the split neither drops nor repeats any of the text.
        QCOMPARE(host->sent.join("").count(u'x'), 900);
    }

    void nestingIsBounded()
    {
        // An answer that raises the event it answers, at once, as a looped-back chat would.
        struct EchoingHost : FakeWindowHost
        {
            Events *bus = nullptr;
            ChatWindow *window = nullptr;
            // Records the line and at once raises the same message the object answers, so each
            // answer starts a nested round before the current one returns.
            bool sendLine(const QString &line) override
            {
                FakeWindowHost::sendLine(line);
                bus->raise(window, EventNames::inboundMessage, {"alice", "hi", "#c"});
                return true;
            }
        } echoing;
        echoing.bus = events.get();
        echoing.window = channel.get();
        // A second engine wired to the echoing host and given no file offerer.
        ObjectEngine looping({*events, echoing, *library, *asker, *gate, nullptr});
        // The fixture's engine is dropped so the lines counted come from the looping engine.
        engine.reset();
        useObjects({"type=channelautoontext\r\nchannel=#c\r\nwordlist=hi,\r\nmessage=hi\r\nmessageoption=3"});
        events->raise(channel.get(), EventNames::inboundMessage, {"alice", "hi", "#c"});
        // The chain stops after maxNesting answers, and the host receives one status message.
        QCOMPARE(echoing.sent.size(), ObjectEngine::maxNesting);
        QCOMPARE(echoing.status.size(), 1);
        // The bound is per outermost event: the next one answers again.
        events->raise(channel.get(), EventNames::inboundMessage, {"alice", "hi", "#c"});
        // A second outer event gets another maxNesting answers.
        QCOMPARE(echoing.sent.size(), 2 * ObjectEngine::maxNesting);
    }

    void droppedUsersTriggerNothing()
    {
        useObjects({"type=channelautogreet\r\nchannel=#c\r\nmessage=Hi\r\nsendto=0\r\nsendas=0",
                    "type=channelautoop\r\nchannel=#c\r\naddresslist=*!*@*,",
                    "type=channelautoontext\r\nchannel=#c\r\nwordlist=hi,\r\nmessage=yo\r\nmessageoption=0"});
        // The ignore set holds the lowercase flooder.
        gate->ignoredNicks.insert("flooder");
        // Raised as Flooder while the set holds flooder; greeting and auto-op still stay silent.
        events->raise(channel.get(), EventNames::userJoining, {"Flooder", "f@h", "#c"});
        events->raise(channel.get(), EventNames::inboundMessage, {"flooder", "hi", "#c"});
        // Greeting, auto-op and auto-text would each have answered a user who was not ignored.
        QVERIFY(host->sent.isEmpty());
        // The gate was asked with the nick and the user@host from the join.
        QVERIFY(gate->asked.contains("ignore flooder f@h"));
    }
};

// QTEST_MAIN runs the slots inside an application object; the .moc include supplies the
// meta-object code for this .cpp's class.
QTEST_MAIN(ObjectEngineTest)
#include "tst_objectengine.moc"
