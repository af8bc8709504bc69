/*
 * Exercises the client's server connection end to end over loopback: most cases start an
 * NgircdServer, some a FakeServer or no server at all, then point a ClientFixture at it. Each case
 * follows the same order: start the server, call setServer, call start, then call connectToServer.
 * It then polls the connection state until LoggedIn or Disconnected. Assertions read the fixture's
 * status lines, its raw wire log ("> " for sent lines, "< " for received ones), signal spies, and
 * what ScriptedPeer connections on the same server see. The ident cases open a QTcpSocket to the
 * responder's port and play the server's side of the question.
 */
#include "base/StatusLog.h"
#include "chat/Identity.h"
#include "app/ConnectActions.h"
#include "net/IdentResponder.h"
#include "net/RawLog.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/FakeServer.h"
#include "support/NgircdServer.h"
#include "support/ScriptedPeer.h"
#include "tools/RecentServers.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace halyx;
using namespace halyx::test;

namespace {

// Upper bound for every QTRY poll that waits on the network, since starting a server and
// completing a login take real time on loopback.
constexpr int waitMs = 15000;

// True only after the login has finished, not merely once the TCP connect succeeded; tests wait on
// this before touching the session.
bool ready(ClientFixture &fixture)
{
    return fixture.client().connection().state() == ConnectionState::LoggedIn;
}

// Used both after a synchronous disconnect and as a poll target when the server or the network
// ends the connection.
bool disconnected(ClientFixture &fixture)
{
    return fixture.client().connection().state() == ConnectionState::Disconnected;
}

} // namespace

// The client against a real ngircd on loopback.
class ServerConnectionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void connectsRegistersAndAnswersThePing();
    void loginWithoutAMessageOfTheDay();
    void disconnectSendsTheQuitLine_data();
    void disconnectSendsTheQuitLine();
    void cleansUpWhenTheServerGoes();
    void errorLineIsShownAndEndsTheConnection();
    void takesTheNextNicknameWhenOneIsInUse();
    void givesUpWhenEveryNicknameIsInUse();
    void refusedConnectReturnsToDisconnected();
    void connectTimeOut();
    void unknownHostAndUnusableAddress_data();
    void unknownHostAndUnusableAddress();
    void invalidPortListIsRefused();
    void nothingIsSentWhileDisconnected();
    void rawLoggingWritesTheFile();
    void identResponderAnswersOnce();
    void identAnsweredOnItsOwnPort();
    void identPortTakenIsReportedOnce();
    void pingIsAnsweredBeforeTheLinesAfterIt();
};

void ServerConnectionTest::connectsRegistersAndAnswersThePing()
{
    NgircdServer::Options options;
    options.authPing = true; // the server sends PING first and waits for its PONG
    NgircdServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    ClientFixture fixture;
    fixture.setServer(server.host(), QString::number(server.port()));
    fixture.start();
    // The spy is created before connectToServer so the single loggedIn emission of this login is
    // counted; a later spy would miss it.
    QSignalSpy loggedIn(&fixture.client().connection(), &ServerConnection::loggedIn);

    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(ready(fixture), waitMs);

    // Only the tail of the status is compared (status.mid(size - 7) for these 7 entries), so
    // earlier lines from start() do not matter; the leading empty string is the blank line written
    // before the lookup.
    const QStringList expected{QString(),
                               QStringLiteral("Looking up Tests - Local..."),
                               QStringLiteral("Attempting to Connect to 127.0.0.1 on Port %1").arg(server.port()),
                               QStringLiteral("Connected - Logging In..."),
                               QStringLiteral("You are now Halyx."),
                               // The server's statistics before the end of the login (254).
                               QStringLiteral("1 channels formed"),
                               QStringLiteral("Ready.")};
    const QStringList &status = fixture.status();
    QCOMPARE(status.mid(status.size() - expected.size()), expected);
    QCOMPARE(loggedIn.count(), 1);

    // What crossed the wire: registration, the PONG to the server's PING, and the login steps
    // (these leave through the send queue, after the registration's burst).
    QVERIFY(fixture.sawRaw(QStringLiteral("> NICK Halyx")));
    // The e-mail address gives its mailbox name: "@" has no place in a user name.
    QVERIFY(fixture.sawRaw(QStringLiteral("> USER tester empty empty :Halyx Tester")));
    // Takes the first received PING line. "< PING " is 7 characters, so mid(7) keeps ":token" and
    // the expected reply is "> PONG :token", echoing exactly what the server sent.
    const QString ping = fixture.raw().filter(QRegularExpression(QStringLiteral("^< PING :"))).value(0);
    // On failure the whole raw log is printed, which shows whether the PING never arrived or was
    // never logged.
    QVERIFY2(!ping.isEmpty(), qPrintable(fixture.raw().join(u'\n')));
    QVERIFY(fixture.sawRaw(QStringLiteral("> PONG ") + ping.mid(7)));
    // Polled rather than checked at once, because these lines are still in the send queue when the
    // LoggedIn state is reached.
    QTRY_VERIFY_WITH_TIMEOUT(fixture.sawRaw(QStringLiteral("> MODE Halyx -i")), waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(fixture.sawRaw(QStringLiteral("> AWAY")), waitMs);

    // The login is remembered: the recent list and the port mark.
    const RecentServer top = fixture.client().recentServers().at(0);
    QCOMPARE(top.description, QStringLiteral("Tests - Local"));
    QCOMPARE(top.host, server.host());
    QCOMPARE(top.port, QString::number(server.port()));
    // The port chooser marks the port of the last connect as having logged in, so the next connect
    // reuses it.
    QVERIFY(fixture.client().connectActions().ports().lastLoggedIn());
    QCOMPARE(fixture.client().connection().localAddress(), QStringLiteral("127.0.0.1"));
}

void ServerConnectionTest::loginWithoutAMessageOfTheDay()
{
    NgircdServer::Options options;
    options.motd = false;
    NgircdServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    ClientFixture fixture;
    fixture.setServer(server.host(), QString::number(server.port()));
    fixture.start();
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(ready(fixture), waitMs);
    // 422 is the numeric a server sends when it has no message of the day; exactly one such line
    // must arrive, and the login still ends with "Ready.".
    QVERIFY(fixture.raw().filter(QRegularExpression(QStringLiteral("^< \\S+ 422 "))).size() == 1);
    QCOMPARE(fixture.status().last(), QStringLiteral("Ready."));
}

void ServerConnectionTest::disconnectSendsTheQuitLine_data()
{
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<QString>("sent");
    // The setting holds U+0081, and this row expects it to reach the wire as the \x02 control byte
    // inside the QUIT text.
    QTest::newRow("with the quit message") << true << QStringLiteral("QUIT :See you \x02soon");
    // With the switch off the stored message is ignored and a bare QUIT is sent.
    QTest::newRow("switch off") << false << QStringLiteral("QUIT");
}

void ServerConnectionTest::disconnectSendsTheQuitLine()
{
    QFETCH(bool, switchOn);
    QFETCH(QString, sent);
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    // A second client sits in the channel before Halyx arrives, so the server relays Halyx's QUIT
    // to it and the test can see what the server received.
    ScriptedPeer peer;
    QVERIFY(peer.connectAndRegister(server.host(), server.port(), QStringLiteral("Watcher")));
    peer.sendLine(QStringLiteral("JOIN #halyx"));
    QVERIFY(!peer.waitForLineContaining(QStringLiteral(" JOIN ")).isEmpty());

    ClientFixture fixture;
    fixture.setServer(server.host(), QString::number(server.port()));
    fixture.start();
    fixture.client().settings().quitMessage = {QStringLiteral("See you \u0081soon"), switchOn};
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(ready(fixture), waitMs);
    // Joining the same channel is what makes the server forward the QUIT; waiting for a line from
    // ":Halyx!" proves the join reached the peer first.
    fixture.client().connection().sendLine(QStringLiteral("JOIN #halyx"));
    QVERIFY(!peer.waitForLineContaining(QStringLiteral(":Halyx!")).isEmpty());

    // disconnectFromServer finishes synchronously: the state, the raw log and the last status line
    // are checked right after it without polling.
    fixture.client().connectActions().disconnectFromServer();
    QVERIFY(disconnected(fixture));
    QVERIFY(fixture.sawRaw(QStringLiteral("> ") + sent));
    QCOMPARE(fixture.status().last(), QStringLiteral("Disconnected."));
    // The relayed QUIT carries the client's nick prefix, which tells it apart from other traffic
    // the peer receives.
    const QString quit = peer.waitForLine([](const QString &line) { return line.startsWith(QStringLiteral(":Halyx!")) && line.contains(QStringLiteral(" QUIT")); });
    QVERIFY(!quit.isEmpty());
    // Only checked when the switch is on; with a bare QUIT the server chooses the relayed text
    // itself.
    if (switchOn)
        QVERIFY2(quit.contains(QStringLiteral("See you \x02soon")), qPrintable(quit));
}

void ServerConnectionTest::cleansUpWhenTheServerGoes()
{
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    ClientFixture fixture;
    fixture.setServer(server.host(), QString::number(server.port()));
    fixture.start();
    // Counts how often the connection announces its end; stopping the server must raise it exactly
    // once.
    QSignalSpy disconnecting(&fixture.client().connection(), &ServerConnection::disconnecting);
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(ready(fixture), waitMs);

    // Stopping the server closes the socket from the far side, the path of a connection that is
    // lost rather than closed by the user.
    server.stop();
    QTRY_VERIFY_WITH_TIMEOUT(disconnected(fixture), waitMs);
    QCOMPARE(disconnecting.count(), 1);
    QVERIFY(fixture.status().contains(QStringLiteral("Disconnected.")));
    // After the connection ends, sendLine refuses and returns false instead of queuing the line.
    QVERIFY(!fixture.client().connection().sendLine(QStringLiteral("PING :x")));
}

void ServerConnectionTest::errorLineIsShownAndEndsTheConnection()
{
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    // An operator connection is needed because only operators may KILL; 381 is the numeric
    // confirming OPER succeeded.
    ScriptedPeer oper;
    QVERIFY(oper.connectAndRegister(server.host(), server.port(), QStringLiteral("Oper")));
    oper.sendLine(QStringLiteral("OPER %1 %2").arg(NgircdServer::operatorName(), NgircdServer::operatorPassword()));
    QVERIFY(!oper.waitForLineContaining(QStringLiteral(" 381 ")).isEmpty());

    ClientFixture fixture;
    fixture.setServer(server.host(), QString::number(server.port()));
    fixture.start();
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(ready(fixture), waitMs);

    // The KILL makes the server send Halyx an ERROR line and close the connection.
    oper.sendLine(QStringLiteral("KILL Halyx :enough for today"));
    QTRY_VERIFY_WITH_TIMEOUT(disconnected(fixture), waitMs);
    const QString error = fixture.raw().filter(QRegularExpression(QStringLiteral("^< ERROR :"))).value(0);
    QVERIFY2(!error.isEmpty(), qPrintable(fixture.raw().join(u'\n')));
    // The status shows the ERROR text from its first "(", or all of it when it has none.
    QString shown = error.mid(QStringLiteral("< ERROR :").size());
    if (shown.contains(u'('))
        shown = shown.mid(shown.indexOf(u'('));
    QVERIFY2(fixture.status().contains(shown), qPrintable(fixture.status().join(u'\n')));
    // A connection ended by the server is lost, not closed by the user: a reconnect is planned.
    const qsizetype ended = fixture.status().indexOf(QStringLiteral("Disconnected."));
    // The ERROR text is shown before "Disconnected.", and the line right after "Disconnected."
    // announces the planned reconnect.
    QVERIFY(ended > fixture.status().indexOf(shown));
    QVERIFY(fixture.status().at(ended + 1).startsWith(QStringLiteral("Reconnecting to Tests - Local in 5 seconds")));
    QCOMPARE(fixture.client().connection().lastCause(), DisconnectCause::Lost);
}

void ServerConnectionTest::takesTheNextNicknameWhenOneIsInUse()
{
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    ScriptedPeer peer;
    QVERIFY(peer.connectAndRegister(server.host(), server.port(), QStringLiteral("Alpha")));

    // The fixture takes its nicknames in order; Alpha is already held by the peer, so the second
    // one is expected.
    ClientFixture fixture({QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")});
    fixture.setServer(server.host(), QString::number(server.port()));
    fixture.start();
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(ready(fixture), waitMs);
    QVERIFY(fixture.status().contains(QStringLiteral("Alpha is already in use, trying Bravo instead...")));
    QVERIFY(fixture.status().contains(QStringLiteral("You are now Bravo.")));
    QCOMPARE(fixture.client().identity().currentNickname(), QStringLiteral("Bravo"));
    // The login steps after registration use the nick that was actually taken, not the first one
    // in the list.
    QTRY_VERIFY_WITH_TIMEOUT(fixture.sawRaw(QStringLiteral("> MODE Bravo -i")), waitMs);
}

void ServerConnectionTest::givesUpWhenEveryNicknameIsInUse()
{
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    // All three nicknames the fixture will try are held before it connects, so every attempt is
    // refused.
    ScriptedPeer alpha, bravo, charlie;
    QVERIFY(alpha.connectAndRegister(server.host(), server.port(), QStringLiteral("Alpha")));
    QVERIFY(bravo.connectAndRegister(server.host(), server.port(), QStringLiteral("Bravo")));
    QVERIFY(charlie.connectAndRegister(server.host(), server.port(), QStringLiteral("Charlie")));

    ClientFixture fixture({QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")});
    fixture.setServer(server.host(), QString::number(server.port()));
    fixture.start();
    fixture.connectToServer();
    // Waits for the give-up text; by the time it appears the connection must already be
    // Disconnected.
    QTRY_VERIFY_WITH_TIMEOUT(fixture.status().contains(Registration::giveUpText()), waitMs);
    QVERIFY(disconnected(fixture));
    QCOMPARE(fixture.status().last(), QStringLiteral("Disconnected."));
    QVERIFY(fixture.status().contains(QStringLiteral("Bravo is already in use, trying Charlie instead...")));
    // Connect works again at once.
    QVERIFY(!fixture.client().connection().registration().hasPrefix());
}

void ServerConnectionTest::refusedConnectReturnsToDisconnected()
{
    ClientFixture fixture;
    // freeLoopbackPort gives a loopback port the test expects to have no listener, so the connect
    // is refused outright.
    fixture.setServer(QStringLiteral("127.0.0.1"), QString::number(freeLoopbackPort()));
    fixture.start();
    QSignalSpy states(&fixture.client().connection(), &ServerConnection::stateChanged);
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(fixture.status().contains(QStringLiteral("Error 10061 (Connection refused) connecting")), waitMs);
    QVERIFY(disconnected(fixture));
    // The last stateChanged emission carries Disconnected, so the state machine ends there after
    // the refusal.
    QCOMPARE(states.last().at(0).value<ConnectionState>(), ConnectionState::Disconnected);
}

void ServerConnectionTest::connectTimeOut()
{
    // The connect to this port is expected never to complete, so only the client's own connect
    // timeout can end it.
    BlackHolePort hole;
    QVERIFY(hole.isValid());
    ClientFixture fixture;
    fixture.setServer(QStringLiteral("127.0.0.1"), QString::number(hole.port()));
    fixture.start();
    // A 300 ms timeout keeps the case short; it must be set before connectToServer to apply to
    // this attempt.
    fixture.client().connection().setConnectTimeout(300);
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(disconnected(fixture), waitMs);
    QVERIFY2(fixture.status().contains(QStringLiteral("Connection Timeout - Can't find Server")),
             qPrintable(fixture.status().join(u'\n')));
    QCOMPARE(fixture.status().last(), QStringLiteral("Disconnected."));
}

void ServerConnectionTest::unknownHostAndUnusableAddress_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("shown");
    // An empty host leaves nothing between "find " and ".", which is exactly the expected text.
    QTest::newRow("empty host") << QString() << QStringList{QStringLiteral("Can't find . Check Server Info and try again.")};
    QTest::newRow("unusable address")
        << QStringLiteral("0.0.0.0")
        << QStringList{QStringLiteral("Error 10049 (Can't assign requested address) connecting"),
                       QStringLiteral("Can't Connect: 0.0.0.0 is not available (check spelling of HOST).")};
}

void ServerConnectionTest::unknownHostAndUnusableAddress()
{
    QFETCH(QString, host);
    QFETCH(QStringList, shown);
    ClientFixture fixture;
    fixture.setServer(host, QStringLiteral("6667"));
    fixture.start();
    fixture.connectToServer();
    // Polls for the first expected line, then the state, then checks the run of lines.
    QTRY_VERIFY_WITH_TIMEOUT(fixture.status().contains(shown.constFirst()), waitMs);
    QTRY_VERIFY(disconnected(fixture));
    const QStringList &status = fixture.status();
    // Compares the run starting at the first expected line and shown.size() long, so the expected
    // lines must be adjacent and in order.
    QCOMPARE(status.mid(status.indexOf(shown.constFirst()), shown.size()), shown);
}

void ServerConnectionTest::invalidPortListIsRefused()
{
    ClientFixture fixture;
    // "66a7" holds a letter, so the port list is refused before any lookup: only a prompt message,
    // no status lines, and no state change.
    fixture.setServer(QStringLiteral("127.0.0.1"), QStringLiteral("66a7"));
    fixture.start();
    // Status size before the attempt, to prove connectToServer added nothing to it.
    const qsizetype before = fixture.status().size();
    fixture.connectToServer();
    QCOMPARE(fixture.prompts().messages, QStringList{QStringLiteral("You have specified an invalid Port: 66a7")});
    QCOMPARE(fixture.status().size(), before);
    QVERIFY(disconnected(fixture));
}

void ServerConnectionTest::nothingIsSentWhileDisconnected()
{
    ClientFixture fixture;
    fixture.start();
    // With no connection, sendLine returns false and nothing reaches the raw log either.
    QVERIFY(!fixture.client().connection().sendLine(QStringLiteral("PRIVMSG x :hello")));
    QVERIFY(fixture.raw().isEmpty());
}

void ServerConnectionTest::rawLoggingWritesTheFile()
{
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    ClientFixture fixture;
    fixture.setServer(server.host(), QString::number(server.port()));
    fixture.start();
    RawLog &raw = fixture.client().rawLog();
    // Sent lines reach the file even while the page doesn't show them.
    raw.setShowing(false);
    // startLogging succeeds and announces itself in the status before any connect.
    QVERIFY(raw.startLogging());
    QCOMPARE(fixture.status().last(), QStringLiteral("Raw Logging Enabled."));
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(ready(fixture), waitMs);
    // With showing off, the raw page stays empty even though the file is being written.
    QVERIFY(fixture.raw().isEmpty());
    fixture.client().connectActions().disconnectFromServer();
    // Disconnecting ends raw logging, and the status names the file that was written.
    QVERIFY(!raw.isLogging());
    QVERIFY(fixture.status().contains(QStringLiteral("Raw Logging Disabled. (") + raw.filePath() + u')'));

    // The file is read from the fixture's folder at RawLog's relative path and split into lines.
    const QStringList lines = QString::fromUtf8(fixture.folder().readFile(RawLog::relativeFilePath())).split(u'\n');
    // The header is three lines: the title, a start stamp and a rule of 55 dashes.
    QCOMPARE(lines.value(0), QStringLiteral("HalyxIRC v2.00b5 Raw Data Facility"));
    QVERIFY(lines.value(1).startsWith(QStringLiteral("Raw Logging Started ")));
    QCOMPARE(lines.value(2), QString(55, u'-'));
    // Sent lines appear in the file without the "> " marker shown on the page.
    QVERIFY(lines.contains(QStringLiteral("NICK Halyx")));
    QVERIFY(lines.contains(QStringLiteral("QUIT")));
    // Received lines appear with their server prefix; 376 is the end of the message of the day.
    QVERIFY(!lines.filter(QRegularExpression(QStringLiteral("^:\\S+ 376 Halyx "))).isEmpty());
    // The footer is read from the end: the termination line is second to last and the dashed rule
    // is just before it.
    QVERIFY(lines.at(lines.size() - 2).startsWith(QStringLiteral("Raw Logging Terminated by Shutdown ")));
    QCOMPARE(lines.at(lines.size() - 3), QString(55, u'-'));
}

void ServerConnectionTest::identResponderAnswersOnce()
{
    // The responder listens on a free loopback port instead of the standard one.
    IdentResponder responder;
    responder.setPort(freeLoopbackPort());
    QSignalSpy requests(&responder, &IdentResponder::requestReceived);
    // The name is passed with surrounding blanks; the answer below carries it trimmed.
    QVERIFY(responder.open(QStringLiteral("  halyx  ")));

    QTcpSocket asker;
    asker.connectToHost(QHostAddress::LocalHost, responder.port());
    QVERIFY(asker.waitForConnected(5000));
    // The question is the usual pair "local port , remote port" ended by CRLF.
    asker.write("51234 , 6667\r\n");
    QTRY_VERIFY(asker.canReadLine());
    // The answer repeats the port pair, adds the USERID and UNIX fields and the name, and ends
    // with CRLF.
    QCOMPARE(asker.readLine(), QByteArray("51234 , 6667 : USERID : UNIX : halyx\r\n"));
    // Each answered question raises requestReceived once.
    QCOMPARE(requests.count(), 1);
    // One answer per connect: the port is closed afterwards.
    QTRY_VERIFY(!responder.isListening());
}

void ServerConnectionTest::identAnsweredOnItsOwnPort()
{
    // The server's question comes to the port the test chose, never to the machine-wide 113
    // that another program (or another test run) may hold.
    FakeServer fake;
    QVERIFY(fake.listen());
    ClientFixture fixture;
    fixture.setServer(QStringLiteral("127.0.0.1"), QString::number(fake.port()));
    fixture.start();
    // Set before the login so the answer the server gets carries this name.
    fixture.client().settings().identName = QStringLiteral("identname");
    const quint16 identPort = fixture.client().connection().ident().port();
    QVERIFY(identPort != IdentResponder::standardPort);
    QVERIFY(fake.acceptAndLogIn(fixture));

    // The server asks about the connection it accepted, as it would on the standard port.
    const QByteArray question = QByteArray::number(fake.socket()->peerPort()) + " , " + QByteArray::number(fake.port());
    QTcpSocket asker;
    asker.connectToHost(QHostAddress::LocalHost, identPort);
    QVERIFY(asker.waitForConnected(5000));
    asker.write(question + "\r\n");
    QTRY_VERIFY(asker.canReadLine());
    QCOMPARE(asker.readLine(), question + " : USERID : UNIX : identname\r\n");
    // The answer is also logged as a sent line in the raw log.
    QVERIFY2(fixture.sawRaw(QStringLiteral("> ") + QString::fromLatin1(question) + QStringLiteral(" : USERID : UNIX : identname")),
             qPrintable(fixture.raw().join(u'\n')));
    // The connection's responder stops listening after its single answer.
    QTRY_VERIFY(!fixture.client().connection().ident().isListening());
}

void ServerConnectionTest::identPortTakenIsReportedOnce()
{
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    // Port 0 lets the system pick a free port; the squatter then holds it so the responder cannot
    // listen there.
    QTcpServer squatter;
    QVERIFY(squatter.listen(QHostAddress::Any, 0));
    ClientFixture fixture({QStringLiteral("Halyx"), QStringLiteral("Halyx2")});
    fixture.setServer(server.host(), QString::number(server.port()));
    fixture.start();
    // The responder is pointed at the taken port before any connect.
    fixture.client().connection().ident().setPort(squatter.serverPort());
    // Two full connect, login and disconnect rounds, each of which tries the taken port.
    for (int round = 0; round < 2; ++round) {
        fixture.connectToServer();
        QTRY_VERIFY_WITH_TIMEOUT(ready(fixture), waitMs);
        fixture.client().connectActions().disconnectFromServer();
    }
    const QString port = QString::number(squatter.serverPort());
    // The failure to listen is reported once in the status over both rounds, not once per connect.
    QCOMPARE(fixture.status().filter(QStringLiteral("Can't answer ident requests on port ") + port).size(), 1);
}

// The answer to a PING leaves the moment the PING is handled: the lines that came after it in
// the same read (a batch handled in one turn of the event loop) do not hold it back.
void ServerConnectionTest::pingIsAnsweredBeforeTheLinesAfterIt()
{
    // FakeServer lets the test write raw bytes to the client and read exactly what the client sent
    // back.
    FakeServer server;
    QVERIFY(server.listen());
    ClientFixture fixture;
    fixture.setServer(QStringLiteral("127.0.0.1"), QString::number(server.port()));
    fixture.start();
    QVERIFY(server.acceptAndLogIn(fixture));
    QTRY_VERIFY_WITH_TIMEOUT(ready(fixture), waitMs);

    // Number of PRIVMSG lines sent in the same burst right after the PING.
    constexpr int after = 20;
    QStringList handled;
    bool answeredBeforeTheNextLine = false;
    // Runs for each line handed to the dispatcher; lines without the marker, such as login
    // traffic, are skipped.
    connect(&fixture.client().connection(), &ServerConnection::lineForDispatcher, this, [&](const Message &line) {
        if (!line.line.contains(QLatin1String("after the ping")))
            return;
        // Only the first marked line checks the PONG; by then the PING has been handled but the
        // rest of the batch has not.
        if (handled.isEmpty()) {
            // The server can read the answer while the client is still busy with this batch.
            server.socket()->waitForReadyRead(3000);
            answeredBeforeTheNextLine = server.clientSent("PONG :batch-1");
        }
        // Parameter 1 is the message text, such as "after the ping 0", used to check the order
        // below.
        handled << line.parameters().value(1);
    });
    QByteArray burst = "PING :batch-1\r\n";
    for (int i = 0; i < after; ++i)
        burst += ":peer!p@host PRIVMSG Halyx :after the ping " + QByteArray::number(i) + "\r\n";
    // One write, so the PING and all 20 lines can arrive in a single read.
    server.send(burst);
    QTRY_COMPARE_WITH_TIMEOUT(handled.size(), after, waitMs);
    // On failure the bytes the server received are printed.
    QVERIFY2(answeredBeforeTheNextLine, server.received().constData());
    // Handled in the order they came.
    for (int i = 0; i < after; ++i)
        QCOMPARE(handled.at(i), QStringLiteral("after the ping %1").arg(i));
}

// A GUI application: the status chat view measures its text in real fonts.
QTEST_MAIN(ServerConnectionTest)
#include "tst_serverconnection.moc"
