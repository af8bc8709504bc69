// Staying connected against a real ngircd: a server that goes quiet is noticed, a lost connection
// is brought back with the same windows, their lines and their logs, and the user's own kick
// reaches the log before the window closes.
#include "app/Client.h"
#include "app/ConnectActions.h"
#include "app/Reconnector.h"
#include "base/Clock.h"
#include "base/Settings.h"
#include "base/StatusLog.h"
#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "chat/WindowList.h"
#include "net/KeepAlive.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/NgircdServer.h"
#include "support/ScriptedPeer.h"
#include "support/TcpRelay.h"
#include "support/TranscriptLines.h"

#include <QDir>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace halyx;
using namespace halyx::test;

namespace {

// A real-time limit for QTRY waits on network traffic. The client's timers run on the manual clock
// instead, so this value does not affect them.
constexpr int waitMs = 15000;
// How far past a deadline the test moves its clock.
constexpr qint64 lateMs = 5000;
// Every live test uses this one channel. Logs are read back from "logs/#halyx.txt".
const QString channelName = QStringLiteral("#halyx");

} // namespace

// Each test gets its own ngircd server, a TCP relay in front of it and a manual clock, all made in
// init. Tests that need to freeze or cut the link connect through the relay; the others connect
// straight to the server.
class TestReconnectLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void aQuietServerIsPingedAndKeptWhenItAnswers();
    void aHungServerIsNoticedAndTheConnectionLost();
    void aServerRestartKeepsTheChatWindowAndItsLog();
    void aDroppedConnectionRejoinsWithTheChannelKey();
    void waitsGrowThenRepeatEveryFiveMinutes();
    void disconnectStopsReconnecting();
    void withReconnectOffTheWindowsClose();
    void aQuitSentByHandIsNoLoss();
    void ownKickIsLoggedBeforeTheWindowCloses();

private:
    Client &client() { return fixture->client(); }
    // Starts the client (through the relay when asked), logs in and joins the channel.
    void connectAndJoin(bool throughRelay, const QString &key = QString());
    ChatWindow *channel() { return client().windows().findChannel(channelName); }
    // Returns an empty list when the window is gone (for example, a null QPointer), so callers can
    // check lines after a close without crashing.
    QStringList lines(ChatWindow *window) { return window ? transcriptLines(window->transcript()) : QStringList{}; }
    bool statusHas(const QString &text) { return client().statusLog().all().contains(text); }
    bool statusHasStarting(const QString &text)
    {
        const QStringList all = client().statusLog().all();
        // True if any status-log line begins with the text. Use this for messages whose endings
        // vary, such as a wait length followed by more words.
        return std::any_of(all.cbegin(), all.cend(), [&](const QString &line) { return line.startsWith(text); });
    }
    QString logText(const QString &name)
    {
        // Log files sit in the program folder's logs subfolder, named after the window.
        return QString::fromUtf8(fixture->folder().readFile(QStringLiteral("logs/") + name));
    }

    std::unique_ptr<NgircdServer> server;
    std::unique_ptr<TcpRelay> relay;
    // The clock is injected into the fixture. Moving it fires the client's keep-alive and
    // reconnect deadlines at once, without real waiting.
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<ClientFixture> fixture;
};

void TestReconnectLive::init()
{
    server = std::make_unique<NgircdServer>();
    QVERIFY2(server->start(), qPrintable(server->errorText()));
    relay = std::make_unique<TcpRelay>();
    QVERIFY(relay->start(QHostAddress(server->host()), server->port()));
    // The manual clock starts at the real current UTC time, so timestamps written to logs stay
    // plausible.
    clock = std::make_unique<ManualClock>(QDateTime::currentDateTimeUtc());
}

// The fixture goes first so the client stops before the relay and server it talks to. The clock
// goes last because the fixture holds a reference to it.
void TestReconnectLive::cleanup()
{
    fixture.reset();
    relay.reset();
    server.reset();
    clock.reset();
}

void TestReconnectLive::connectAndJoin(bool throughRelay, const QString &key)
{
    // A new fixture per connect, with "Halyx" as the one nickname; later checks match this name in
    // nick lists and kick messages.
    fixture = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Halyx")});
    // The only difference between the two routes is the port: the relay's own port or the
    // server's.
    fixture->setServer(server->host(), QString::number(throughRelay ? relay->port() : server->port()));
    fixture->useClock(*clock);
    fixture->start();
    // Logging is turned on before connecting, so the channel window opened by the join writes the
    // log file that logText reads.
    client().settings().autoLog = true;
    fixture->connectToServer();
    // The join is sent only after login; joinByName before LoggedIn would have no server to go to.
    QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::LoggedIn, waitMs);
    client().windows().joinByName(channelName, key);
    QTRY_VERIFY_WITH_TIMEOUT(channel() && channel()->nickList()->contains(QStringLiteral("Halyx")), waitMs);
}

void TestReconnectLive::aQuietServerIsPingedAndKeptWhenItAnswers()
{
    connectAndJoin(true);
    // Moving the clock past the silence limit makes the client send a PING at once, so
    // waiting-for-answer is already true on the next line.
    clock->advanceMs(KeepAlive::defaultSilenceMs + lateMs);
    QVERIFY(client().keepAlive().isWaitingForAnswer());
    // In the raw page a leading "> " marks lines the client sent.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(fixture->raw().cbegin(), fixture->raw().cend(),
                                         [](const QString &line) { return line.startsWith(QStringLiteral("> PING :halyx-")); }),
                             waitMs);
    // The server's PONG is heard: nothing is lost when the answer time passes.
    QTRY_VERIFY_WITH_TIMEOUT(!client().keepAlive().isWaitingForAnswer(), waitMs);
    // The answer has already cleared the wait, so passing the answer deadline does not end the
    // connection.
    clock->advanceMs(KeepAlive::defaultAnswerMs + lateMs);
    QCOMPARE(client().connection().state(), ConnectionState::LoggedIn);
    QVERIFY(!statusHasStarting(QStringLiteral("No reply from the server")));
}

void TestReconnectLive::aHungServerIsNoticedAndTheConnectionLost()
{
    connectAndJoin(true);
    QPointer<ChatWindow> window = channel();
    // The relay stops passing traffic both ways, and it keeps what the client sends. The PING
    // therefore reaches swallowedFromClient, and no PONG can come back.
    relay->freeze();
    clock->advanceMs(KeepAlive::defaultSilenceMs + lateMs);
    QTRY_VERIFY_WITH_TIMEOUT(relay->swallowedFromClient().contains("PING :halyx-"), waitMs);
    QCOMPARE(client().connection().state(), ConnectionState::LoggedIn);
    // Passing the answer deadline with no PONG ends the connection at once; the state is checked
    // straight away, not polled.
    clock->advanceMs(KeepAlive::defaultAnswerMs + lateMs);
    QCOMPARE(client().connection().state(), ConnectionState::Disconnected);
    QVERIFY(statusHas(KeepAlive::lostText(160)));
    // The window stays, says why, and waits for the reconnect.
    QVERIFY(window);
    // The window stays open, and its last line gives the keep-alive reason.
    QCOMPARE(lines(window).last(), Reconnector::disconnectedLine(KeepAlive::lostReason()));
    QVERIFY(client().reconnector().isActive());
}

void TestReconnectLive::aServerRestartKeepsTheChatWindowAndItsLog()
{
    connectAndJoin(false);
    ScriptedPeer bob;
    QVERIFY(bob.connectAndRegister(server->host(), server->port(), QStringLiteral("bob")));
    bob.sendLine(QStringLiteral("JOIN ") + channelName);
    bob.sendLine(QStringLiteral("PRIVMSG ") + channelName + QStringLiteral(" :before the restart"));
    QPointer<ChatWindow> window = channel();
    QTRY_VERIFY_WITH_TIMEOUT(lines(window).contains(QStringLiteral("<bob> before the restart")), waitMs);
    const QStringList before = lines(window);

    // Stopping the server is a real connection loss, not a user request, so the reconnector
    // starts.
    server->stop();
    QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::Disconnected, waitMs);
    QVERIFY(window);
    QVERIFY(lines(window).last().startsWith(QStringLiteral("*** Disconnected (")));
    // The nick list empties on disconnect while the window and its lines stay.
    QCOMPARE(window->nickList()->count(), 0);
    QVERIFY(client().reconnector().isActive());
    // The first wait is 5 seconds. The next steps are checked below, and in full in
    // waitsGrowThenRepeatEveryFiveMinutes.
    QVERIFY(statusHasStarting(QStringLiteral("Reconnecting to Tests - Local in 5 seconds")));

    // The first try finds no server: the next wait is longer.
    clock->advanceSeconds(5);
    QTRY_VERIFY_WITH_TIMEOUT(statusHasStarting(QStringLiteral("Reconnecting to Tests - Local in 15 seconds")), waitMs);
    QCOMPARE(client().connection().state(), ConnectionState::Disconnected);
    QVERIFY(window);

    QVERIFY2(server->startAgain(), qPrintable(server->errorText()));
    // 14 seconds of the 15 pass with no attempt; the 15th second sets off the try that finds the
    // restarted server.
    clock->advanceSeconds(14);
    QCOMPARE(client().connection().state(), ConnectionState::Disconnected);
    clock->advanceSeconds(1);
    QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::LoggedIn, waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(window && window->nickList()->contains(QStringLiteral("Halyx")), waitMs);
    QVERIFY(!client().reconnector().isActive());
    // The channel found by name is the very window kept open through the outage, and no second
    // window exists.
    QCOMPARE(channel(), window.data());
    QCOMPARE(client().windows().chatWindows().size(), 1);
    const QStringList after = lines(window);
    // The lines from before the loss come first, unchanged, with the disconnect and reconnect
    // lines after them.
    QCOMPARE(after.mid(0, before.size()), before);
    QVERIFY(after.contains(Reconnector::reconnectedLine()));

    ScriptedPeer carol;
    QVERIFY(carol.connectAndRegister(server->host(), server->port(), QStringLiteral("carol")));
    carol.sendLine(QStringLiteral("JOIN ") + channelName);
    carol.sendLine(QStringLiteral("PRIVMSG ") + channelName + QStringLiteral(" :after the restart"));
    QTRY_VERIFY_WITH_TIMEOUT(lines(window).contains(QStringLiteral("<carol> after the restart")), waitMs);

    // One log file holds both sessions, in order.
    QCOMPARE(QDir(fixture->folder().path() + QStringLiteral("logs")).entryList(QDir::Files),
             QStringList{channelName + QStringLiteral(".txt")});
    const QString log = logText(channelName + QStringLiteral(".txt"));
    const qsizetype first = log.indexOf(QStringLiteral("<bob> before the restart"));
    const qsizetype dropped = log.indexOf(QStringLiteral("*** Disconnected ("));
    const qsizetype back = log.indexOf(Reconnector::reconnectedLine());
    const qsizetype second = log.indexOf(QStringLiteral("<carol> after the restart"));
    // The log records the four events in the order they happened: bob's message, the loss, the
    // return, carol's message.
    QVERIFY(first >= 0 && first < dropped && dropped < back && back < second);
    // One "Logging Started" header means the reconnect carried on the open log rather than
    // starting a new one.
    QCOMPARE(log.count(QStringLiteral("Logging Started for Channel")), 1);

    // Leaving and joining again later appends a new session to the same file.
    client().windows().leave(window);
    client().windows().joinByName(channelName);
    QTRY_VERIFY_WITH_TIMEOUT(channel() && channel()->nickList()->contains(QStringLiteral("Halyx")), waitMs);
    const QString again = logText(channelName + QStringLiteral(".txt"));
    // Everything before bob's line is unchanged, so the second session was appended and not
    // written over the file.
    QVERIFY(again.startsWith(log.left(first)));
    QVERIFY(again.contains(QStringLiteral("<carol> after the restart")));
    // The rejoin adds a second "Logging Started" header but no second "Session started" line.
    QCOMPARE(again.count(QStringLiteral("Session started ")), 1);
    QCOMPARE(again.count(QStringLiteral("Logging Started for Channel")), 2);
}

void TestReconnectLive::aDroppedConnectionRejoinsWithTheChannelKey()
{
    // bob holds the keyed channel while the client's connection drops.
    ScriptedPeer bob;
    QVERIFY(bob.connectAndRegister(server->host(), server->port(), QStringLiteral("bob")));
    bob.sendLine(QStringLiteral("JOIN ") + channelName);
    QVERIFY(!bob.waitForLineContaining(QStringLiteral(" 366 ")).isEmpty());
    bob.sendLine(QStringLiteral("MODE ") + channelName + QStringLiteral(" +k sesame"));
    QVERIFY(!bob.waitForLineContaining(QStringLiteral("+k sesame")).isEmpty());
    connectAndJoin(true, QStringLiteral("sesame"));
    // The client must learn the key from the channel modes; that stored key is what the rejoin
    // sends.
    QTRY_VERIFY_WITH_TIMEOUT(channel()->modes().keyOn && channel()->modes().key == QStringLiteral("sesame"), waitMs);
    // A private chat with bob also shows that the disconnect and reconnect lines reach private
    // windows, not just channels.
    client().windows().createPrivateChat(QStringLiteral("bob"), QString());
    QPointer<ChatWindow> window = channel();
    QPointer<ChatWindow> chat = client().windows().findPrivateChat(QStringLiteral("bob"));

    // Cutting every relay connection looks to the client like a dropped link, so the reconnect
    // starts.
    relay->dropAll();
    QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::Disconnected, waitMs);
    QVERIFY(window && chat);
    QVERIFY(lines(chat).last().startsWith(QStringLiteral("*** Disconnected (")));
    clock->advanceSeconds(5);
    // The rejoin after the 5-second wait must carry the stored key, or the keyed channel would
    // refuse the client.
    QTRY_VERIFY_WITH_TIMEOUT(fixture->sawRaw(QStringLiteral("> JOIN #halyx sesame")), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(window && window->nickList()->contains(QStringLiteral("Halyx")), waitMs);
    QVERIFY(window->nickList()->contains(QStringLiteral("bob")));
    QCOMPARE(lines(chat).last(), Reconnector::reconnectedLine());
    QVERIFY(lines(window).contains(Reconnector::reconnectedLine()));
}

void TestReconnectLive::waitsGrowThenRepeatEveryFiveMinutes()
{
    connectAndJoin(false);
    server->stop();
    QTRY_VERIFY_WITH_TIMEOUT(client().reconnector().isActive(), waitMs);
    const auto waitAnnounced = [this](int seconds) {
        // Counts status lines that announce a wait of the given length, so a repeated 300-second
        // wait can be told apart from the first.
        return client().statusLog().all().filter(QStringLiteral("Reconnecting to Tests - Local in %1 seconds").arg(seconds)).size();
    };
    QTRY_COMPARE_WITH_TIMEOUT(waitAnnounced(5), 1, waitMs);
    // Worked schedule: after the announced 5 s the first attempt runs and announces 15; then
    // 15→60, 60→300, and 300→300, so the wait stops growing at five minutes.
    const QList<int> expected = {15, 60, 300, 300};
    int waited = 5;
    for (int n = 0; n < expected.size(); ++n) {
        const int seconds = expected.at(n);
        const int before = waitAnnounced(seconds);
        // Moving one second short of the wait must leave the attempt count unchanged. For example,
        // with n=1 the clock moves 14 of 15 seconds and attempts stays 1.
        clock->advanceSeconds(waited - 1);
        QCOMPARE(client().reconnector().attempts(), n); // not yet
        clock->advanceSeconds(1);
        // The final second sets off exactly one attempt, which raises the count by one.
        QCOMPARE(client().reconnector().attempts(), n + 1);
        QTRY_COMPARE_WITH_TIMEOUT(waitAnnounced(seconds), before + 1, waitMs);
        waited = seconds;
    }
    QVERIFY(channel());
    // The loop ran four attempts; all failed because the server stayed stopped, and the channel
    // window is still there.
    QVERIFY(statusHas(QStringLiteral("Reconnecting to Tests - Local (attempt 4)...")));
}

void TestReconnectLive::disconnectStopsReconnecting()
{
    connectAndJoin(true);
    relay->dropAll();
    QTRY_VERIFY_WITH_TIMEOUT(client().reconnector().isActive(), waitMs);
    QVERIFY(channel());
    // A user disconnect during the reconnect waits stops the reconnector and closes the kept
    // windows at once.
    client().connectActions().disconnectFromServer();
    QVERIFY(!client().reconnector().isActive());
    QVERIFY(client().windows().chatWindows().isEmpty());
    QVERIFY(statusHas(QStringLiteral("Reconnecting stopped.")));
    // 600 seconds is longer than the longest wait (300), so any reconnect still pending would have
    // fired.
    clock->advanceSeconds(600);
    QCOMPARE(client().connection().state(), ConnectionState::Disconnected);
    QVERIFY(!statusHasStarting(QStringLiteral("Reconnecting to Tests - Local (attempt")));

    // Disconnect while connected keeps closing the windows, and nothing comes back.
    fixture->connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::LoggedIn, waitMs);
    client().windows().joinByName(channelName);
    QTRY_VERIFY_WITH_TIMEOUT(channel(), waitMs);
    client().connectActions().disconnectFromServer();
    QVERIFY(client().windows().chatWindows().isEmpty());
    QVERIFY(!client().reconnector().isActive());
}

void TestReconnectLive::withReconnectOffTheWindowsClose()
{
    connectAndJoin(true);
    // With the setting off before the drop, a lost connection closes the windows the way a
    // requested disconnect does.
    client().settings().reconnect = false;
    relay->dropAll();
    QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::Disconnected, waitMs);
    QVERIFY(client().windows().chatWindows().isEmpty());
    QVERIFY(!client().reconnector().isActive());
    // 60 seconds covers the first waits of the schedule, so no reconnect runs later either.
    clock->advanceSeconds(60);
    QCOMPARE(client().connection().state(), ConnectionState::Disconnected);
}

void TestReconnectLive::aQuitSentByHandIsNoLoss()
{
    connectAndJoin(false);
    // The QUIT is sent raw, not through the disconnect action.
    client().connection().sendLine(QStringLiteral("QUIT :typed on the raw page"));
    QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::Disconnected, waitMs);
    // The client counts a QUIT it sent itself as a requested disconnect, so windows close and no
    // reconnect starts.
    QCOMPARE(client().connection().lastCause(), DisconnectCause::Requested);
    QVERIFY(client().windows().chatWindows().isEmpty());
    QVERIFY(!client().reconnector().isActive());
}

void TestReconnectLive::ownKickIsLoggedBeforeTheWindowCloses()
{
    // bob joins first and waits for the 366 reply, so he holds the channel and his KICK of Halyx
    // is accepted.
    ScriptedPeer bob;
    QVERIFY(bob.connectAndRegister(server->host(), server->port(), QStringLiteral("bob")));
    bob.sendLine(QStringLiteral("JOIN ") + channelName);
    QVERIFY(!bob.waitForLineContaining(QStringLiteral(" 366 ")).isEmpty());
    connectAndJoin(false);
    bob.sendLine(QStringLiteral("KICK ") + channelName + QStringLiteral(" Halyx :take a break"));
    // The kicked channel's window closes once the KICK arrives.
    QTRY_VERIFY_WITH_TIMEOUT(!channel(), waitMs);
    QVERIFY(statusHas(QStringLiteral("You were Kicked from #halyx by bob (take a break).")));
    const QStringList log = logText(channelName + QStringLiteral(".txt")).split(QLatin1Char('\n'));
    const qsizetype kick = log.indexOf(QStringLiteral("*** You were Kicked from #halyx by bob (take a break\x0F)."));
    // The kick line was found and is not the first line of the log.
    QVERIFY(kick > 0);
    // The termination line comes two lines after the kick, so the kick was written before the log
    // closed.
    QVERIFY(log.at(kick + 2).startsWith(QStringLiteral("Log Terminated. ")));
}

QTEST_MAIN(TestReconnectLive)
#include "tst_reconnect_live.moc"
