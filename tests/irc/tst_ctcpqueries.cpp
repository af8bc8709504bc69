/*
 * Tests for outbound inquiries and the CTCP replies that answer them. InquiryAsker sends one
 * command through the fake host and registers an Inquiry that records its kind, purpose and asking
 * window. CtcpReplies matches an incoming reply against those inquiries, writes a line to the
 * asking window, raises one host event and removes the inquiry. The ping rules are tested
 * separately by calling pingRoundTrip with a stamp string and a "now" in seconds. Each test builds
 * its own Rig, so sent lines, events and inquiries all start empty.
 */
#include "base/Clock.h"
#include "base/Events.h"
#include "base/Scheduler.h"
#include "base/StatusLog.h"
#include "chat/ChatWindow.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "irc/CtcpReplies.h"
#include "irc/IgnoreList.h"
#include "irc/InquiryAsker.h"
#include "irc/Inquiries.h"
#include "irc/InquiryAnswerActions.h"
#include "irc/NotifyList.h"
#include "support/FakeWindowHost.h"
#include "support/ScriptedPrompts.h"
#include "support/TranscriptLines.h"

#include <QTest>

using namespace halyx;
using namespace halyx::test;

namespace {

// Fixed start instant, one of the tests' sources of time: the ping rows embed
// InquiryAsker::timestamp of it, and the round-trip test moves the clock relative to it.
const QDateTime start = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// The wiring is order-dependent because members are built in declaration order and later ones take
// references to earlier ones. For example, windows uses host, scheduler uses clock, and replies
// uses results. Moving a member above what it refers to would hand it an unconstructed object.
struct Rig
{
    // The tests move this clock explicitly with setTo, so elapsed times such as the two-second
    // ping below come out exact.
    ManualClock clock{start};
    FakeWindowHost host;
    WindowList windows{host};
    Transcript statusChat;
    StatusLog statusLog;
    Events events;
    ScriptedPrompts prompts;
    Scheduler scheduler{clock};
    IgnoreList ignores{statusLog, events, scheduler};
    NotifyList notify{statusLog, events};
    Inquiries inquiries{clock};
    InquiryAnswerActions results{inquiries, statusChat, host, prompts, ignores, notify};
    InquiryAsker asker{inquiries, host};
    CtcpReplies replies{inquiries, results, host};
};

} // namespace

class CtcpQueriesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requestsSendAndRegister_data();
    void requestsSendAndRegister();
    void onlyOneAddressLookUpAtATime();
    void pingStampRules_data();
    void pingStampRules();
    void repliesAreShownInTheAskingWindow_data();
    void repliesAreShownInTheAskingWindow();
    void replyWithoutARequestIsDropped();
    void otherRepliesAreLeftToTheCaller();
    void expiredRequestGetsNoAnswer();
};

// Each row gives a request keyword that selects the asker call, the single line expected through
// the host, and the kind and purpose expected on the registered inquiry. The enums are carried as
// int columns and cast back in the test. The ping line embeds timestamp(start) because the clock
// is never moved here.
void CtcpQueriesTest::requestsSendAndRegister_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("purpose");
    const qint64 stamp = InquiryAsker::timestamp(start);
    QTest::newRow("whois") << QStringLiteral("whois") << QStringLiteral("WHOIS Bob") << int(InquiryKind::Whois) << int(InquiryPurpose::Ban);
    QTest::newRow("names") << QStringLiteral("names") << QStringLiteral("NAMES Bob") << int(InquiryKind::Names) << int(InquiryPurpose::Display);
    QTest::newRow("userhost") << QStringLiteral("dns") << QStringLiteral("USERHOST Bob") << int(InquiryKind::DnsUserhost) << int(InquiryPurpose::Display);
    QTest::newRow("ban list") << QStringLiteral("bans") << QStringLiteral("MODE Bob b") << int(InquiryKind::BanList) << int(InquiryPurpose::GetBanList);
    QTest::newRow("version") << QStringLiteral("version") << QStringLiteral("PRIVMSG Bob :\x01VERSION\x01") << int(InquiryKind::Version) << int(InquiryPurpose::Radar);
    QTest::newRow("time") << QStringLiteral("time") << QStringLiteral("PRIVMSG Bob :\x01TIME\x01") << int(InquiryKind::Time) << int(InquiryPurpose::Display);
    QTest::newRow("ping") << QStringLiteral("ping") << QStringLiteral("PRIVMSG Bob :\x01PING %1\x01").arg(stamp) << int(InquiryKind::Ping) << int(InquiryPurpose::Display);
}

void CtcpQueriesTest::requestsSendAndRegister()
{
    QFETCH(QString, request);
    QFETCH(QString, sent);
    QFETCH(int, kind);
    QFETCH(int, purpose);
    Rig rig;
    ChatWindow *window = rig.windows.createChannel(QStringLiteral("#here"));
    const QString bob = QStringLiteral("Bob");
    // Only whois and version pass a purpose explicitly (Ban and Radar). Every other row expects
    // Display, so that is what the asker must register when no purpose is given.
    if (request == QStringLiteral("whois"))
        rig.asker.whois(bob, InquiryPurpose::Ban, window, QStringLiteral("#here"));
    else if (request == QStringLiteral("names"))
        rig.asker.names(bob, window);
    else if (request == QStringLiteral("dns"))
        QVERIFY(rig.asker.lookUpAddress(bob, window));
    else if (request == QStringLiteral("bans"))
        rig.asker.banList(bob, window);
    else if (request == QStringLiteral("version"))
        rig.asker.ctcp(CtcpQuery::Version, bob, window, InquiryPurpose::Radar);
    else if (request == QStringLiteral("time"))
        rig.asker.ctcp(CtcpQuery::Time, bob, window);
    else
        rig.asker.ctcp(CtcpQuery::Ping, bob, window);
    QCOMPARE(rig.host.sent, QStringList{sent});
    // The lookup uses "bob" while the request named "Bob", so the test requires find to succeed
    // across that case difference.
    const Inquiry *inquiry = rig.inquiries.find(InquiryKind(kind), QStringLiteral("bob"));
    QVERIFY(inquiry);
    QCOMPARE(int(inquiry->purpose), purpose);
    // The inquiry must keep the window it was asked from, because that window is where the reply
    // is shown later.
    QCOMPARE(inquiry->window.data(), window);
    // Only the whois call passes a channel, and it must come back as the inquiry's extra value.
    if (request == QStringLiteral("whois"))
        QCOMPARE(inquiry->extra, QStringLiteral("#here"));
}

// A pending lookup registered directly on inquiries is enough to make lookUpRunning true. A second
// lookUpAddress then returns false, sends nothing and registers nothing. The pending lookup itself
// does not add to count().
void CtcpQueriesTest::onlyOneAddressLookUpAtATime()
{
    Rig rig;
    rig.inquiries.setPendingLookUp(QStringLiteral("amy"));
    QVERIFY(rig.asker.lookUpRunning());
    QVERIFY(!rig.asker.lookUpAddress(QStringLiteral("Bob"), nullptr));
    QVERIFY(rig.host.sent.isEmpty());
    QCOMPARE(rig.inquiries.count(), 0);
}

// A roundTrip of -1 stands for an empty optional, because the test compares value_or(-1). Here now
// equals start in seconds, 1714564800. A valid echo gives now minus the stamp, for example
// 1714564800 - 1714564797 = 3. Surrounding blanks are trimmed, so " 1714564799 " gives 1. Signs,
// trailing words, empty input, stamps later than now, stamps older than an inquiry's lifetime and
// numbers too long for qint64 all yield no value.
void CtcpQueriesTest::pingStampRules_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<qint64>("roundTrip"); // -1: ignored
    const qint64 now = 1714564800;
    QTest::newRow("echo of ours") << QStringLiteral("1714564797") << now << qint64(3);
    QTest::newRow("same second") << QStringLiteral("1714564800") << now << qint64(0);
    QTest::newRow("blanks around") << QStringLiteral(" 1714564799 ") << now << qint64(1);
    QTest::newRow("negative") << QStringLiteral("-5") << now << qint64(-1);
    QTest::newRow("not a number") << QStringLiteral("abc") << now << qint64(-1);
    QTest::newRow("two numbers") << QStringLiteral("1714564797 123") << now << qint64(-1);
    QTest::newRow("empty") << QString() << now << qint64(-1);
    QTest::newRow("short stamp beginning with 2") << QStringLiteral("2000") << now << qint64(-1);
    QTest::newRow("ten digits beginning with 2") << QStringLiteral("2000000000") << now << qint64(-1);
    QTest::newRow("from the future") << QStringLiteral("1714564900") << now << qint64(-1);
    QTest::newRow("older than an inquiry lives") << QStringLiteral("1714564000") << now << qint64(-1);
    QTest::newRow("overlong number") << QStringLiteral("99999999999999999999999") << now << qint64(-1);
    // Once the clock passes 2,000,000,000 our own stamps begin with 2 and still count.
    QTest::newRow("our stamps after 2033") << QStringLiteral("2100000000") << qint64(2100000004) << qint64(4);
}

void CtcpQueriesTest::pingStampRules()
{
    QFETCH(QString, stamp);
    QFETCH(qint64, now);
    QFETCH(qint64, roundTrip);
    // Called statically with an explicit now, so these rules are checked without a Rig or any
    // registered inquiry.
    const std::optional<qint64> result = CtcpReplies::pingRoundTrip(stamp, now);
    QCOMPARE(result.value_or(-1), roundTrip);
}

// The command column is matched regardless of case ("time" answers a TIME query). The version body
// has a trailing blank that must not appear in the shown line. The ping body is the stamp taken at
// start, and the clock is moved two seconds before the reply arrives, which gives "2 secs.".
void CtcpQueriesTest::repliesAreShownInTheAskingWindow_data()
{
    QTest::addColumn<int>("query");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("event");
    const qint64 stamp = InquiryAsker::timestamp(start);
    QTest::newRow("version") << int(CtcpQuery::Version) << QStringLiteral("VERSION") << QStringLiteral("PeerClient 3.1 ")
                             << QStringLiteral("*** Bob is using PeerClient 3.1") << QStringLiteral("Response to my VERSION");
    QTest::newRow("time") << int(CtcpQuery::Time) << QStringLiteral("time") << QStringLiteral("Wed May  1 14:00:02 2024")
                          << QStringLiteral("*** Bob Time is Wed May  1 14:00:02 2024") << QStringLiteral("Response to my TIME");
    QTest::newRow("ping") << int(CtcpQuery::Ping) << QStringLiteral("PING") << QString::number(stamp)
                          << QStringLiteral("*** Bob Ping is 2 secs.") << QStringLiteral("Response to my PING");
}

void CtcpQueriesTest::repliesAreShownInTheAskingWindow()
{
    QFETCH(int, query);
    QFETCH(QString, command);
    QFETCH(QString, body);
    QFETCH(QString, line);
    QFETCH(QString, event);
    Rig rig;
    // The asking window is a private chat, and the line must land there rather than in the status
    // transcript.
    ChatWindow *window = rig.windows.createPrivateChat(QStringLiteral("Bob"), QStringLiteral("bob@h"));
    rig.asker.ctcp(CtcpQuery(query), QStringLiteral("Bob"), window);
    rig.clock.setTo(start.addSecs(2));
    // The reply comes from "bob", in lower case, for a query sent to "Bob". A true return means
    // CtcpReplies handled it. The match must also consume the inquiry, leaving count() at 0.
    QVERIFY(rig.replies.replyReceived(QStringLiteral("bob"), command, body));
    QCOMPARE(transcriptLines(window->transcript()).last(), line);
    QCOMPARE(rig.host.events.size(), 1);
    QCOMPARE(rig.host.events.first().name, event);
    QCOMPARE(rig.host.events.first().window, window);
    QCOMPARE(rig.inquiries.count(), 0);
}

// Every reply here is a known CTCP command, so replyReceived returns true even when nothing
// matches and the reply is swallowed silently. Bob was never asked, and Amy was asked for VERSION,
// not TIME.
void CtcpQueriesTest::replyWithoutARequestIsDropped()
{
    Rig rig;
    rig.asker.ctcp(CtcpQuery::Version, QStringLiteral("Amy"), nullptr);
    QVERIFY(rig.replies.replyReceived(QStringLiteral("Bob"), QStringLiteral("VERSION"), QStringLiteral("x")));
    QVERIFY(rig.replies.replyReceived(QStringLiteral("Amy"), QStringLiteral("TIME"), QStringLiteral("noon")));
    // An echo that cannot be ours leaves the request waiting.
    rig.asker.ctcp(CtcpQuery::Ping, QStringLiteral("Amy"), nullptr);
    // A "-1" echo fails the ping rules, so Amy's ping inquiry stays registered beside her VERSION
    // one, which makes two.
    QVERIFY(rig.replies.replyReceived(QStringLiteral("Amy"), QStringLiteral("PING"), QStringLiteral("-1")));
    QCOMPARE(rig.inquiries.count(), 2);
    QVERIFY(rig.host.events.isEmpty());
    QVERIFY(transcriptLines(rig.statusChat).isEmpty());
}

// Commands outside the handled set return false so the caller can deal with them. "VERSIONS" shows
// that a command merely beginning with VERSION is not accepted.
void CtcpQueriesTest::otherRepliesAreLeftToTheCaller()
{
    Rig rig;
    QVERIFY(!rig.replies.replyReceived(QStringLiteral("Bob"), QStringLiteral("FINGER"), QStringLiteral("x")));
    QVERIFY(!rig.replies.replyReceived(QStringLiteral("Bob"), QStringLiteral("VERSIONS"), QStringLiteral("x")));
}

void CtcpQueriesTest::expiredRequestGetsNoAnswer()
{
    Rig rig;
    rig.asker.ctcp(CtcpQuery::Version, QStringLiteral("Bob"), nullptr);
    // One second past the lifetime, followed by an explicit expire(), removes the inquiry. The
    // later reply then finds nothing to show, and only its silence is checked, not its return
    // value.
    rig.clock.setTo(start.addSecs(Inquiries::lifetimeSeconds + 1));
    rig.inquiries.expire();
    rig.replies.replyReceived(QStringLiteral("Bob"), QStringLiteral("VERSION"), QStringLiteral("late"));
    QVERIFY(rig.host.events.isEmpty());
    QVERIFY(transcriptLines(rig.statusChat).isEmpty());
}

// QTEST_MAIN supplies main(), and the moc include is needed because the test class declares
// Q_OBJECT inside this .cpp.
QTEST_MAIN(CtcpQueriesTest)
#include "tst_ctcpqueries.moc"
