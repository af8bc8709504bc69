// The real executable: ended from outside, it saves exactly as closing the window does.
#include "support/SettingsFixture.h"
#include "support/TempProgramFolder.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <csignal>

using namespace halyx;
using halyx::test::SettingsFixture;
using halyx::test::TempProgramFolder;

// Each test runs the built executable as a child process on a fresh temporary program folder, then
// checks its exit status, exit code, standard error and the settings file left behind.
class LifecycleTest : public QObject
{
    Q_OBJECT

private:
    // Copies the caller's environment and forces Qt's offscreen platform, so the child can create
    // its window without any display; every other variable passes through unchanged.
    static QProcessEnvironment offscreen()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

private Q_SLOTS:
    // One row per signal. The test body runs once for each row, so all three signals must reach
    // the same save-and-exit path.
    void endingFromOutsideSavesTheSettings_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void endingFromOutsideSavesTheSettings()
    {
        QFETCH(int, signalNumber);
        TempProgramFolder folder;
        SettingsFixture::install(folder);
        // Read before the client starts, so it can be compared with the file the client writes
        // when it ends.
        const QByteArray before = folder.readSettings();

        QProcess client;
        client.setProcessEnvironment(offscreen());
        // HALYX_EXECUTABLE is a string macro that holds the path of the built program.
        client.start(QStringLiteral(HALYX_EXECUTABLE), {QStringLiteral("--folder"), folder.path()});
        QVERIFY(client.waitForStarted());
        // The folder layout is made after the signal handlers are in place.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(folder.path() + QStringLiteral("Received Files")).isDir(), 20000);
        ::kill(pid_t(client.processId()), signalNumber);
        QVERIFY(client.waitForFinished(20000));
        // NormalExit with code 0 means the process returned from its own shutdown rather than
        // being killed by the signal.
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 0);

        const QByteArray after = folder.readSettings();
        // The file was written again: the 8-bit format characters are now stored as UTF-8.
        QVERIFY(after.contains("quit=Bye \xc2\x81" "bold\xc2\x85 now"));
        // An empty result counts as a pass; otherwise the text becomes the failure message, so a
        // failing run names the setting that changed.
        const QString difference = SettingsFixture::firstDifference(before, after);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void withoutADisplayItSaysHowToRun()
    {
        // With no display variable and no platform override, the child has nowhere to open its
        // window. That is the case where it must print advice and end with code 2.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(variable));
        TempProgramFolder folder;
        QProcess client;
        client.setProcessEnvironment(environment);
        client.start(QStringLiteral(HALYX_EXECUTABLE), {QStringLiteral("--folder"), folder.path()});
        QVERIFY(client.waitForFinished(20000));
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 2);
        QVERIFY(client.readAllStandardError().contains("xvfb-run"));
        // No settings file appears, so a start that fails this early writes nothing.
        QVERIFY(!QFileInfo::exists(folder.settingsFile()));
    }

    void aFailedSaveEndsWithAnError()
    {
        TempProgramFolder folder;
        SettingsFixture::install(folder);
        QProcess client;
        client.setProcessEnvironment(offscreen());
        client.start(QStringLiteral(HALYX_EXECUTABLE), {QStringLiteral("--folder"), folder.path()});
        QVERIFY(client.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(folder.path() + QStringLiteral("Received Files")).isDir(), 20000);
        // A non-empty folder where halyx.ini was cannot be replaced, not even by root.
        QVERIFY(QFile::remove(folder.settingsFile()));
        // mkpath creates both the halyx.ini folder and a child inside it, so at save time the path
        // is a non-empty directory.
        QVERIFY(QDir().mkpath(folder.settingsFile() + QStringLiteral("/blocked")));
        ::kill(pid_t(client.processId()), SIGTERM);
        QVERIFY(client.waitForFinished(20000));
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        // Exit code 1 separates a failed save from a normal end (0) and from a start without a
        // display (2).
        QCOMPARE(client.exitCode(), 1);
        QVERIFY(client.readAllStandardError().contains("Unable to write to " + folder.settingsFile().toUtf8()));
        // The blocking folder is still there, so the failed save did not delete it.
        QVERIFY(QFileInfo(folder.settingsFile() + QStringLiteral("/blocked")).isDir());
    }
};

QTEST_GUILESS_MAIN(LifecycleTest)
#include "tst_lifecycle.moc"
