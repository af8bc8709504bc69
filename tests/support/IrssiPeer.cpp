/*
 * Runs a real irssi inside a detached tmux session on a private socket name, so the kill-server in
 * the destructor ends only this peer's session. start() writes a configuration into the temporary
 * home and launches irssi. It then turns on window logging by typing commands, connects, and waits
 * until the welcome appears in the log. After that, tests drive the peer with type() and watch it
 * with waitForLog().
 */
#include "support/IrssiPeer.h"

#include "support/NgircdServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

namespace halyx::test {

bool IrssiPeer::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("irssi")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("tmux")).isEmpty();
}

IrssiPeer::IrssiPeer(const QString &nick, const QString &host, quint16 port)
    : name(nick)
    , serverHost(host)
    , serverPort(port)
    , socketName(QStringLiteral("halyx-") + QUuid::createUuid().toString(QUuid::Id128).left(12))
{
}

IrssiPeer::~IrssiPeer()
{
    // running is set only once tmux has created the session, so a failed start kills nothing.
    if (running)
        tmux({QStringLiteral("kill-server")});
}

bool IrssiPeer::tmux(const QStringList &arguments) const
{
    QProcess process;
    process.start(QStringLiteral("tmux"), QStringList{QStringLiteral("-L"), socketName} + arguments);
    // False when tmux has not finished within ten seconds or exits with a nonzero code.
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

bool IrssiPeer::start(int timeoutMs)
{
    QDir().mkpath(downloadFolder());
    // DCC ports of its own, away from the ones the client under test tries first.
    const quint16 dccPort = freeLoopbackPort();
    const QString config = QStringLiteral(
        "servers = ( { address = \"%1\"; chatnet = \"test\"; port = \"%2\"; autoconnect = \"no\"; } );\n"
        "chatnets = { test = { type = \"IRC\"; }; };\n"
        "settings = {\n"
        "  core = { real_name = \"irssi peer\"; user_name = \"%3\"; nick = \"%3\"; settings_autosave = \"no\"; };\n"
        "  \"fe-common/core\" = { autocreate_windows = \"no\"; autocreate_own_query = \"no\"; };\n"
        "  \"irc/dcc\" = { dcc_autoget = \"yes\"; dcc_autoresume = \"no\"; dcc_autochat_masks = \"*\";\n"
        "    dcc_own_ip = \"127.0.0.1\"; dcc_port = \"%4 %5\"; dcc_autoaccept_lowports = \"yes\";\n"
        "    dcc_download_path = \"%6\"; dcc_autorename = \"yes\"; };\n"
        "};\n")
                               .arg(serverHost)
                               .arg(serverPort)
                               .arg(name)
                               .arg(dccPort)
                               .arg(dccPort + 20)
                               .arg(downloadFolder());
    QFile file(home.path() + QStringLiteral("/config"));
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
        error = QStringLiteral("cannot write the irssi configuration");
        return false;
    }
    file.close();
    const QString command = QStringLiteral("irssi --home=") + home.path();
    if (!tmux({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-x"), QStringLiteral("200"),
               QStringLiteral("-y"), QStringLiteral("50"), QStringLiteral("-s"), QStringLiteral("peer"), command})) {
        error = QStringLiteral("tmux could not start irssi");
        return false;
    }
    running = true;
    // Everything irssi shows lands in one window (no windows of their own), logged to a file.
    const QString logFile = home.path() + QStringLiteral("/window.log");
    QDeadlineTimer deadline(timeoutMs);
    // The command is typed again every 300 ms until the log file exists, which covers keys sent
    // before irssi was ready to take them.
    while (!QFile::exists(logFile) && !deadline.hasExpired()) {
        type(QStringLiteral("/window log on ") + logFile);
        QTest::qWait(300);
    }
    // Connected only now, so the log holds the whole login.
    type(QStringLiteral("/connect test"));
    // The login wait uses what remains of the same deadline, so timeoutMs bounds the whole start.
    // If the log loop used it all up, waitForLog() checks only once.
    if (!waitForLog(QStringLiteral("Welcome to the Internet Relay Network"), int(deadline.remainingTime()))) {
        // Only the last 500 characters of the log are kept in the error text.
        error = QStringLiteral("irssi did not log in: ") + log().right(500);
        return false;
    }
    return true;
}

void IrssiPeer::type(const QString &line)
{
    // -l sends the text literally, so words in it are not read as key names; Enter then goes as a
    // key of its own.
    tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), QStringLiteral("peer"), QStringLiteral("-l"), line});
    tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), QStringLiteral("peer"), QStringLiteral("Enter")});
}

QString IrssiPeer::log() const
{
    QFile file(home.path() + QStringLiteral("/window.log"));
    // A log file that is missing or cannot be read gives an empty string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool IrssiPeer::waitForLog(const QString &text, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (log().contains(text))
            return true;
        QTest::qWait(100);
    }
    // One last check after the deadline catches text that was logged during the final wait.
    return log().contains(text);
}

} // namespace halyx::test
