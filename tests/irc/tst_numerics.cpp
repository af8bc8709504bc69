/*
 * Drives Numerics, the handler for numbered and other server replies, with lines given the prefix
 * ':irc.test ' and parsed by Message::parse. Rig wires it to real windows, inquiries, and notify
 * and ignore lists, and to a FakeWindowHost that records status lines, raised events and sent
 * commands. Each test then reads the outcome from the host, the status chat transcript, a window
 * or the inquiries. Inquiries created beforehand act as questions already asked: WHOIS, NAMES,
 * USERHOST and ban-list replies are gathered into the matching inquiry, which is removed once its
 * reply ends. The last test feeds truncated lines and checks that nothing changes.
 */
#include "base/Clock.h"
#include "base/Events.h"
#include "base/Scheduler.h"
#include "base/StatusLog.h"
#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "irc/IgnoreList.h"
#include "irc/Inquiries.h"
#include "irc/InquiryReplyCollector.h"
#include "irc/InquiryAnswerActions.h"
#include "irc/NotifyList.h"
#include "irc/Numerics.h"
#include "irc/ServerFeatures.h"
#include "support/FakeWindowHost.h"
#include "support/ScriptedPrompts.h"
#include "support/TranscriptLines.h"

#include <QSignalSpy>
#include <QTest>

using namespace halyx;
using namespace halyx::test;

namespace {

// The numeric-reply handler on real windows and inquiries, with a recording host.
struct Rig
{
    // Members are built in declaration order, and most later ones take earlier ones by constructor
    // argument, so this order must be kept when fields are added.
    FakeWindowHost host;
    WindowList windows{host};
    Transcript statusChat;
    StatusLog statusLog;
    Events events;
    ScriptedPrompts prompts;
    ServerFeatures features;
    // A fixed start time keeps results independent of when the test runs.
    ManualClock clock{QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC)};
    Scheduler scheduler{clock};
    IgnoreList ignores{statusLog, events, scheduler};
    NotifyList notify{statusLog, events};
    Inquiries inquiries{clock};
    InquiryAnswerActions results{inquiries, statusChat, host, prompts, ignores, notify};
    InquiryReplyCollector replies{inquiries, results, host};
    // Numerics is handed windows, host, the status chat, server features and the reply collector.
    // It reaches inquiries only through replies, and replies reaches them through results.
    Numerics numerics{{windows, host, statusChat, features, replies}};

    // The prefix makes every line a server line from irc.test, so a test's text starts at the
    // command.
    void server(const QString &text) { numerics.handle(Message::parse(QStringLiteral(":irc.test ") + text)); }
    QStringList chat() const { return transcriptLines(statusChat); }
    QStringList eventNames() const
    {
        QStringList names;
        for (const FakeWindowHost::RaisedEvent &event : host.events)
            names << event.name;
        return names;
    }
};

// Each nick-list row is rendered as its group value read as a Latin-1 character, followed by the
// nick. In the rows below, 'a' stands for '@', 'b' for '+' and 'c' for no prefix, so comparing the
// whole list checks both grouping and row order.
QStringList members(ChatWindow *window)
{
    QStringList out;
    NickList *list = window->nickList();
    for (int row = 0; row < list->count(); ++row)
        out << QString(QChar::fromLatin1(char(list->groupAt(row)))) + list->nickAt(row);
    return out;
}

} // namespace

class NumericsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textsForTheStatusChat_data();
    void textsForTheStatusChat();
    void userStatistics();
    void channelCountWithoutANumber();
    void awayNote();
    void namesFillTheNickList_data();
    void namesFillTheNickList();
    void namesOfAChannelWithoutAWindowGoToTheInquiry();
    void whoisRepliesAddUp();
    void whoisFillsTheNewestInquiry();
    void userhostAnswers_data();
    void userhostAnswers();
    void banListOpensThePrompt();
    void topicOnJoin();
    void bannedFromChannel();
    void handedOnThroughSignals();
    void missingFieldsEndTheHandling_data();
    void missingFieldsEndTheHandling();
};

// Each row feeds one line and names the single text expected in the status chat, or none. No row
// may add anything to host.status. For 004 the words after the own nick are joined by blanks.
void NumericsTest::textsForTheStatusChat_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("notice") << QStringLiteral("NOTICE Me :*** Looking up your hostname") << QStringLiteral("*** Looking up your hostname");
    QTest::newRow("002") << QStringLiteral("002 Me :Your host is irc.test") << QStringLiteral("Your host is irc.test");
    QTest::newRow("004") << QStringLiteral("004 Me irc.test 1.0 iow biklmnopstv") << QStringLiteral("irc.test 1.0 iow biklmnopstv");
    QTest::newRow("255") << QStringLiteral("255 Me :I have 3 clients") << QStringLiteral("I have 3 clients");
    // The counts before the text are left out: the text says them in words.
    QTest::newRow("265") << QStringLiteral("265 Me 2 2 :Current local users: 2, Max: 2") << QStringLiteral("Current local users: 2, Max: 2");
    QTest::newRow("266") << QStringLiteral("266 Me 4 9 :Current global users") << QStringLiteral("Current global users");
    QTest::newRow("375") << QStringLiteral("375 Me :- irc.test message of the day") << QStringLiteral("- irc.test message of the day");
    QTest::newRow("372") << QStringLiteral("372 Me :- Be nice") << QStringLiteral("- Be nice");
    QTest::newRow("377") << QStringLiteral("377 Me :- more") << QStringLiteral("- more");
    // A number without a handler, or a word command such as WALLOPS, shows nothing.
    QTest::newRow("unknown number") << QStringLiteral("999 Me :whatever") << QString();
    QTest::newRow("word command") << QStringLiteral("WALLOPS Me :hello") << QString();
    QTest::newRow("005 is read, not shown") << QStringLiteral("005 Me PREFIX=(ov)@+ :are supported") << QString();
}

void NumericsTest::textsForTheStatusChat()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);
    Rig rig;
    rig.server(line);
    QCOMPARE(rig.chat(), shown.isEmpty() ? QStringList() : QStringList{shown});
    QVERIFY(rig.host.status.isEmpty());
}

// 251 and 252 together make one status line, 'There are ... servers, 1 operator(s) online', while
// the status chat gets each text on its own. 254 also stores the channel count, and reset() puts
// it back to defaultChannelCount.
void NumericsTest::userStatistics()
{
    Rig rig;
    rig.server(QStringLiteral("251 Me :There are 5 users and 2 invisible on 1 servers"));
    rig.server(QStringLiteral("252 Me 1 :operator(s) online"));
    rig.server(QStringLiteral("254 Me 12 :channels formed"));
    QCOMPARE(rig.host.status, (QStringList{QStringLiteral("There are 5 users and 2 invisible on 1 servers, 1 operator(s) online"),
                                           QStringLiteral("12 channels formed")}));
    QCOMPARE(rig.numerics.channelCount(), 12);
    QCOMPARE(rig.chat(), (QStringList{QStringLiteral("There are 5 users and 2 invisible on 1 servers"),
                                      QStringLiteral("1 operator(s) online"), QStringLiteral("12 channels formed")}));
    rig.numerics.reset();
    QCOMPARE(rig.numerics.channelCount(), Numerics::defaultChannelCount);
}

// A 254 without a number does not keep the earlier 12 but falls back to the default, and its text
// alone goes to the status.
void NumericsTest::channelCountWithoutANumber()
{
    Rig rig;
    rig.server(QStringLiteral("254 Me 12 :channels formed"));
    rig.server(QStringLiteral("254 Me :many"));
    QCOMPARE(rig.numerics.channelCount(), Numerics::defaultChannelCount);
    QCOMPARE(rig.host.status.last(), QStringLiteral("many"));
}

// Only the colon that starts the trailing part is special, so 'gone fishing: back soon' stays
// whole inside the parentheses.
void NumericsTest::awayNote()
{
    Rig rig;
    rig.server(QStringLiteral("301 Me Bob :gone fishing: back soon"));
    QCOMPARE(rig.host.status, QStringList{QStringLiteral("Bob is AWAY (gone fishing: back soon)")});
}

// Without a 005 line only '@' and '+' count as prefixes, and '%half' keeps its '%'. After
// PREFIX=(qaohv)~&@%+, '~' and '&' put a nick in group a, and '%' and '+' put it in group b. With
// several prefixes the higher one wins, so '@+Me' is an operator. The own nick is matched ignoring
// case, so '@me' gives Operator.
void NumericsTest::namesFillTheNickList_data()
{
    QTest::addColumn<QString>("features");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<int>("ownStatus");

    QTest::newRow("classic keys") << QString() << QStringLiteral("@op +voice plain Me")
                                  << QStringList{QStringLiteral("aop"), QStringLiteral("bvoice"), QStringLiteral("cMe"),
                                                 QStringLiteral("cplain")}
                                  << int(OwnStatus::Other);
    QTest::newRow("own nick as operator") << QString() << QStringLiteral("@me b")
                                          << QStringList{QStringLiteral("ame"), QStringLiteral("cb")} << int(OwnStatus::Operator);
    QTest::newRow("own nick voiced") << QString() << QStringLiteral("+Me")
                                     << QStringList{QStringLiteral("bMe")} << int(OwnStatus::Voiced);
    QTest::newRow("unknown prefixes without 005 stay in the nick") << QString() << QStringLiteral("%half")
                                                                   << QStringList{QStringLiteral("c%half")} << int(OwnStatus::Other);
    QTest::newRow("announced prefixes") << QStringLiteral("PREFIX=(qaohv)~&@%+")
                                        << QStringLiteral("~owner &admin %half +v x")
                                        << QStringList{QStringLiteral("aadmin"), QStringLiteral("aowner"),
                                                       QStringLiteral("bhalf"), QStringLiteral("bv"), QStringLiteral("cx")}
                                        << int(OwnStatus::Other);
    QTest::newRow("several prefixes on one name") << QStringLiteral("PREFIX=(ohv)@%+")
                                                  << QStringLiteral("@+Me +%h")
                                                  << QStringList{QStringLiteral("aMe"), QStringLiteral("bh")}
                                                  << int(OwnStatus::Operator);
}

void NumericsTest::namesFillTheNickList()
{
    QFETCH(QString, features);
    QFETCH(QString, names);
    QFETCH(QStringList, members);
    QFETCH(int, ownStatus);
    Rig rig;
    if (!features.isEmpty())
        rig.server(QStringLiteral("005 Me ") + features + QStringLiteral(" :are supported by this server"));
    ChatWindow *window = rig.windows.createChannel(QStringLiteral("#chan"));
    // The reply names '#Chan' while the window is '#chan', so the channel is found ignoring case.
    rig.server(QStringLiteral("353 Me = #Chan :") + names);
    // Known at once, shown when the reply ends.
    for (const QString &member : std::as_const(members)) {
        QVERIFY(window->nickList()->contains(member.mid(1)));
        QCOMPARE(char(window->nickList()->groupOf(member.mid(1))), member.at(0).toLatin1());
    }
    rig.server(QStringLiteral("366 Me #Chan :End of /NAMES list."));
    // Before 366 the test checks only membership and group; the row order in members is checked
    // once 366 ends the reply.
    QCOMPARE(::members(window), members);
    QCOMPARE(int(window->ownStatus()), ownStatus);
    QCOMPARE(rig.inquiries.count(), 0);
}

// With no '#there' window, the 353 lines are gathered into the Names inquiry for #there, and
// '#other' is dropped because no inquiry asks for it. The asking window's own nick list stays
// empty. A 366 for '#There' ends the inquiry regardless of case, prints the names into the asking
// window and removes the inquiry.
void NumericsTest::namesOfAChannelWithoutAWindowGoToTheInquiry()
{
    Rig rig;
    ChatWindow *asking = rig.windows.createChannel(QStringLiteral("#here"));
    rig.inquiries.create(InquiryKind::Names, InquiryPurpose::Display, QStringLiteral("#there"), {}, asking);
    rig.server(QStringLiteral("353 Me = #there :@a +b"));
    rig.server(QStringLiteral("353 Me = #there :c"));
    rig.server(QStringLiteral("353 Me = #other :z")); // nobody asked
    QCOMPARE(asking->nickList()->count(), 0);
    rig.server(QStringLiteral("366 Me #There :End of NAMES list"));
    const QStringList lines = transcriptLines(asking->transcript());
    QCOMPARE(lines.mid(lines.size() - 3), (QStringList{QStringLiteral("--- Names list for #there..."),
                                                       QStringLiteral("- c @a +b"),
                                                       QStringLiteral("--- End of Names List.")}));
    QCOMPARE(rig.inquiries.count(), 0);
}

// Replies 311 to 319 fill the Whois inquiry for bob, with the two 319 lines joined into one
// channel list. 318 prints the block in the asking window, raises exactly one 'Response to my
// WHOIS' event carrying the gathered fields, and removes the inquiry. The nick appears as asked
// ('bob'), not as the server spelled it. 313 becomes 'yes', and 317 gives '42 secs.' plus the
// signon number.
void NumericsTest::whoisRepliesAddUp()
{
    Rig rig;
    ChatWindow *asking = rig.windows.createChannel(QStringLiteral("#here"));
    rig.inquiries.create(InquiryKind::Whois, InquiryPurpose::Display, QStringLiteral("bob"), {}, asking);
    rig.server(QStringLiteral("311 Me Bob ~bob host.example * :Bob the Builder"));
    rig.server(QStringLiteral("312 Me Bob irc.test :Test server"));
    rig.server(QStringLiteral("313 Me Bob :is an IRC operator"));
    rig.server(QStringLiteral("317 Me Bob 42 1700000000 :seconds idle, signon time"));
    rig.server(QStringLiteral("319 Me Bob :@#one +#two"));
    rig.server(QStringLiteral("319 Me Bob :#three"));
    rig.server(QStringLiteral("318 Me Bob :End of WHOIS list"));

    const QStringList lines = transcriptLines(asking->transcript());
    QCOMPARE(lines.mid(lines.size() - 8),
             (QStringList{QStringLiteral("********  Who Is Response For bob  ********"),
                          QStringLiteral("*** bob is ~bob@host.example"),
                          QStringLiteral("*** bob's Name is Bob the Builder."),
                          QStringLiteral("*** bob is connected to irc.test Test server."),
                          QStringLiteral("*** bob is an IRC-COP."),
                          QStringLiteral("*** bob has been idle for 42 secs."),
                          QStringLiteral("*** bob is on: @#one +#two #three"),
                          QStringLiteral("*******************************")}));
    QCOMPARE(rig.host.events.size(), 1);
    QCOMPARE(rig.host.events.first().name, QStringLiteral("Response to my WHOIS"));
    QCOMPARE(rig.host.events.first().arguments,
             (QStringList{QStringLiteral("bob"), QStringLiteral("~bob@host.example"), QStringLiteral("Bob the Builder"),
                          QStringLiteral("irc.test Test server"), QStringLiteral("yes"), QStringLiteral("42 secs."),
                          QStringLiteral("1700000000"), QStringLiteral("@#one +#two #three")}));
    QCOMPARE(rig.inquiries.count(), 0);
}

// With two Whois inquiries for Bob, the replies go to the one created last, which is then removed.
// The older one stays, with userHost still empty.
void NumericsTest::whoisFillsTheNewestInquiry()
{
    Rig rig;
    const quint64 older = rig.inquiries.create(InquiryKind::Whois, InquiryPurpose::Display, QStringLiteral("Bob"));
    rig.inquiries.create(InquiryKind::Whois, InquiryPurpose::Display, QStringLiteral("Bob"));
    rig.server(QStringLiteral("311 Me Bob u h * :Real"));
    rig.server(QStringLiteral("318 Me Bob :End of WHOIS list"));
    QCOMPARE(rig.inquiries.count(), 1);
    QVERIFY(rig.inquiries.byId(older));
    QVERIFY(rig.inquiries.byId(older)->whois.userHost.isEmpty());
    // A WHOIS nobody asked for is dropped.
    rig.server(QStringLiteral("311 Me Amy u h * :Real"));
    rig.server(QStringLiteral("318 Me Amy :End of WHOIS list"));
    // The Amy reply raised no event, so only Bob's event is counted.
    QCOMPARE(rig.host.events.size(), 1);
}

// The 302 reply is searched for the asked nick ignoring case, and the address after '@' is shown.
// A '*' mark, the '+' or '-' sign, a '~' before the user and a trailing blank do not disturb it,
// and other nicks in the reply are passed over. An empty reply leaves both the transcript and the
// inquiry as they were.
void NumericsTest::userhostAnswers_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("shown");
    QTest::newRow("numeric address") << QStringLiteral("302 Me :Bob=+~bob@192.0.2.5") << QStringLiteral("- Bob is at 192.0.2.5");
    QTest::newRow("operator mark") << QStringLiteral("302 Me :Bob*=-bob@192.0.2.6 ") << QStringLiteral("- Bob is at 192.0.2.6");
    QTest::newRow("among others") << QStringLiteral("302 Me :Amy=+a@h.example Bob=+b@10.1.1.1") << QStringLiteral("- Bob is at 10.1.1.1");
    QTest::newRow("no such user") << QStringLiteral("302 Me :") << QString();
}

void NumericsTest::userhostAnswers()
{
    QFETCH(QString, reply);
    QFETCH(QString, shown);
    Rig rig;
    ChatWindow *asking = rig.windows.createChannel(QStringLiteral("#here"));
    rig.inquiries.create(InquiryKind::DnsUserhost, InquiryPurpose::Display, QStringLiteral("bob"), {}, asking);
    const int before = int(transcriptLines(asking->transcript()).size());
    rig.server(reply);
    const QStringList lines = transcriptLines(asking->transcript());
    if (shown.isEmpty()) {
        QCOMPARE(lines.size(), before);
        QCOMPARE(rig.inquiries.count(), 1);
    } else {
        // The expected text spells 'Bob' as the server sends it, but the window shows the asked
        // spelling 'bob', so the text is adjusted before comparing.
        QCOMPARE(lines.last(), shown.replace(QStringLiteral("Bob"), QStringLiteral("bob")));
        QCOMPARE(rig.inquiries.count(), 0);
    }
}

// The 367 lines for #chan are gathered, with extra fields ignored and the #elsewhere line skipped.
// 368 opens one prompt titled 'Ban List for #chan'. The scripted prompt picks *!*@b.example, so
// exactly one 'MODE #chan -b' with that mask is sent, and one 'Received Banlist' event names the
// channel.
void NumericsTest::banListOpensThePrompt()
{
    Rig rig;
    ChatWindow *asking = rig.windows.createChannel(QStringLiteral("#chan"));
    rig.inquiries.create(InquiryKind::BanList, InquiryPurpose::GetBanList, QStringLiteral("#chan"), {}, asking);
    rig.prompts.chooseNextBan(QStringLiteral("*!*@b.example"));
    rig.server(QStringLiteral("367 Me #chan *!*@a.example op 1700000000"));
    rig.server(QStringLiteral("367 Me #chan *!*@b.example"));
    rig.server(QStringLiteral("367 Me #elsewhere *!*@c.example"));
    rig.server(QStringLiteral("368 Me #chan :End of Channel Ban List"));
    QCOMPARE(rig.prompts.banLists.size(), 1);
    QCOMPARE(rig.prompts.banLists.first().first, QStringLiteral("Ban List for #chan"));
    QCOMPARE(rig.prompts.banLists.first().second,
             (QStringList{QStringLiteral("*!*@a.example"), QStringLiteral("*!*@b.example")}));
    QCOMPARE(rig.host.sent, QStringList{QStringLiteral("MODE #chan -b *!*@b.example")});
    QCOMPARE(rig.eventNames(), QStringList{QStringLiteral("Received Banlist")});
    QCOMPARE(rig.host.events.first().arguments, QStringList{QStringLiteral("#chan")});
}

// The stored topic keeps its bold and colour codes, while the topic bar drops them along with the
// '4,1' colour numbers. A 332 for a channel without a window raises no event.
void NumericsTest::topicOnJoin()
{
    Rig rig;
    ChatWindow *window = rig.windows.createChannel(QStringLiteral("#chan"));
    rig.server(QStringLiteral("332 Me #chan :\x02" "Welcome\x02 to \x03" "4,1red: here"));
    QCOMPARE(window->topic(), QStringLiteral("\x02" "Welcome\x02 to \x03" "4,1red: here"));
    QCOMPARE(window->topicBarText(), QStringLiteral("#chan: Welcome to red: here"));
    QCOMPARE(rig.eventNames(), QStringList{QStringLiteral("Initial TOPIC")});
    QCOMPARE(rig.host.events.first().window, window);
    rig.server(QStringLiteral("332 Me #nowindow :ignored"));
    QCOMPARE(rig.host.events.size(), 1);
}

void NumericsTest::bannedFromChannel()
{
    Rig rig;
    rig.server(QStringLiteral("474 Me #locked :Cannot join channel (+b)"));
    QCOMPARE(rig.host.status, QStringList{QStringLiteral("Can't Join #locked.  You're Banned from this Channel.")});
}

// These replies are passed on as signals. 303 arrives with its blanks trimmed. 321 starts the
// channel list with the count from the earlier 254 (40). 322 carries name, user count and the raw
// topic. 334 reports the list as refused, and 324 gives channel, modes and the mode arguments as a
// list. 321 and 334 also put texts on the status.
void NumericsTest::handedOnThroughSignals()
{
    Rig rig;
    QSignalSpy ison(&rig.numerics, &Numerics::isonReplied);
    QSignalSpy started(&rig.numerics, &Numerics::channelListStarted);
    QSignalSpy entry(&rig.numerics, &Numerics::channelListEntry);
    QSignalSpy ended(&rig.numerics, &Numerics::channelListEnded);
    QSignalSpy refused(&rig.numerics, &Numerics::channelListRefused);
    QSignalSpy modes(&rig.numerics, &Numerics::channelModesReported);

    rig.server(QStringLiteral("303 Me :amy bob "));
    rig.server(QStringLiteral("254 Me 40 :channels formed"));
    rig.server(QStringLiteral("321 Me Channel :Users  Name"));
    rig.server(QStringLiteral("322 Me #chan 7 :\x02" "A topic"));
    rig.server(QStringLiteral("323 Me :End of LIST"));
    rig.server(QStringLiteral("334 Me :no list"));
    rig.server(QStringLiteral("324 Me #chan +tnl 50"));

    QCOMPARE(ison.count(), 1);
    QCOMPARE(ison.first().first().toString(), QStringLiteral("amy bob"));
    QCOMPARE(started.count(), 1);
    QCOMPARE(started.first().first().toInt(), 40);
    QCOMPARE(entry.count(), 1);
    QCOMPARE(entry.first(), (QList<QVariant>{QStringLiteral("#chan"), 7, QStringLiteral("\x02" "A topic")}));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(refused.count(), 1);
    QCOMPARE(modes.count(), 1);
    QCOMPARE(modes.first(), (QList<QVariant>{QStringLiteral("#chan"), QStringLiteral("+tnl"), QStringList{QStringLiteral("50")}}));
    QVERIFY(rig.host.status.contains(QStringLiteral("Receiving Channel List...")));
    QVERIFY(rig.host.status.contains(QStringLiteral("Unable to get Channel List.  Enable 'Special Processing' then try again.")));
}

// Each row is a reply cut short before a field its handler needs, a malformed 302, or a line with
// no command at all.
void NumericsTest::missingFieldsEndTheHandling_data()
{
    QTest::addColumn<QString>("line");
    for (const char *text : {"301 Me Bob", "301 Me", "311 Me", "311 Me Bob ~bob", "312 Me Bob", "313 Me", "317 Me Bob 42",
                             "318 Me", "319 Me Bob", "332 Me #chan", "353 Me", "353 Me #chan", "366 Me", "367 Me #chan",
                             "368 Me", "474 Me", "322 Me", "322 Me #chan", "302 Me :=@", "302 Me :bob=", "324 Me",
                             "324 Me  ", "005 Me", "251", "372", "NOTICE", ":", "   "})
        QTest::newRow(text) << QString::fromLatin1(text);
}

// The window and the five inquiries (one of each kind for Bob, plus a ban-list inquiry for #chan)
// are what complete replies would touch. Any handler that went on past a missing field would leave
// a trace in one of the checks below.
void NumericsTest::missingFieldsEndTheHandling()
{
    QFETCH(QString, line);
    Rig rig;
    ChatWindow *window = rig.windows.createChannel(QStringLiteral("#chan"));
    for (InquiryKind kind : {InquiryKind::Whois, InquiryKind::DnsUserhost, InquiryKind::Names, InquiryKind::BanList})
        rig.inquiries.create(kind, InquiryPurpose::Display, QStringLiteral("Bob"), {}, window);
    rig.inquiries.create(InquiryKind::BanList, InquiryPurpose::GetBanList, QStringLiteral("#chan"), {}, window);
    QSignalSpy modes(&rig.numerics, &Numerics::channelModesReported);
    const int lines = int(transcriptLines(window->transcript()).size());

    rig.server(line);
    QVERIFY(rig.host.status.isEmpty());
    QVERIFY(rig.host.events.isEmpty());
    QVERIFY(rig.host.sent.isEmpty());
    QVERIFY(rig.prompts.banLists.isEmpty());
    QCOMPARE(modes.count(), 0);
    QCOMPARE(int(transcriptLines(window->transcript()).size()), lines);
    QCOMPARE(window->nickList()->count(), 0);
    // All five inquiries must survive, since no reply completed.
    QCOMPARE(rig.inquiries.count(), 5);
}

QTEST_MAIN(NumericsTest)
#include "tst_numerics.moc"
