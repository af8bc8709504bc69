// The real executable, started twice on one program folder: the second start hands its irc://
// link to the running copy and ends, so only one copy ever writes the folder's settings.
#include "app/SingleInstance.h"
#include "support/NgircdServer.h"
#include "support/ScriptedPeer.h"
#include "support/TempProgramFolder.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

#include <csignal>

using namespace halyx;
using namespace halyx::test;

namespace {

constexpr int waitMs = 20000;

// Copies the caller's environment and forces Qt's offscreen platform, so the child process can run
// without a display.
QProcessEnvironment offscreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// Gives the program folder a nickname, user details and a server list, so the running copy has
// what it needs to log in when it follows a link.
void prepare(const TempProgramFolder &folder)
{
    folder.writeSettings("[USER]\r\nnicks=Halyx,\r\nlastnick=Halyx\r\nname=Halyx Tester\r\nemail=tester@example.org\r\n");
    folder.writeFile(QStringLiteral("hlxsrvs.txt"), "SERVER LIST\r\n\tTests\r\n");
}

// A connection within 200 ms means a live copy is listening on the name. A socket file left by a
// dead copy has nothing to accept, so it reads as not listening.
bool listening(const QString &name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    return probe.waitForConnected(200);
}

} // namespace

class SingleCopyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two spellings of one folder give the same socket name, and different folders give different
    // names, so copies that share a folder find each other and others do not.
    void theNameFollowsTheFolder()
    {
        TempProgramFolder one;
        TempProgramFolder two;
        QCOMPARE(SingleInstance::socketNameFor(one.path()), SingleInstance::socketNameFor(one.path() + QStringLiteral("./")));
        QVERIFY(SingleInstance::socketNameFor(one.path()) != SingleInstance::socketNameFor(two.path()));
        // Short enough for any local socket path.
        QVERIFY(SingleInstance::socketNameFor(one.path()).size() < 60);
    }

    // Both instances live in this one process. The second cannot listen because the first answers
    // on the name, so it reports another copy and an error text.
    void aLiveCopyKeepsItsSocket()
    {
        TempProgramFolder folder;
        SingleInstance first(folder.path());
        QVERIFY(first.listen());
        SingleInstance second(folder.path());
        QVERIFY(!second.listen()); // the first answers: it is alive
        QVERIFY(second.anotherCopyRuns());
        QVERIFY(!second.errorText().isEmpty());
        QVERIFY(!first.anotherCopyRuns());
    }

    void aSecondStartHandsItsLinkToTheRunningCopy()
    {
        NgircdServer server;
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        ScriptedPeer bob;
        QVERIFY(bob.connectAndRegister(server.host(), server.port(), QStringLiteral("bob")));
        bob.sendLine(QStringLiteral("JOIN #linked"));
        QVERIFY(!bob.waitForLineContaining(QStringLiteral(" 366 ")).isEmpty());

        TempProgramFolder folder;
        prepare(folder);
        const QString name = SingleInstance::socketNameFor(folder.path());
        QProcess first;
        first.setProcessEnvironment(offscreen());
        first.start(QStringLiteral(HALYX_EXECUTABLE), {QStringLiteral("--folder"), folder.path()});
        QVERIFY(first.waitForStarted());
        // Waiting until the socket answers means the second start finds a live copy and does not
        // become one itself.
        QTRY_VERIFY_WITH_TIMEOUT(listening(name), waitMs);

        const QString link = QStringLiteral("irc://127.0.0.1:%1/linked").arg(server.port());
        QProcess second;
        second.setProcessEnvironment(offscreen());
        // The link is an extra argument. The second copy must pass it on and exit with code 0
        // while the first keeps running.
        second.start(QStringLiteral(HALYX_EXECUTABLE), {QStringLiteral("--folder"), folder.path(), link});
        QVERIFY(second.waitForFinished(waitMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        // The running copy follows the link: it connects and joins.
        QVERIFY(!bob.waitForLineContaining(QStringLiteral(":Halyx!"), waitMs).isEmpty());
        QVERIFY(!bob.waitForLine([](const QString &line) { return line.startsWith(QStringLiteral(":Halyx!")) && line.contains(QStringLiteral("JOIN")); },
                                 waitMs)
                     .isEmpty());

        // A copy that died without cleaning up leaves its socket; the next start takes it over.
        ::kill(pid_t(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(waitMs));
        QProcess third;
        third.setProcessEnvironment(offscreen());
        third.start(QStringLiteral(HALYX_EXECUTABLE), {QStringLiteral("--folder"), folder.path()});
        QVERIFY(third.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(listening(name), waitMs);
        QCOMPARE(third.state(), QProcess::Running);
        ::kill(pid_t(third.processId()), SIGTERM);
        QVERIFY(third.waitForFinished(waitMs));
        // SIGTERM goes through the normal shutdown, which ends with code 0 and removes the socket.
        QCOMPARE(third.exitCode(), 0);
        // Closed normally, the copy removes its socket.
        QVERIFY(!listening(name));
    }
};

QTEST_GUILESS_MAIN(SingleCopyTest)
#include "tst_singlecopy.moc"
