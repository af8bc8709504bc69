// The rules behind the server replies the user sees: how CTCP answers are limited, how a
// member's ranks add up, where an error reply is shown, how the notify list words what the
// server reports, and the ignore commands.
#include "base/Clock.h"
#include "base/Events.h"
#include "base/Scheduler.h"
#include "base/StatusLog.h"
#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "chat/WindowList.h"
#include "commands/IgnoreCommands.h"
#include "irc/CtcpReplyLimiter.h"
#include "irc/ErrorReplies.h"
#include "irc/IgnoreList.h"
#include "irc/ModeChanges.h"
#include "irc/NotifyList.h"
#include "irc/ServerFeatures.h"
#include "support/FakeWindowHost.h"
#include "support/TranscriptLines.h"

#include <QSignalSpy>
#include <QTest>

using namespace halyx;
using namespace halyx::test;

namespace {

// A fixed start instant for ManualClock makes limiter and ignore timings deterministic.
const QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);

// Adds a server source so the text parses like a line from the server; "401 Me nobody :..."
// becomes ":irc.test 401 Me nobody :...".
Message reply(const QString &text)
{
    return Message::parse(QStringLiteral(":irc.test ") + text);
}

ServerFeatures ngircdFeatures()
{
    ServerFeatures features;
    // PREFIX pairs the mode letters q, a, o, h, v with the symbols ~, &, @, %, + in that order;
    // CHANMODES lists the channel mode classes.
    features.applyTokens({QStringLiteral("PREFIX=(qaohv)~&@%+"), QStringLiteral("CHANMODES=beI,k,l,imMnOPQRstVz")});
    return features;
}

} // namespace

// Each slot builds its own objects, so the slots share no state and can run in any order.
class RepliesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ctcpAnswersPerSenderAndInTotal();
    void ctcpDropsAreReportedOncePerSpell();

    void namesListsEveryRank_data();
    void namesListsEveryRank();
    void memberModesKeepEveryRank_data();
    void memberModesKeepEveryRank();

    void errorTextNamesItsSubject_data();
    void errorTextNamesItsSubject();
    void errorGoesWhereItWasTyped();

    void monitorWording();
    void emptyLoginCheckLeavesNoLoginWording();
    void listChangesAreAnnounced();

    void ignoreCommands_data();
    void ignoreCommands();
};

void RepliesTest::ctcpAnswersPerSenderAndInTotal()
{
    // ManualClock moves only when advanced, so the limiter's window boundaries are hit exactly.
    ManualClock clock(start);
    CtcpReplyLimiter limiter(clock);
    using V = CtcpReplyLimiter::Verdict;
    for (int n = 0; n < CtcpReplyLimiter::perSender; ++n)
        QCOMPARE(limiter.check(QStringLiteral("a@one")), V::Answer);
    // One more request from the same sender, in upper case, is dropped with a notice, so the
    // sender key is compared without regard to case.
    QCOMPARE(limiter.check(QStringLiteral("A@ONE")), V::DropAndSay);
    // Others are still answered, up to the total.
    int others = 0;
    // Ten distinct senders ask, but "a@one" has already used perSender answers out of the shared
    // total, so only the remainder are answered.
    for (int n = 0; n < 10; ++n)
        if (limiter.check(QStringLiteral("peer%1@two").arg(n)) == V::Answer)
            ++others;
    QCOMPARE(others, CtcpReplyLimiter::inTotal - CtcpReplyLimiter::perSender);
    // Ten seconds on, everyone may ask again.
    clock.advanceMs(CtcpReplyLimiter::windowMs);
    QCOMPARE(limiter.check(QStringLiteral("a@one")), V::Answer);
}

void RepliesTest::ctcpDropsAreReportedOncePerSpell()
{
    ManualClock clock(start);
    CtcpReplyLimiter limiter(clock);
    using V = CtcpReplyLimiter::Verdict;
    QList<V> verdicts;
    // Sixty requests 100 ms apart from one sender: only perSender are answered and only one drop
    // is reported, while the rest are dropped silently.
    for (int n = 0; n < 60; ++n) {
        verdicts << limiter.check(QStringLiteral("flood@host"));
        clock.advanceMs(100); // sixty requests in six seconds
    }
    QCOMPARE(verdicts.count(V::Answer), CtcpReplyLimiter::perSender);
    QCOMPARE(verdicts.count(V::DropAndSay), 1);
    // A quiet spell ends it; the next flood is reported again.
    clock.advanceMs(CtcpReplyLimiter::windowMs + 1);
    for (int n = 0; n < CtcpReplyLimiter::perSender; ++n)
        QCOMPARE(limiter.check(QStringLiteral("flood@host")), V::Answer);
    QCOMPARE(limiter.check(QStringLiteral("flood@host")), V::DropAndSay);
}

void RepliesTest::namesListsEveryRank_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("ranks");
    QTest::addColumn<int>("group");
    // The ranks come out in mode-letter order, "ov", whatever order the symbols were listed in.
    QTest::newRow("operator and voice") << "@+bob" << "ov" << int(NickGroup::Operator);
    QTest::newRow("listed out of order") << "+@bob" << "ov" << int(NickGroup::Operator);
    // A half-operator falls into the Voiced group, not the Operator group.
    QTest::newRow("half-operator") << "%bob" << "h" << int(NickGroup::Voiced);
    QTest::newRow("owner and voice") << "~+bob" << "qv" << int(NickGroup::Operator);
    QTest::newRow("none") << "bob" << "" << int(NickGroup::Other);
}

void RepliesTest::namesListsEveryRank()
{
    QFETCH(QString, entry);
    QFETCH(QString, ranks);
    QFETCH(int, group);
    // splitName strips the rank symbols from the entry, leaving the bare nick.
    const PrefixedName name = ngircdFeatures().splitName(entry);
    QCOMPARE(name.nick, QStringLiteral("bob"));
    QCOMPARE(name.ranks, ranks);
    QCOMPARE(int(name.group), group);
}

void RepliesTest::memberModesKeepEveryRank_data()
{
    QTest::addColumn<QString>("startRanks"); // as NAMES listed them
    QTest::addColumn<QStringList>("changes"); // "+v", "-o"...
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("lastLine");
    QTest::newRow("voice survives losing ops") << "" << QStringList{"+v", "+o", "-o"} << int(NickGroup::Voiced)
                                               << "*** op has De-Opped bob.";
    QTest::newRow("ops survive losing voice") << "ov" << QStringList{"-v"} << int(NickGroup::Operator)
                                              << "*** op has De-Voiced bob.";
    QTest::newRow("half-op given") << "" << QStringList{"+h"} << int(NickGroup::Voiced) << "*** op has given bob Half-Ops.";
    QTest::newRow("half-op taken") << "h" << QStringList{"-h"} << int(NickGroup::Other) << "*** op has De-HalfOpped bob.";
    QTest::newRow("owner") << "v" << QStringList{"+q"} << int(NickGroup::Operator) << "*** op has set mode +q on bob.";
    QTest::newRow("owner taken, ops kept") << "qo" << QStringList{"-q"} << int(NickGroup::Operator)
                                           << "*** op has set mode -q on bob.";
    QTest::newRow("unlisted op loses ops") << "" << QStringList{"+o", "-o"} << int(NickGroup::Other)
                                           << "*** op has De-Opped bob.";
}

void RepliesTest::memberModesKeepEveryRank()
{
    QFETCH(QString, startRanks);
    QFETCH(QStringList, changes);
    QFETCH(int, group);
    QFETCH(QString, lastLine);
    const ServerFeatures features = ngircdFeatures();
    FakeWindowHost host;
    WindowList windows(host);
    ChatWindow *window = windows.createChannel(QStringLiteral("#c"));
    // The group is set from the starting ranks and the ranks are recorded, so ModeChanges starts
    // from what a NAMES reply would have given.
    window->nickList()->add(features.groupOfRanks(startRanks), QStringLiteral("bob"));
    window->nickList()->setRanks(QStringLiteral("bob"), startRanks);
    ModeOutcome outcome;
    // Each change is applied in order and only the last outcome is kept; for "-o" the letter is
    // 'o' and the sign gives false.
    for (const QString &change : changes)
        outcome = ModeChanges::apply(*window, {change.at(1), change.at(0) == u'+', QStringLiteral("bob")},
                                     QStringLiteral("op"), QStringLiteral("Me"), features);
    QCOMPARE(int(window->nickList()->groupOf(QStringLiteral("bob"))), group);
    QCOMPARE(outcome.line, lastLine);
    // Each change is expected to produce at least one event.
    QVERIFY(!outcome.events.isEmpty());
}

void RepliesTest::errorTextNamesItsSubject_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("join refused") << "473 Me #c :Cannot join channel (+i)" << "#c: Cannot join channel (+i)";
    QTest::newRow("no such nick") << "401 Me nobody :No such nick/channel" << "nobody: No such nick/channel";
    QTest::newRow("no subject") << "451 Me :You have not registered" << "You have not registered";
}

void RepliesTest::errorTextNamesItsSubject()
{
    QFETCH(QString, line);
    QFETCH(QString, text);
    // When a subject sits between the own nick and the trailing text, it is put before the colon;
    // numeric 451 has none, so only the text is left.
    QCOMPARE(ErrorReplies::text(reply(line)), text);
}

void RepliesTest::errorGoesWhereItWasTyped()
{
    FakeWindowHost host;
    WindowList windows(host);
    ErrorReplies errors(windows, host);
    ChatWindow *here = windows.createChannel(QStringLiteral("#here"));
    ChatWindow *there = windows.createChannel(QStringLiteral("#there"));
    // Records that "/join #secret,#other" was typed in #here, which covers both channels named.
    windows.typedOrigins().note(here, QStringLiteral("/join #secret,#other"));

    // #secret was named in the command typed in #here, so the error shows there with a "*** "
    // prefix.
    errors.show(reply(QStringLiteral("473 Me #secret :Cannot join channel (+i)")));
    QVERIFY(transcriptLines(here->transcript()).contains(QStringLiteral("*** #secret: Cannot join channel (+i)")));
    // A reply about a chat the user did not type about goes to that chat.
    errors.show(reply(QStringLiteral("482 Me #there :You're not channel operator")));
    QVERIFY(transcriptLines(there->transcript()).contains(QStringLiteral("*** #there: You're not channel operator")));
    // Typed in the chat the reply is about, after naming it elsewhere: the newer line counts.
    windows.typedOrigins().note(here, QStringLiteral("/join #there"));
    windows.typedOrigins().note(there, QStringLiteral("/kick bob"));
    errors.show(reply(QStringLiteral("482 Me #there :Your privileges are too low")));
    QVERIFY(transcriptLines(there->transcript()).contains(QStringLiteral("*** #there: Your privileges are too low")));
    QVERIFY(transcriptLines(here->transcript()).filter(QStringLiteral("privileges")).isEmpty());
    // Nothing to go by: the status list.
    errors.show(reply(QStringLiteral("401 Me ghost :No such nick/channel")));
    // Status entries carry the text without the "*** " prefix.
    QCOMPARE(host.status.last(), QStringLiteral("ghost: No such nick/channel"));
    // A chat closed since is no destination.
    windows.closeWindow(here);
    // #other was named from #here, but that window is closed, so the error goes to the status
    // list.
    errors.show(reply(QStringLiteral("471 Me #other :Cannot join channel (+l)")));
    QCOMPARE(host.status.last(), QStringLiteral("#other: Cannot join channel (+l)"));
    // The client's own capability request on a server that has none is no news for the user.
    const qsizetype before = host.status.size();
    errors.show(reply(QStringLiteral("421 Me CAP :Unknown command")));
    QCOMPARE(host.status.size(), before);
}

void RepliesTest::monitorWording()
{
    StatusLog status;
    Events events;
    NotifyList notify(status, events);
    // The first reply after startMonitoredLoginCheck counts as the login check and is worded "is
    // on IRC."; later changes are worded as joining or leaving.
    notify.setNicknames({QStringLiteral("amy"), QStringLiteral("ben")});
    notify.startMonitoredLoginCheck();
    // "AMY" is matched to "amy" without regard to case.
    notify.handleMonitorReply({QStringLiteral("AMY")}, true);
    QCOMPARE(status.all().last(), QStringLiteral("amy is on IRC."));
    notify.handleMonitorReply({QStringLiteral("ben")}, false);
    notify.handleMonitorReply({QStringLiteral("ben")}, true);
    QCOMPARE(status.all().last(), QStringLiteral("ben has joined IRC."));
    // "stranger" is not on the list and must not produce a line of its own.
    notify.handleMonitorReply({QStringLiteral("amy"), QStringLiteral("stranger")}, false);
    QCOMPARE(status.all().last(), QStringLiteral("amy has Left IRC."));
    // isOnline takes a row index: row 0 is amy and row 1 is ben.
    QVERIFY(!notify.isOnline(0));
    QVERIFY(notify.isOnline(1));
}

void RepliesTest::emptyLoginCheckLeavesNoLoginWording()
{
    StatusLog status;
    Events events;
    NotifyList notify(status, events);
    notify.skipLoginCheck(); // the list was empty at login
    notify.setNicknames({QStringLiteral("amy")});
    // With the login check skipped, the very first ISON reply is already worded as a join.
    notify.handleIsonReply(QStringLiteral("amy"));
    QCOMPARE(status.all().last(), QStringLiteral("amy has joined IRC."));
}

void RepliesTest::listChangesAreAnnounced()
{
    StatusLog status;
    Events events;
    NotifyList notify(status, events);
    // Each watchChanged emission carries the nicks added as its first argument and the nicks
    // removed as its second.
    QSignalSpy changed(&notify, &NotifyList::watchChanged);
    notify.setNicknames({QStringLiteral("amy"), QStringLiteral("ben")});
    // addUser adds a placeholder row, which is reported as "NewNick1".
    const int row = notify.addUser();
    // A rename is reported as the new nick added and the old one removed.
    notify.rename(row, QStringLiteral("cat"));
    notify.removeUser(notify.rowOf(QStringLiteral("amy")));
    // Going from ben and cat to ben, cat and dan reports only dan as added and nothing as removed.
    notify.setNicknames({QStringLiteral("ben"), QStringLiteral("cat"), QStringLiteral("dan")});
    // Five emissions in all: two setNicknames calls, the add, the rename and the removal.
    QCOMPARE(changed.count(), 5);
    QCOMPARE(changed.at(0).at(0).toStringList(), (QStringList{QStringLiteral("amy"), QStringLiteral("ben")}));
    QCOMPARE(changed.at(1).at(0).toStringList(), QStringList{QStringLiteral("NewNick1")});
    QCOMPARE(changed.at(2).at(0).toStringList(), QStringList{QStringLiteral("cat")});
    QCOMPARE(changed.at(2).at(1).toStringList(), QStringList{QStringLiteral("NewNick1")});
    QCOMPARE(changed.at(3).at(1).toStringList(), QStringList{QStringLiteral("amy")});
    QCOMPARE(changed.at(4).at(0).toStringList(), QStringList{QStringLiteral("dan")});
    QVERIFY(changed.at(4).at(1).toStringList().isEmpty());
}

void RepliesTest::ignoreCommands_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("minutes"); // -2: no entry made
    QTest::newRow("minutes") << "bob 5" << "-- Ignoring bob for 5 minutes." << 5;
    // With no number given, the entry lasts ten minutes.
    QTest::newRow("default time") << "bob" << "-- Ignoring bob for 10 minutes." << 10;
    // Zero minutes means a permanent entry.
    QTest::newRow("for good") << "bob 0" << "-- Ignoring bob Permanently." << 0;
    QTest::newRow("not a number") << "bob soon" << "-- Usage: /ignore nick [minutes]" << -2;
    // A negative count is refused with the usage line, just like text that is not a number.
    QTest::newRow("negative") << "bob -3" << "-- Usage: /ignore nick [minutes]" << -2;
    QTest::newRow("nobody") << "  " << "-- Usage: /ignore nick [minutes]" << -2;
}

void RepliesTest::ignoreCommands()
{
    QFETCH(QString, arguments);
    QFETCH(QString, shown);
    QFETCH(int, minutes);
    ManualClock clock(start);
    Scheduler scheduler(clock);
    StatusLog status;
    Events events;
    IgnoreList list(status, events, scheduler);
    // ignore returns the text to show, or the usage line if the arguments cannot be read.
    QCOMPARE(IgnoreCommands::ignore(&list, arguments), shown);
    QCOMPARE(list.count(), minutes == -2 ? 0 : 1);
    if (minutes == -2)
        return;
    QCOMPARE(list.minutesLeftAt(0), minutes);
    // The nick matches without regard to case, with any user and host.
    QVERIFY(list.isIgnored(QStringLiteral("BOB"), QStringLiteral("any@where")));
    // Ignored already: the list says so itself.
    QVERIFY(IgnoreCommands::ignore(&list, QStringLiteral("bob")).isEmpty());
    QCOMPARE(list.count(), 1);
    // unignore also matches without regard to case and returns an empty text on success.
    QVERIFY(IgnoreCommands::unignore(&list, QStringLiteral("Bob")).isEmpty());
    QCOMPARE(list.count(), 0);
    // Once the nick is gone, unignore reports that it is not listed.
    QCOMPARE(IgnoreCommands::unignore(&list, QStringLiteral("bob")), QStringLiteral("-- bob is not on the Ignore List."));
}

QTEST_MAIN(RepliesTest)
#include "tst_replies.moc"
