/*
 * Brings up a two-server IRC network for SASL tests. start() picks two distinct free loopback
 * ports and writes inspircd and atheme-services configurations that link the services to the IRC
 * server over the second port. It launches inspircd, then the services, waiting for each one's
 * ready text, and finally registers one account with NickServ over a plain client connection. Each
 * step sets error and returns false on failure, and the later steps are skipped. Both daemons die
 * with this process and are stopped, services first, by stop() and the destructor.
 */
#include "support/SaslNetwork.h"

#include "support/NgircdServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace halyx::test {

namespace {

// Time limit in milliseconds for each daemon to become ready and for the account registration.
constexpr int startMs = 20000;
// One password serves both directions of the link. The inspircd link block and the services uplink
// block must carry the same value.
const QByteArray linkPassword = "halyx-link";

} // namespace

SaslNetwork::SaslNetwork()
{
    for (QProcess *process : {&ircd, &services}) {
        process->setProcessChannelMode(QProcess::MergedChannels);
        // A crashed test takes its servers with it.
        process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    }
}

SaslNetwork::~SaslNetwork()
{
    stop();
}

bool SaslNetwork::writeConfigs()
{
    // The pid and motd paths below sit inside the temporary folder, so each run has its own files.
    const QByteArray dir = directory.path().toUtf8();
    QByteArray ircdText;
    ircdText += "<server name=\"" + serverName().toUtf8() + "\" description=\"HalyxIRC test network\" network=\"HalyxTest\" id=\"001\">\n";
    ircdText += "<admin name=\"tests\" nick=\"tests\" email=\"tests@localhost\">\n";
    // Clients connect on clientPort, while only the services connect on linkPort.
    ircdText += "<bind address=\"127.0.0.1\" port=\"" + QByteArray::number(clientPort) + "\" type=\"clients\">\n";
    ircdText += "<bind address=\"127.0.0.1\" port=\"" + QByteArray::number(linkPort) + "\" type=\"servers\">\n";
    // No look-ups and no flood limits: the tests connect often and send in bursts.
    ircdText += "<connect allow=\"*\" timeout=\"60\" threshold=\"1000\" commandrate=\"1000000\" localmax=\"1000\" "
                "globalmax=\"1000\" pingfreq=\"120\" sendq=\"1048576\" recvq=\"65536\" limit=\"5000\" useident=\"no\" "
                "resolvehostnames=\"no\">\n";
    ircdText += "<pid file=\"" + dir + "/inspircd.pid\">\n";
    ircdText += "<files motd=\"" + dir + "/motd.txt\">\n";
    // spanningtree accepts the services' server link, and sasl with services_account lets the
    // services handle logins.
    for (const char *module : {"cap", "sasl", "services_account", "spanningtree", "ircv3", "ircv3_servertime"})
        ircdText += QByteArray("<module name=\"") + module + "\">\n";
    // The link name matches the name in the services' serverinfo block below, and the same port
    // and password appear in their uplink block.
    ircdText += "<link name=\"services.halyx.test\" ipaddr=\"127.0.0.1\" port=\"" + QByteArray::number(linkPort)
                + "\" allowmask=\"127.0.0.0/8\" sendpass=\"" + linkPassword + "\" recvpass=\"" + linkPassword + "\">\n";
    // The services server is u-lined, and SASL requests are sent to it. requiressl="no" lets tests
    // authenticate over plain TCP.
    ircdText += "<uline server=\"services.halyx.test\" silent=\"yes\">\n";
    ircdText += "<sasl target=\"services.halyx.test\" requiressl=\"no\">\n";

    QByteArray servicesText;
    for (const char *module : {"protocol/inspircd", "backend/opensex", "crypto/pbkdf2v2", "nickserv/main", "nickserv/register",
                               "saslserv/main", "saslserv/plain"})
        servicesText += QByteArray("loadmodule \"modules/") + module + "\";\n";
    servicesText += "pbkdf2v2 { };\n";
    // The services name, numeric and network name here pair with the link and uplink settings.
    // auth = none registers accounts without e-mail confirmation.
    servicesText += "serverinfo { name = \"services.halyx.test\"; desc = \"Test services\"; numeric = \"00A\"; recontime = 1; "
                    "netname = \"HalyxTest\"; hidehostsuffix = \"users.halyx.test\"; adminname = \"tests\"; "
                    "adminemail = \"tests@localhost\"; registeremail = \"tests@localhost\"; mta = \"/bin/true\"; "
                    "loglevel = { error; info; }; maxlogins = 5; maxusers = 5; mdlimit = 30; emaillimit = 10; "
                    "emailtime = 300; auth = none; casemapping = rfc1459; };\n";
    // The uplink is inspircd's own server name on the link port.
    servicesText += "uplink \"" + serverName().toUtf8() + "\" { host = \"127.0.0.1\"; password = \"" + linkPassword
                    + "\"; port = " + QByteArray::number(linkPort) + "; };\n";
    servicesText += "nickserv { nick = \"NickServ\"; user = \"NickServ\"; host = \"services.halyx.test\"; "
                    "real = \"Nickname Services\"; maxnicks = 5; expire = 30; };\n";
    servicesText += "saslserv { nick = \"SaslServ\"; user = \"SaslServ\"; host = \"services.halyx.test\"; "
                    "real = \"SASL Authentication Agent\"; };\n";
    servicesText += "general { commit_interval = 5; flood_msgs = 0; flood_time = 10; ratelimit_uses = 0; "
                    "ratelimit_period = 0; language = \"en\"; };\n";

    // Returns false if the file cannot be opened or is written short. The && chain below stops at
    // the first failing file.
    const auto write = [this](const QString &name, const QByteArray &text) {
        QFile file(directory.filePath(name));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    };
    return write(QStringLiteral("inspircd.conf"), ircdText) && write(QStringLiteral("atheme.conf"), servicesText)
           && write(QStringLiteral("motd.txt"), "Welcome to the SASL test network\n");
}

// Starts one daemon and polls its merged output, plus the named log file if one is given, until
// readyText appears. Returns false with error if the daemon fails to start, ends first, or is not
// ready within startMs.
bool SaslNetwork::launch(QProcess &process, const QString &program, const QStringList &arguments,
                         const QByteArray &readyText, const QString &logFile)
{
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        error = program + QStringLiteral(" did not start: ") + process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(startMs);
    QByteArray output;
    while (!deadline.hasExpired()) {
        output += process.readAll();
        if (!logFile.isEmpty()) {
            // The log file is read again as a whole each round, so ready text the daemon writes
            // there is found as well.
            QFile log(directory.filePath(logFile));
            if (log.open(QIODevice::ReadOnly))
                output += log.readAll();
        }
        if (output.contains(readyText))
            return true;
        // Output read in this round is checked before the exit test, so the last words of a daemon
        // that ended reach the error text.
        if (process.state() != QProcess::Running) {
            error = program + QStringLiteral(" ended: ") + QString::fromLocal8Bit(output);
            return false;
        }
        process.waitForReadyRead(200);
    }
    error = program + QStringLiteral(" was not ready: ") + QString::fromLocal8Bit(output);
    return false;
}

// Registers account() with NickServ through an ordinary client connection. Success needs
// NickServ's reply, so it also needs a working services link.
bool SaslNetwork::registerAccount()
{
    QTcpSocket socket;
    socket.connectToHost(host(), clientPort);
    if (!socket.waitForConnected(5000)) {
        error = QStringLiteral("could not reach inspircd to register the account");
        return false;
    }
    const QByteArray nick = account().toUtf8();
    socket.write("NICK " + nick + "\r\nUSER " + nick + " 0 * :tests\r\n");
    QByteArray received;
    bool asked = false;
    const QDeadlineTimer deadline(startMs);
    // The success text is checked at the top of each round, so a reply read in the previous round
    // ends the loop.
    while (!deadline.hasExpired()) {
        if (received.contains(" is now registered to "))
            return true;
        // Services take commands only from registered users: after the end of the login.
        if (!asked && (received.contains(" 376 ") || received.contains(" 422 "))) {
            // REGISTER carries the password and an e-mail address. The asked flag limits it to one
            // request.
            socket.write("PRIVMSG NickServ :REGISTER " + password().toUtf8() + " " + nick + "@example.org\r\n");
            asked = true;
        }
        if (socket.waitForReadyRead(200))
            received += socket.readAll();
        // Answers the latest PING in the buffer, then turns it into PUNG so it is not found again.
        // For example, "PING :irc.halyx.test\r\n" yields "PONG :irc.halyx.test". Older PINGs still
        // in the buffer are found on later rounds.
        if (received.contains("PING ")) {
            const qsizetype at = received.lastIndexOf("PING ");
            socket.write("PONG " + received.mid(at + 5, received.indexOf('\n', at) - at - 5).trimmed() + "\r\n");
            received.replace(at, 4, "PUNG");
        }
    }
    error = QStringLiteral("the account was not registered: ") + QString::fromUtf8(received.right(600));
    return false;
}

bool SaslNetwork::start()
{
    // Two separate probes can return the same port, so equal ports count as a failure.
    clientPort = freeLoopbackPort();
    linkPort = freeLoopbackPort();
    if (!directory.isValid() || clientPort == 0 || linkPort == 0 || clientPort == linkPort || !writeConfigs()) {
        error = QStringLiteral("could not prepare the configurations");
        return false;
    }
    QStringList ircdArguments{QStringLiteral("--config=") + directory.filePath(QStringLiteral("inspircd.conf")),
                              QStringLiteral("--nofork"), QStringLiteral("--nopid")};
    // inspircd refuses to run as root unless told to.
    if (::geteuid() == 0)
        ircdArguments << QStringLiteral("--runasroot");
    // inspircd must be listening on the link port before the services connect to it as their
    // uplink.
    if (!launch(ircd, QStringLiteral("/usr/sbin/inspircd"), ircdArguments, "is now running"))
        return false;
    // The configuration, data directory, pid file and log file all go in the temporary folder.
    const QStringList servicesArguments{QStringLiteral("-n"),
                                        QStringLiteral("-c"), directory.filePath(QStringLiteral("atheme.conf")),
                                        QStringLiteral("-D"), directory.path(),
                                        QStringLiteral("-p"), directory.filePath(QStringLiteral("atheme.pid")),
                                        QStringLiteral("-l"), directory.filePath(QStringLiteral("atheme.log"))};
    // The services count as ready once they have finished synching through the link.
    if (!launch(services, QStringLiteral("/usr/bin/atheme-services"), servicesArguments, "finished synching with uplink"))
        return false;
    return registerAccount();
}

void SaslNetwork::stop()
{
    // The services are stopped before inspircd. Each process gets five seconds after SIGTERM
    // before it is killed.
    for (QProcess *process : {&services, &ircd}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

} // namespace halyx::test
