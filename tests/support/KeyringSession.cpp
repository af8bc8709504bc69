/*
 * Runs a private Secret Service for tests. start() launches a session dbus-daemon and reads the
 * address it prints, then launches gnome-keyring-daemon on that bus with HOME and XDG_RUNTIME_DIR
 * inside a temporary folder. It then waits until the secrets name has an owner on the bus. Only
 * after that is this process's DBUS_SESSION_BUS_ADDRESS changed, so a failed start leaves the
 * environment as it was. Both children die with this process and are stopped by the destructor.
 */
#include "support/KeyringSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>

#include <csignal>
#include <sys/prctl.h>

namespace halyx::test {

KeyringSession::KeyringSession()
{
    // Each child gets SIGTERM when this process dies, so a crashed test leaves no daemon behind.
    for (QProcess *process : {&bus, &keyring})
        process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

KeyringSession::~KeyringSession()
{
    // The keyring is stopped before the bus it is connected to. Each process gets five seconds
    // after SIGTERM before it is killed.
    for (QProcess *process : {&keyring, &bus}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

// Asks the bus daemon whether any connection owns the Secret Service name. Returns false if the
// reply lacks "boolean true", if no reply comes within five seconds, or if dbus-send cannot run.
bool KeyringSession::secretServiceOnBus(const QString &address)
{
    QProcess ask;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    ask.setProcessEnvironment(environment);
    ask.start(QStringLiteral("dbus-send"),
              {QStringLiteral("--session"), QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("--print-reply"),
               QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
               QStringLiteral("string:org.freedesktop.secrets")});
    return ask.waitForFinished(5000) && ask.readAllStandardOutput().contains("boolean true");
}

bool KeyringSession::start()
{
    // mkpath gives the keyring its own home folder inside the temporary one.
    if (!directory.isValid() || !QDir(directory.path()).mkpath(QStringLiteral("home"))) {
        error = QStringLiteral("no temporary folder");
        return false;
    }
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                              QStringLiteral("--print-address=1")});
    QByteArray printed;
    const QDeadlineTimer deadline(15000);
    // dbus-daemon writes its address as one line on standard output. Reading goes on until that
    // line is complete, the daemon ends, or 15 seconds pass. The same deadline also bounds the
    // wait for the keyring below.
    while (!printed.contains('\n') && !deadline.hasExpired() && bus.state() != QProcess::NotRunning) {
        bus.waitForReadyRead(200);
        printed += bus.readAllStandardOutput();
    }
    // Only the text before the first newline is the address, e.g. "unix:path=/tmp/x,guid=abc\n"
    // gives "unix:path=/tmp/x,guid=abc".
    const QString address = QString::fromUtf8(printed.left(printed.indexOf('\n'))).trimmed();
    if (address.isEmpty()) {
        error = QStringLiteral("dbus-daemon gave no address: ") + QString::fromLocal8Bit(bus.readAllStandardError());
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    environment.insert(QStringLiteral("HOME"), directory.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), directory.path());
    keyring.setProcessEnvironment(environment);
    keyring.start(QStringLiteral("gnome-keyring-daemon"), {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                                           QStringLiteral("--components=secrets")});
    if (!keyring.waitForStarted(10000)) {
        error = QStringLiteral("gnome-keyring-daemon did not start: ") + keyring.errorString();
        return false;
    }
    // The unlock password comes on standard input; an empty one would leave it locked.
    keyring.write("halyx-test-keyring");
    keyring.closeWriteChannel();
    // Polls until the keyring has claimed its name on the bus. Each round sleeps up to 200 ms in
    // waitForReadyRead, which returns early when the daemon writes.
    while (!deadline.hasExpired()) {
        if (secretServiceOnBus(address)) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
            return true;
        }
        if (keyring.state() == QProcess::NotRunning) {
            error = QStringLiteral("gnome-keyring-daemon ended: ") + QString::fromLocal8Bit(keyring.readAll());
            return false;
        }
        keyring.waitForReadyRead(200);
    }
    error = QStringLiteral("no Secret Service on the bus");
    return false;
}

void useNoKeyring()
{
    // Changes the environment of the whole test process, so it must run before anything connects
    // to D-Bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/halyx-no-bus");
    qunsetenv("DISPLAY");
}

} // namespace halyx::test
