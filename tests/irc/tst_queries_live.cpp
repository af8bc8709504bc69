/*
 * Runs the client against a locally started IRC server and two scripted peers, bob and carol, and
 * checks how it asks questions and shows the answers. initTestCase starts the server, logs the
 * client in and registers both peers. The slots run in declaration order and build on each other's
 * state: carol creates the channel and makes the client operator, bob joins, later slots query,
 * ban and kick bob there, and the last slot disconnects. The helpers read the channel window's
 * transcript as plain lines and fall back to an empty list while that window does not exist. Every
 * check on server traffic polls for up to waitMs.
 */
#include "app/Client.h"
#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "chat/WindowList.h"
#include "irc/InquiryAsker.h"
#include "irc/Inquiries.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/NgircdServer.h"
#include "support/ScriptedPeer.h"
#include "support/TranscriptLines.h"

#include <QTest>

#include <memory>

using namespace halyx;
using namespace halyx::test;

namespace {

// Upper bound in milliseconds for each polling wait, since every answer makes a real round trip
// through the server.
constexpr int waitMs = 15000;
const QString channelName = QStringLiteral("#halyx");
const QString otherChannel = QStringLiteral("#elsewhere");

// Wraps a CTCP body in the 0x01 delimiter on both sides as it travels inside message text, so
// "PING 5" becomes "\x01PING 5\x01".
QString ctcp(const QString &body)
{
    return QChar(0x01) + body + QChar(0x01);
}

// The prefix comes first so the any_of lambda below reads as "line starts with text".
bool startsWith(const QString &prefix, const QString &line)
{
    return line.startsWith(prefix);
}

} // namespace

// The client asks a real ngircd and scripted peers questions and shows their answers: the
// status chat view at login, NAMES on joining and of a channel the client is not on, WHOIS,
// USERHOST, the ban list with its removal, kick-ban, and CTCP VERSION, TIME and PING.
class QueriesLiveTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void statusChatHoldsTheWelcome();
    void namesOnJoiningFillTheNickList();
    void whoisOfAPeerInTheAskingWindow();
    void namesOfAChannelNotJoined();
    void addressOfAPeer();
    void banListAndUnBan();
    void ctcpQueriesAnsweredByAPeer_data();
    void ctcpQueriesAnsweredByAPeer();
    void kickBanOfAPeer();
    void disconnectDropsPendingInquiries();
    void cleanupTestCase();

private:
    Client &client() { return fixture->client(); }
    // Looked up on every call rather than cached, so it yields nullptr until the join has landed;
    // the polling checks guard with "window() &&".
    ChatWindow *window() { return client().windows().findChannel(channelName); }
    // An empty list while the window is missing lets hasLine simply stay false during a wait
    // instead of dereferencing null.
    QStringList lines() { return window() ? transcriptLines(window()->transcript()) : QStringList{}; }
    bool hasLine(const QString &text) { return lines().contains(text); }
    bool hasLineStarting(const QString &text)
    {
        const QStringList all = lines();
        return std::any_of(all.cbegin(), all.cend(), [&](const QString &l) { return startsWith(text, l); });
    }

    // Server and fixture are created inside initTestCase so that a failed start fails the test;
    // they are released in cleanupTestCase.
    std::unique_ptr<NgircdServer> server;
    std::unique_ptr<ClientFixture> fixture;
    // The peers are plain members, so they live exactly as long as the test object.
    ScriptedPeer bob;
    ScriptedPeer carol;
};

void QueriesLiveTest::initTestCase()
{
    server = std::make_unique<NgircdServer>();
    // The server must be running before the fixture is given its host and port on the next lines.
    QVERIFY2(server->start(), qPrintable(server->errorText()));
    // "Halyx" is the nick the later slots expect in server traffic, as in "MODE +o Halyx" and the
    // ":Halyx!" source prefix.
    fixture = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Halyx")});
    fixture->setServer(server->host(), QString::number(server->port()));
    fixture->start();
    fixture->connectToServer();
    // Later slots assume a completed login, so the whole case stops here if the client never
    // reaches LoggedIn.
    QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::LoggedIn, waitMs);
    QVERIFY(bob.connectAndRegister(server->host(), server->port(), QStringLiteral("bob")));
    QVERIFY(carol.connectAndRegister(server->host(), server->port(), QStringLiteral("carol")));
}

void QueriesLiveTest::statusChatHoldsTheWelcome()
{
    // Polls until the welcome line has arrived before taking a snapshot, because reading once
    // would race the login traffic.
    QTRY_VERIFY_WITH_TIMEOUT(transcriptLines(client().statusChat()).contains(QStringLiteral("- Welcome to the test server")), waitMs);
    const QStringList shown = transcriptLines(client().statusChat());
    QVERIFY(std::any_of(shown.cbegin(), shown.cend(), [](const QString &l) { return l.startsWith(QStringLiteral("Your host is irc.halyx.test")); }));
    // 251 is kept for the 252 entry and shown without its colons.
    QVERIFY(std::any_of(shown.cbegin(), shown.cend(), [](const QString &l) { return l.startsWith(QStringLiteral("There are ")) && !l.contains(u':'); }));
}

void QueriesLiveTest::namesOnJoiningFillTheNickList()
{
    // carol opens the channel, so she is its operator when the client joins.
    carol.sendLine(QStringLiteral("JOIN ") + channelName);
    // Waiting for carol's 366 (end of NAMES) ensures the channel exists with carol in it before
    // the client joins; otherwise the client could create it and be operator itself.
    QVERIFY(!carol.waitForLineContaining(QStringLiteral("366 carol ") + channelName).isEmpty());
    client().connection().sendLine(QStringLiteral("JOIN ") + channelName);
    // Two members are expected: carol and the client.
    QTRY_VERIFY_WITH_TIMEOUT(window() && window()->nickList()->count() == 2, waitMs);
    NickList *members = window()->nickList();
    QCOMPARE(members->groupOf(QStringLiteral("carol")), NickGroup::Operator);
    QCOMPARE(members->nickAt(0), QStringLiteral("carol")); // operators first, without their "@"
    QCOMPARE(members->groupOf(QStringLiteral("Halyx")), NickGroup::Other);
    // The client joined an existing channel, so it starts without any rank.
    QCOMPARE(window()->ownStatus(), OwnStatus::Other);

    // carol hands the client operator status for the ban tests.
    carol.sendLine(QStringLiteral("MODE ") + channelName + QStringLiteral(" +o Halyx"));
    // The ban and kick-ban slots need this operator status, so it must be confirmed before
    // continuing.
    QTRY_VERIFY_WITH_TIMEOUT(window()->ownStatus() == OwnStatus::Operator, waitMs);
    bob.sendLine(QStringLiteral("JOIN ") + channelName);
    // bob joins last, and the WHOIS slot then expects the channel in bob's channel list.
    QTRY_VERIFY_WITH_TIMEOUT(window()->nickList()->contains(QStringLiteral("bob")), waitMs);
}

void QueriesLiveTest::whoisOfAPeerInTheAskingWindow()
{
    // With Display as the purpose and the channel window as the target, the WHOIS block is written
    // into the channel transcript.
    client().asker().whois(QStringLiteral("bob"), InquiryPurpose::Display, window());
    // Waits for the closing row of asterisks, so every line of the block before it is already
    // present.
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(QStringLiteral("*******************************")), waitMs);
    const QStringList all = lines();
    const qsizetype top = all.indexOf(QStringLiteral("********  Who Is Response For bob  ********"));
    QVERIFY(top >= 0);
    QVERIFY2(all.at(top + 1).startsWith(QStringLiteral("*** bob is ")) && all.at(top + 1).endsWith(QStringLiteral("@127.0.0.1")),
             qPrintable(all.at(top + 1)));
    QVERIFY(all.at(top + 2).startsWith(QStringLiteral("*** bob's Name is ")));
    QVERIFY(all.at(top + 3).startsWith(QStringLiteral("*** bob is connected to irc.halyx.test")));
    QVERIFY(all.contains(QStringLiteral("*** bob is on: ") + channelName));
    // Once the answer is complete, no inquiry is left pending.
    QCOMPARE(client().inquiries().count(), 0);
}

void QueriesLiveTest::namesOfAChannelNotJoined()
{
    carol.sendLine(QStringLiteral("JOIN ") + otherChannel);
    QVERIFY(!carol.waitForLineContaining(QStringLiteral("366 carol ") + otherChannel).isEmpty());
    // Asks for the names of a channel the client never joined; the answer goes into the asking
    // window.
    client().asker().names(otherChannel, window());
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(QStringLiteral("--- End of Names List.")), waitMs);
    QVERIFY(hasLine(QStringLiteral("--- Names list for ") + otherChannel + QStringLiteral("...")));
    // carol is listed with "@" because she created the other channel too.
    QVERIFY(hasLine(QStringLiteral("- @carol")));
    // Asking must not open a window for that channel.
    QVERIFY(!client().windows().findChannel(otherChannel));
}

void QueriesLiveTest::addressOfAPeer()
{
    // Both calls are expected to be accepted immediately, one after the other.
    QVERIFY(client().asker().lookUpAddress(QStringLiteral("bob"), window()));
    // The USERHOST stage holds up no other look-up; only a running address look-up does.
    QVERIFY(client().asker().lookUpAddress(QStringLiteral("carol"), window()));
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(QStringLiteral("- bob is at 127.0.0.1")), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(hasLine(QStringLiteral("- carol is at 127.0.0.1")), waitMs);
    // After both answers, nothing is left running.
    QVERIFY(!client().asker().lookUpRunning());
}

void QueriesLiveTest::banListAndUnBan()
{
    const QString mask = QStringLiteral("*!*@banned.example");
    // The mode is sent raw; bob, being in the channel, sees the server's broadcast, which confirms
    // that the ban exists.
    client().connection().sendLine(QStringLiteral("MODE ") + channelName + QStringLiteral(" +b ") + mask);
    QVERIFY(!bob.waitForLineContaining(QStringLiteral("MODE ") + channelName + QStringLiteral(" +b ") + mask).isEmpty());

    // Pre-answers the next ban-list prompt by picking this mask.
    fixture->prompts().chooseNextBan(mask);
    client().asker().banList(channelName, window());
    // banLists records each ban-list prompt shown as a pair of its title and its entries.
    QTRY_VERIFY_WITH_TIMEOUT(!fixture->prompts().banLists.isEmpty(), waitMs);
    QCOMPARE(fixture->prompts().banLists.last().first, QStringLiteral("Ban List for ") + channelName);
    QCOMPARE(fixture->prompts().banLists.last().second, QStringList{mask});
    // "UnBan" lifts it on the server.
    QVERIFY(!bob.waitForLineContaining(QStringLiteral("MODE ") + channelName + QStringLiteral(" -b ") + mask).isEmpty());
}

void QueriesLiveTest::ctcpQueriesAnsweredByAPeer_data()
{
    // The query is kept as an int in the data table and cast back to CtcpQuery at the call.
    QTest::addColumn<int>("query");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("shown");
    QTest::newRow("version") << int(CtcpQuery::Version) << QStringLiteral("VERSION") << QStringLiteral("*** bob is using PeerClient 1.0");
    QTest::newRow("time") << int(CtcpQuery::Time) << QStringLiteral("TIME") << QStringLiteral("*** bob Time is Thu Jan  1 00:00:00 2026");
    // For PING only the fixed start is compared; the elapsed seconds are checked separately below.
    QTest::newRow("ping") << int(CtcpQuery::Ping) << QStringLiteral("PING") << QStringLiteral("*** bob Ping is ");
}

void QueriesLiveTest::ctcpQueriesAnsweredByAPeer()
{
    QFETCH(int, query);
    QFETCH(QString, request);
    QFETCH(QString, shown);
    // A private chat with bob serves as the asking window; it is closed at the end of each row.
    ChatWindow *asking = client().windows().createPrivateChat(QStringLiteral("bob"), QString());
    client().asker().ctcp(CtcpQuery(query), QStringLiteral("bob"), asking);

    const QString prefix = QStringLiteral(":Halyx!");
    // Waits for the client's CTCP request as bob receives it, recognised by the ":Halyx!" source
    // prefix and the request word after 0x01.
    const QString received = bob.waitForLine([&](const QString &line) {
        return line.startsWith(prefix) && line.contains(QStringLiteral(" PRIVMSG bob :\x01") + request);
    });
    QVERIFY2(!received.isEmpty(), qPrintable(request));
    // Takes the text after " :\x01" and chops the trailing 0x01, so ":Halyx!u@h PRIVMSG bob
    // :\x01PING 1234\x01" yields "PING 1234".
    const QString body = received.section(QStringLiteral(" :\x01"), 1).chopped(1);
    // The default answer echoes the request unchanged, which serves PING; VERSION and TIME are
    // replaced with fixed answers that match the shown column.
    QString answer = body;
    if (request == QStringLiteral("VERSION"))
        answer = QStringLiteral("VERSION PeerClient 1.0");
    else if (request == QStringLiteral("TIME"))
        answer = QStringLiteral("TIME Thu Jan  1 00:00:00 2026");
    bob.sendLine(QStringLiteral("NOTICE Halyx :") + ctcp(answer)); // a PING is echoed unchanged

    // Only the last transcript line is compared, so the answer must be the most recent line shown.
    const auto answered = [&] {
        const QStringList all = transcriptLines(asking->transcript());
        return !all.isEmpty() && all.last().startsWith(shown);
    };
    QTRY_VERIFY_WITH_TIMEOUT(answered(), waitMs);
    if (request == QStringLiteral("PING")) {
        const QString last = transcriptLines(asking->transcript()).last();
        QVERIFY2(last.endsWith(QStringLiteral(" secs.")), qPrintable(last));
        bool ok = false;
        // Skips the shown prefix and reads the number before the first space, so "*** bob Ping is
        // 0 secs." gives 0; a local round trip should take well under ten seconds.
        const int seconds = last.mid(shown.size()).section(u' ', 0, 0).toInt(&ok);
        QVERIFY(ok && seconds >= 0 && seconds < 10);
    }
    QCOMPARE(client().inquiries().count(), 0);
    client().windows().closeWindow(asking);
}

void QueriesLiveTest::kickBanOfAPeer()
{
    // With KickBan as the purpose and channelName given, the WHOIS answer leads to a kick from
    // that channel and a ban built from bob's host.
    client().asker().whois(QStringLiteral("bob"), InquiryPurpose::KickBan, window(), channelName);
    const QString kick = bob.waitForLine([](const QString &line) { return line.contains(QStringLiteral(" KICK ") + channelName + QStringLiteral(" bob")); });
    QVERIFY(!kick.isEmpty());
    // The mask is bob's loopback host in the form "*!*@host", looked up in the fixture's raw log.
    QVERIFY(fixture->sawRaw(QStringLiteral("> MODE ") + channelName + QStringLiteral(" +b *!*@127.0.0.1")));
    QTRY_VERIFY_WITH_TIMEOUT(!window()->nickList()->contains(QStringLiteral("bob")), waitMs);
    // The ban holds: bob cannot come back.
    bob.sendLine(QStringLiteral("JOIN ") + channelName);
    // Numeric 474 is the server refusing the join because of a ban.
    QVERIFY(!bob.waitForLineContaining(QStringLiteral("474 bob ") + channelName).isEmpty());
}

void QueriesLiveTest::disconnectDropsPendingInquiries()
{
    // A nick that is not on the server, so the inquiry is still pending right after asking.
    client().asker().whois(QStringLiteral("nobody-here"), InquiryPurpose::Display, window());
    QVERIFY(client().inquiries().count() > 0);
    // Quits while the WHOIS is still outstanding.
    client().connection().quit(QStringLiteral("QUIT :bye"));
    QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::Disconnected, waitMs);
    // Disconnecting must clear the pending inquiries even though no reply arrived.
    QCOMPARE(client().inquiries().count(), 0);
}

void QueriesLiveTest::cleanupTestCase()
{
    // Torn down in reverse order of creation, so the client goes away while the server is still
    // up.
    fixture.reset();
    server.reset();
}

QTEST_MAIN(QueriesLiveTest)
#include "tst_queries_live.moc"
