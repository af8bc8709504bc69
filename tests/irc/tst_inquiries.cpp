/*
 * Tests the inquiry list and the actions taken when an inquiry is answered, from a bench that
 * wires an Inquiries list to a manual clock and real ignore and notify lists. The list tests
 * create, find, take, expire and clear inquiries and round-trip the purpose and kind names. The
 * action tests fill in an inquiry's answer fields, call show with its id, and check what was
 * written to windows or the status chat, sent to the server, prompted, raised or emitted. The last
 * two tests run a real host-name look-up in the background and wait for it.
 */
#include "base/Clock.h"
#include "base/Events.h"
#include "base/Scheduler.h"
#include "base/StatusLog.h"
#include "chat/ChatWindow.h"
#include "chat/Transcript.h"
#include "irc/IgnoreList.h"
#include "irc/Inquiries.h"
#include "irc/InquiryAnswerActions.h"
#include "irc/NotifyList.h"
#include "support/FakeWindowHost.h"
#include "support/ScriptedPrompts.h"
#include "support/TranscriptLines.h"
#include "themes/Theme.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace halyx;
using namespace halyx::test;

namespace {

// Fixed start time in UTC; the expiry tests move the manual clock relative to it, so an inquiry's
// age is an exact number of seconds.
const QDateTime start = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// The inquiry list with a clock the test moves, the results acting on it with real ignore and
// notify lists, and what they send, say and write.
struct Bench
{
    // Events raised as "name:argument,argument".
    QStringList raised() const
    {
        QStringList names;
        for (const FakeWindowHost::RaisedEvent &event : core.events)
            names << event.name + u':' + event.arguments.join(u',');
        return names;
    }

    // Each call adds a new channel window owned by the bench, "#chan" by default; the pointer
    // stays valid until windows is cleared, which is how a test closes it.
    ChatWindow *window(const QString &name = QStringLiteral("#chan"))
    {
        windows.push_back(std::make_unique<ChatWindow>(ChatKind::Channel, name, QString(), Theme::statusChatView()));
        return windows.back().get();
    }

    // Members are built in declaration order, so the clock exists before inquiries and scheduler
    // take it, and inquiries exists before results is wired to it.
    ManualClock clock{start};
    Inquiries inquiries{clock};
    Transcript statusChat;
    FakeWindowHost core;
    // References into the host's lists, so tests read the sent commands and status lines directly.
    const QStringList &sent = core.sent;
    const QStringList &status = core.status;
    // The user lists say their own things apart from the results.
    StatusLog listStatus;
    // Events and status raised by the ignore and notify lists themselves go here, kept apart from
    // the host's lists that the results write to.
    Events listEvents;
    Scheduler scheduler{clock};
    // The ignore list's scheduler runs on the same manual clock as the inquiries.
    IgnoreList ignores{listStatus, listEvents, scheduler};
    NotifyList notify{listStatus, listEvents};
    ScriptedPrompts prompts;
    // The object under test for show: it reads inquiries and writes to the status chat, the host,
    // the prompts and both user lists.
    InquiryAnswerActions results{inquiries, statusChat, core, prompts, ignores, notify};
    // Declared last, so the windows are destroyed before every member above them.
    std::vector<std::unique_ptr<ChatWindow>> windows;
};

// Every whois field is filled, so the display rows can blank some fields to see which lines drop
// out.
WhoisAnswer fullWhois()
{
    WhoisAnswer whois;
    whois.userHost = QStringLiteral("~bob@host.example");
    whois.realName = QStringLiteral("Bob Builder");
    whois.server = QStringLiteral("irc.example.org Example server");
    whois.isOperator = true;
    whois.idle = QStringLiteral("42 secs.");
    whois.signOn = QStringLiteral("1700000000");
    whois.channels = QStringLiteral("@#one #two");
    return whois;
}

} // namespace

class InquiriesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findTakesTheNewestWithoutCase();
    void expiresAfterTheLifetime();
    // Each _data slot feeds rows to the slot of the same name without the suffix.
    void expiringALookUpFreesIt_data();
    void expiringALookUpFreesIt();
    void clearDropsEverything();
    void purposeAndKindNamesRoundTrip();
    void displayLines_data();
    void displayLines();
    void displayWritesIntoTheAskingWindowAndRemoves();
    void answerForAClosedWindowReachesTheStatusChat();
    void banAndKickBan_data();
    void banAndKickBan();
    void banListUnBanSendsTheRemoval_data();
    void banListUnBanSendsTheRemoval();
    void ignorePurposes_data();
    void ignorePurposes();
    void radarWaitsForAWatchedNickname();
    void numericUserhostNeedsNoLookUp();
    void userhostWithAHostNameIsLookedUp();
    void lookUpAnswerAfterDisconnectIsDropped();
};

// Three inquiries for the same nickname differ only in case; find must match the kind exactly and
// the target without case, and return the newest.
void InquiriesTest::findTakesTheNewestWithoutCase()
{
    Bench bench;
    const quint64 older = bench.inquiries.create(InquiryKind::Whois, InquiryPurpose::Display, QStringLiteral("Bob"));
    bench.inquiries.create(InquiryKind::Version, InquiryPurpose::Display, QStringLiteral("bob"));
    const quint64 newer = bench.inquiries.create(InquiryKind::Whois, InquiryPurpose::Radar, QStringLiteral("BOB"));
    QVERIFY(older != newer);

    // The Version inquiry created in between does not count because its kind differs; "bo" below
    // shows that a prefix of the target does not match.
    Inquiry *found = bench.inquiries.find(InquiryKind::Whois, QStringLiteral("bOb"));
    QVERIFY(found);
    QCOMPARE(found->id, newer);
    QCOMPARE(found->purpose, InquiryPurpose::Radar);
    QVERIFY(!bench.inquiries.find(InquiryKind::Time, QStringLiteral("bob")));
    QVERIFY(!bench.inquiries.find(InquiryKind::Whois, QStringLiteral("bo")));

    // take succeeds once; afterwards the older Whois is the newest match left, and a second take
    // of the same id fails.
    QVERIFY(bench.inquiries.take(newer));
    QCOMPARE(bench.inquiries.find(InquiryKind::Whois, QStringLiteral("bob"))->id, older);
    QVERIFY(!bench.inquiries.take(newer)); // gone already
}

void InquiriesTest::expiresAfterTheLifetime()
{
    Bench bench;
    // The old inquiry is created at start and the young one 300 seconds later.
    const quint64 old = bench.inquiries.create(InquiryKind::Whois, InquiryPurpose::Display, QStringLiteral("a"));
    bench.clock.setTo(start.addSecs(300));
    const quint64 young = bench.inquiries.create(InquiryKind::Whois, InquiryPurpose::Display, QStringLiteral("a"));

    bench.clock.setTo(start.addSecs(Inquiries::lifetimeSeconds));
    // At exactly lifetimeSeconds the old inquiry's age equals the lifetime and is kept, so expiry
    // removes only inquiries strictly older.
    QCOMPARE(bench.inquiries.expire(), 0); // exactly the lifetime old: not older
    bench.clock.setTo(start.addSecs(Inquiries::lifetimeSeconds + 1));
    // One second more removes the old inquiry only; the young one is lifetimeSeconds - 299 seconds
    // old.
    QCOMPARE(bench.inquiries.expire(), 1);
    QVERIFY(!bench.inquiries.byId(old));
    QVERIFY(bench.inquiries.byId(young));
    // 300 + lifetimeSeconds + 1 puts the young inquiry one second past the lifetime, leaving the
    // list empty.
    bench.clock.setTo(start.addSecs(300 + Inquiries::lifetimeSeconds + 1));
    QCOMPARE(bench.inquiries.expire(), 1);
    QCOMPARE(bench.inquiries.count(), 0);
}

void InquiriesTest::expiringALookUpFreesIt_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("host look-up") << int(InquiryKind::Dns);
    QTest::newRow("USERHOST never answered") << int(InquiryKind::DnsUserhost);
}

void InquiriesTest::expiringALookUpFreesIt()
{
    QFETCH(int, kind);
    Bench bench;
    bench.inquiries.create(InquiryKind(kind), InquiryPurpose::Display, QStringLiteral("Bob"));
    // The pending look-up is set in lower case while the target is "Bob"; expiring the inquiry
    // still clears it, for both look-up kinds.
    bench.inquiries.setPendingLookUp(QStringLiteral("bob"));
    bench.clock.setTo(start.addSecs(Inquiries::lifetimeSeconds + 1));
    bench.inquiries.expire();
    QVERIFY(bench.inquiries.pendingLookUp().isEmpty());
}

void InquiriesTest::clearDropsEverything()
{
    Bench bench;
    bench.inquiries.create(InquiryKind::Names, InquiryPurpose::Display, QStringLiteral("#a"));
    bench.inquiries.create(InquiryKind::Dns, InquiryPurpose::Display, QStringLiteral("b"));
    bench.inquiries.setPendingLookUp(QStringLiteral("b"));
    // clear empties the list and also forgets the pending look-up.
    bench.inquiries.clear();
    QCOMPARE(bench.inquiries.count(), 0);
    QVERIFY(bench.inquiries.pendingLookUp().isEmpty());
}

void InquiriesTest::purposeAndKindNamesRoundTrip()
{
    const QStringList purposes{QStringLiteral("display"), QStringLiteral("radar"), QStringLiteral("ignore5"),
                               QStringLiteral("ignore10"), QStringLiteral("ignore30"), QStringLiteral("ignore60"),
                               QStringLiteral("ignorep"), QStringLiteral("kickban"), QStringLiteral("ban"),
                               QStringLiteral("getbanlist")};
    // Each name must map to a purpose and back to the same text.
    for (const QString &name : purposes) {
        const std::optional<InquiryPurpose> purpose = inquiryPurposeFromName(name);
        QVERIFY2(purpose, qPrintable(name));
        QCOMPARE(inquiryPurposeName(*purpose), name);
    }
    // ignoreMinutes gives 0 for a permanent ignore and no value for purposes that are not ignores.
    QCOMPARE(ignoreMinutes(InquiryPurpose::Ignore30), std::optional<int>(30));
    QCOMPARE(ignoreMinutes(InquiryPurpose::IgnorePermanent), std::optional<int>(0));
    QVERIFY(!ignoreMinutes(InquiryPurpose::Ban));
    // Kind names are matched without case, as "DNSUSERHOST" shows; "who" is not a kind.
    QCOMPARE(inquiryKindFromName(QStringLiteral("DNSUSERHOST")), std::optional<InquiryKind>(InquiryKind::DnsUserhost));
    QVERIFY(!inquiryKindFromName(QStringLiteral("who")));
}

void InquiriesTest::displayLines_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("full");
    QTest::addColumn<QStringList>("lines");

    // The full row shows the operator, idle and channels lines; the second row blanks those fields
    // and their lines disappear, while the other lines and the frame stay.
    QTest::newRow("whois, every field") << int(InquiryKind::Whois) << true
        << QStringList{QStringLiteral("********  Who Is Response For Bob  ********"),
                       QStringLiteral("*** Bob is ~bob@host.example"),
                       QStringLiteral("*** Bob's Name is Bob Builder."),
                       QStringLiteral("*** Bob is connected to irc.example.org Example server."),
                       QStringLiteral("*** Bob is an IRC-COP."),
                       QStringLiteral("*** Bob has been idle for 42 secs."),
                       QStringLiteral("*** Bob is on: @#one #two"),
                       QStringLiteral("*******************************")};
    QTest::newRow("whois, no operator, idle or channels") << int(InquiryKind::Whois) << false
        << QStringList{QStringLiteral("********  Who Is Response For Bob  ********"),
                       QStringLiteral("*** Bob is ~bob@host.example"),
                       QStringLiteral("*** Bob's Name is Bob Builder."),
                       QStringLiteral("*** Bob is connected to irc.example.org Example server."),
                       QStringLiteral("*******************************")};
    QTest::newRow("version") << int(InquiryKind::Version) << true
                             << QStringList{QStringLiteral("*** Bob is using SomeClient 1.0")};
    QTest::newRow("time") << int(InquiryKind::Time) << true
                          << QStringList{QStringLiteral("*** Bob Time is Wed May 1 12:00:00 2024")};
    QTest::newRow("ping") << int(InquiryKind::Ping) << true << QStringList{QStringLiteral("*** Bob Ping is 3 secs.")};
    QTest::newRow("names") << int(InquiryKind::Names) << true
                           << QStringList{QStringLiteral("--- Names list for Bob..."), QStringLiteral("- @op +v plain"),
                                          QStringLiteral("--- End of Names List.")};
    QTest::newRow("dns") << int(InquiryKind::Dns) << true << QStringList{QStringLiteral("- Bob is at 10.0.0.1")};
}

void InquiriesTest::displayLines()
{
    QFETCH(int, kind);
    QFETCH(bool, full);
    QFETCH(QStringList, lines);
    // Built directly rather than through the list; every answer field is filled and only the kind
    // decides which ones appear.
    Inquiry inquiry;
    inquiry.kind = InquiryKind(kind);
    inquiry.target = QStringLiteral("Bob");
    inquiry.whois = fullWhois();
    if (!full) {
        inquiry.whois.isOperator = false;
        inquiry.whois.idle.clear();
        inquiry.whois.channels.clear();
    }
    inquiry.version = QStringLiteral("SomeClient 1.0");
    inquiry.time = QStringLiteral("Wed May 1 12:00:00 2024");
    inquiry.ping = QStringLiteral("3 secs.");
    // The padded names string must come out as "- @op +v plain", without the trailing space.
    inquiry.names = QStringLiteral(" @op +v plain ");
    inquiry.address = QStringLiteral("10.0.0.1");
    QCOMPARE(InquiryAnswerActions::displayLines(inquiry), lines);
}

void InquiriesTest::displayWritesIntoTheAskingWindowAndRemoves()
{
    Bench bench;
    ChatWindow *chat = bench.window();
    // The window may already hold lines when it is created, so the check is one line more than
    // this count.
    const int before = int(transcriptLines(chat->transcript()).size());
    // The fifth argument is the window that asked; the fourth, the channel, is left empty.
    const quint64 id = bench.inquiries.create(InquiryKind::Version, InquiryPurpose::Display, QStringLiteral("Bob"), {}, chat);
    bench.inquiries.byId(id)->version = QStringLiteral("Thing 2");
    // show writes the answer, removes the inquiry and leaves the status chat empty.
    bench.results.show(id);
    const QStringList lines = transcriptLines(chat->transcript());
    QCOMPARE(lines.size(), before + 1);
    QCOMPARE(lines.last(), QStringLiteral("*** Bob is using Thing 2"));
    QCOMPARE(bench.inquiries.count(), 0);
    QCOMPARE(transcriptLines(bench.statusChat).size(), 0);
}

void InquiriesTest::answerForAClosedWindowReachesTheStatusChat()
{
    Bench bench;
    ChatWindow *chat = bench.window();
    const quint64 id = bench.inquiries.create(InquiryKind::Time, InquiryPurpose::Display, QStringLiteral("Bob"), {}, chat);
    // Destroying the window before the answer arrives makes show fall back to the status chat.
    bench.windows.clear(); // the window closes before the answer
    bench.inquiries.byId(id)->time = QStringLiteral("noon");
    bench.results.show(id);
    QCOMPARE(transcriptLines(bench.statusChat), QStringList{QStringLiteral("*** Bob Time is noon")});
}

void InquiriesTest::banAndKickBan_data()
{
    QTest::addColumn<int>("purpose");
    QTest::addColumn<QString>("userHost");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("ban") << int(InquiryPurpose::Ban) << QStringLiteral("~bob@host.example")
                         << QStringList{QStringLiteral("MODE #chan +b *!*@host.example")};
    QTest::newRow("kickban") << int(InquiryPurpose::KickBan) << QStringLiteral("~bob@host.example")
                             << QStringList{QStringLiteral("MODE #chan +b *!*@host.example"),
                                            QStringLiteral("KICK #chan :Bob")};
    // With no address, or an address without '@', a ban sends nothing, while a kickban still sends
    // the kick.
    QTest::newRow("ban without an address") << int(InquiryPurpose::Ban) << QString() << QStringList();
    QTest::newRow("ban of an address without @") << int(InquiryPurpose::Ban) << QStringLiteral("nohost") << QStringList();
    QTest::newRow("kickban without an address kicks only") << int(InquiryPurpose::KickBan) << QString()
                                                            << QStringList{QStringLiteral("KICK #chan :Bob")};
}

void InquiriesTest::banAndKickBan()
{
    QFETCH(int, purpose);
    QFETCH(QString, userHost);
    QFETCH(QStringList, sent);
    Bench bench;
    // The fourth argument, "#chan", is the channel that the MODE and KICK commands name.
    const quint64 id = bench.inquiries.create(InquiryKind::Whois, InquiryPurpose(purpose), QStringLiteral("Bob"),
                                              QStringLiteral("#chan"));
    bench.inquiries.byId(id)->whois.userHost = userHost;
    bench.results.show(id);
    QCOMPARE(bench.sent, sent);
    // The inquiry is removed in every row, including those that send nothing.
    QCOMPARE(bench.inquiries.count(), 0);
}

void InquiriesTest::banListUnBanSendsTheRemoval_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("UnBan") << QStringLiteral("*!*@b.example") << QStringList{QStringLiteral("MODE #chan -b *!*@b.example")};
    // An empty choice closes the ban list prompt and sends nothing.
    QTest::newRow("Close") << QString() << QStringList();
}

void InquiriesTest::banListUnBanSendsTheRemoval()
{
    QFETCH(QString, choice);
    QFETCH(QStringList, sent);
    Bench bench;
    const quint64 id = bench.inquiries.create(InquiryKind::BanList, InquiryPurpose::GetBanList, QStringLiteral("#chan"));
    bench.inquiries.byId(id)->banMasks = {QStringLiteral("*!*@a.example"), QStringLiteral("*!*@b.example")};
    // The scripted prompt returns this choice the next time a ban list is shown.
    bench.prompts.chooseNextBan(choice);
    bench.results.show(id);
    // Exactly one prompt, titled with the channel, lists the masks in the order they were stored.
    QCOMPARE(bench.prompts.banLists.size(), 1);
    QCOMPARE(bench.prompts.banLists.first().first, QStringLiteral("Ban List for #chan"));
    QCOMPARE(bench.prompts.banLists.first().second,
             (QStringList{QStringLiteral("*!*@a.example"), QStringLiteral("*!*@b.example")}));
    QCOMPARE(bench.sent, sent);
}

void InquiriesTest::ignorePurposes_data()
{
    QTest::addColumn<int>("purpose");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("ending");
    QTest::newRow("5") << int(InquiryPurpose::Ignore5) << 5 << QStringLiteral(") for 5 minutes.");
    QTest::newRow("10") << int(InquiryPurpose::Ignore10) << 10 << QStringLiteral(") for 10 minutes.");
    QTest::newRow("30") << int(InquiryPurpose::Ignore30) << 30 << QStringLiteral(") for 30 minutes.");
    QTest::newRow("60") << int(InquiryPurpose::Ignore60) << 60 << QStringLiteral(") for 60 minutes.");
    // The permanent row expects 0 minutes left, matching ignoreMinutes for IgnorePermanent.
    QTest::newRow("permanent") << int(InquiryPurpose::IgnorePermanent) << 0 << QStringLiteral(") Permanently.");
}

void InquiriesTest::ignorePurposes()
{
    QFETCH(int, purpose);
    QFETCH(int, minutes);
    QFETCH(QString, ending);
    Bench bench;
    const quint64 id = bench.inquiries.create(InquiryKind::Whois, InquiryPurpose(purpose), QStringLiteral("Bob"));
    bench.inquiries.byId(id)->whois.userHost = QStringLiteral("~bob@h");
    bench.results.show(id);
    QCOMPARE(bench.ignores.count(), 1);
    QCOMPARE(bench.ignores.nicknameAt(0), QStringLiteral("Bob"));
    QCOMPARE(bench.ignores.addressAt(0), QStringLiteral("~bob@h"));
    QCOMPARE(bench.ignores.minutesLeftAt(0), minutes);
    // The confirmation goes to the host's status, not to the ignore list's own status log.
    QCOMPARE(bench.status.last(), QStringLiteral("Now Ignoring Bob (~bob@h") + ending);

    // When the ignore list refuses (full, or ignored already), nothing claims it happened.
    Bench refusing;
    // A permanent entry for the same nickname and address makes the later add a duplicate, so the
    // list refuses it.
    refusing.ignores.add(QStringLiteral("Bob"), QStringLiteral("~bob@h"), IgnoreList::permanent);
    const quint64 other = refusing.inquiries.create(InquiryKind::Whois, InquiryPurpose(purpose), QStringLiteral("Bob"));
    refusing.inquiries.byId(other)->whois.userHost = QStringLiteral("~bob@h");
    refusing.results.show(other);
    QCOMPARE(refusing.ignores.count(), 1);
    // Only the ignore list reports the refusal; the results write no status line of their own.
    QCOMPARE(refusing.listStatus.last(), QStringLiteral("Already ignoring ~bob@h (Bob)."));
    QVERIFY(refusing.status.isEmpty());
}

void InquiriesTest::radarWaitsForAWatchedNickname()
{
    Bench bench;
    // The spy records every radarResultReady emission with its argument.
    QSignalSpy results(&bench.results, &InquiryAnswerActions::radarResultReady);
    const quint64 id = bench.inquiries.create(InquiryKind::Whois, InquiryPurpose::Radar, QStringLiteral("Bob"));
    bench.inquiries.byId(id)->whois.userHost = QStringLiteral("~bob@h");

    // With an empty notify list, show emits nothing and keeps the inquiry.
    bench.results.show(id);
    QCOMPARE(results.count(), 0);
    QVERIFY(bench.inquiries.byId(id)); // waits until it expires

    // The watched nickname differs in case from the target and still matches.
    bench.notify.setNicknames({QStringLiteral("BOB")});
    bench.results.show(id);
    QCOMPARE(results.count(), 1);
    // The first emission's first argument holds the RadarResult in a QVariant.
    const RadarResult result = results.first().first().value<RadarResult>();
    QCOMPARE(result.nick, QStringLiteral("Bob"));
    QCOMPARE(result.address, QStringLiteral("~bob@h"));
    // Fields left empty in the whois answer come out as "N/A", and empty channels as "None"; the
    // inquiry is removed once the result is emitted.
    QCOMPARE(result.name, QStringLiteral("N/A"));
    QCOMPARE(result.server, QStringLiteral("N/A"));
    QCOMPARE(result.idle, QStringLiteral("N/A"));
    QCOMPARE(result.channels, QStringLiteral("None"));
    QVERIFY(!bench.inquiries.byId(id));
}

void InquiriesTest::numericUserhostNeedsNoLookUp()
{
    Bench bench;
    ChatWindow *chat = bench.window();
    const quint64 id = bench.inquiries.create(InquiryKind::DnsUserhost, InquiryPurpose::Display, QStringLiteral("Bob"), {}, chat);
    // A numeric address is written straight to the window with no look-up, and the inquiry is
    // removed.
    bench.inquiries.byId(id)->address = QStringLiteral("192.0.2.7");
    bench.results.show(id);
    QCOMPARE(transcriptLines(chat->transcript()).last(), QStringLiteral("- Bob is at 192.0.2.7"));
    QCOMPARE(bench.inquiries.count(), 0);
}

void InquiriesTest::userhostWithAHostNameIsLookedUp()
{
    Bench bench;
    ChatWindow *chat = bench.window();
    // The spy records each change of the look-up running state.
    QSignalSpy running(&bench.results, &InquiryAnswerActions::lookUpRunningChanged);
    const quint64 id = bench.inquiries.create(InquiryKind::DnsUserhost, InquiryPurpose::Display, QStringLiteral("Bob"), {}, chat);
    // A host name rather than an address makes show start a real background resolution of
    // "localhost".
    bench.inquiries.byId(id)->address = QStringLiteral("localhost");
    bench.results.show(id);

    // The look-up runs in the background, under a "dns" inquiry of its own.
    QCOMPARE(bench.inquiries.pendingLookUp(), QStringLiteral("Bob"));
    QVERIFY(bench.inquiries.find(InquiryKind::Dns, QStringLiteral("bob")));
    // QTRY_VERIFY_WITH_TIMEOUT runs the event loop until the list empties or 15 seconds pass.
    QTRY_VERIFY_WITH_TIMEOUT(bench.inquiries.count() == 0, 15000);
    const QString last = transcriptLines(chat->transcript()).last();
    // localhost may resolve to IPv4 or IPv6 loopback, so either answer is accepted.
    QVERIFY2(last == QStringLiteral("- Bob is at 127.0.0.1") || last == QStringLiteral("- Bob is at ::1"), qPrintable(last));
    QVERIFY(bench.inquiries.pendingLookUp().isEmpty());
    QCOMPARE(bench.raised(), QStringList{QStringLiteral("Response to my dns:Bob,") + last.section(u' ', 4)});
    // The running state changes twice and ends as false once the look-up is done.
    QCOMPARE(running.count(), 2);
    QCOMPARE(running.last().first().toBool(), false);
}

void InquiriesTest::lookUpAnswerAfterDisconnectIsDropped()
{
    Bench bench;
    ChatWindow *chat = bench.window();
    const int before = int(transcriptLines(chat->transcript()).size());
    const quint64 id = bench.inquiries.create(InquiryKind::DnsUserhost, InquiryPurpose::Display, QStringLiteral("Bob"), {}, chat);
    bench.inquiries.byId(id)->address = QStringLiteral("localhost");
    bench.results.show(id);
    // clear drops Bob's inquiries while his look-up is still running, so its answer must find
    // nothing to write into.
    bench.inquiries.clear();
    // A second look-up started afterwards gets its own answer and no other.
    const quint64 second = bench.inquiries.create(InquiryKind::DnsUserhost, InquiryPurpose::Display, QStringLiteral("Amy"), {}, chat);
    bench.inquiries.byId(second)->address = QStringLiteral("localhost");
    bench.results.show(second);
    QTRY_VERIFY_WITH_TIMEOUT(bench.inquiries.count() == 0, 15000);
    const QStringList lines = transcriptLines(chat->transcript());
    // Only Amy's answer reaches the window, and only one event is raised.
    QCOMPARE(lines.size(), before + 1);
    QVERIFY(lines.last().startsWith(QStringLiteral("- Amy is at ")));
    QCOMPARE(bench.raised().size(), 1);
}

// QTEST_MAIN creates the application and runs each private slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(InquiriesTest)
#include "tst_inquiries.moc"
