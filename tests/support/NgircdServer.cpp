#include "support/NgircdServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

namespace halyx::test {

quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

NgircdServer::NgircdServer()
    : NgircdServer(Options{})
{
}

NgircdServer::NgircdServer(const Options &chosen)
    : options(chosen)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    // If the test process dies without cleaning up (a crash), the server goes with it. (Run as
    // root, ngircd switches to "nobody", which clears this; the destructor still stops it.)
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

NgircdServer::~NgircdServer()
{
    stop();
}

bool NgircdServer::writeConfig()
{
    QFile file(directory.filePath(QStringLiteral("ngircd.conf")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const auto flag = [](bool on) { return on ? "yes" : "no"; };
    QByteArray text;
    text += "[Global]\n";
    text += "Name = " + serverName().toUtf8() + "\n";
    text += "Info = HalyxIRC test server\n";
    text += "AdminInfo1 = tests\nAdminInfo2 = tests\nAdminEMail = tests@localhost\n";
    text += "Listen = " + options.listen.toLatin1() + "\n";
    text += "Ports = " + QByteArray::number(serverPort) + "\n";
    // ngircd reads the MOTD file when no phrase is given; an empty path means none at all.
    text += options.motd ? "MotdPhrase = Welcome to the test server\n" : "MotdFile = " + directory.filePath(QStringLiteral("none")).toUtf8() + "\n";
    text += "[Limits]\n";
    text += "MaxNickLength = 30\n";
    text += "MaxConnectionsIP = 0\n";
    // Peers may hold any number of channels (a channel list needs a few hundred).
    text += "MaxJoins = 0\n";
    // LIST answers with every channel, not the first hundred.
    text += "MaxListSize = 5000\n";
    // No flood penalty: the tests send in bursts and nothing relies on the server throttling them.
    text += "MaxPenaltyTime = 0\n";
    text += "[Options]\n";
    // ngircd asks for ident only together with its host name look-up (127.0.0.1 resolves locally).
    text += QByteArray("DNS = ") + flag(options.ident) + "\n";
    text += "PAM = no\n";
    text += QByteArray("Ident = ") + flag(options.ident) + "\n";
    text += QByteArray("RequireAuthPing = ") + flag(options.authPing) + "\n";
    if (options.tls) {
        text += "[SSL]\n";
        text += "CertFile = " + directory.filePath(QStringLiteral("cert.pem")).toUtf8() + "\n";
        text += "KeyFile = " + directory.filePath(QStringLiteral("key.pem")).toUtf8() + "\n";
        text += "Ports = " + QByteArray::number(serverTlsPort) + "\n";
    }
    text += "[Operator]\n";
    text += "Name = " + operatorName().toUtf8() + "\n";
    text += "Password = " + operatorPassword().toUtf8() + "\n";
    return file.write(text) == text.size();
}

bool NgircdServer::start()
{
    if (!directory.isValid()) {
        error = QStringLiteral("no temporary folder");
        return false;
    }
    serverPort = freeLoopbackPort();
    if (options.tls) {
        serverTlsPort = freeLoopbackPort();
        if (serverTlsPort == serverPort)
            serverTlsPort = freeLoopbackPort();
        if (serverTlsPort == 0 || serverTlsPort == serverPort || !makeCertificate()) {
            error = QStringLiteral("could not make a certificate: ") + error;
            return false;
        }
    }
    if (serverPort == 0 || !writeConfig()) {
        error = QStringLiteral("could not prepare the configuration");
        return false;
    }
    return launch();
}

bool NgircdServer::makeCertificate()
{
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=") + serverName(), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"), QStringLiteral("-keyout"),
                   directory.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                   directory.filePath(QStringLiteral("cert.pem"))});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        error = QString::fromLocal8Bit(openssl.readAll());
        return false;
    }
    return true;
}

QByteArray NgircdServer::certificateDigest() const
{
    const QList<QSslCertificate> found = QSslCertificate::fromPath(directory.filePath(QStringLiteral("cert.pem")));
    return found.isEmpty() ? QByteArray() : found.constFirst().digest(QCryptographicHash::Sha256);
}

bool NgircdServer::startAgain()
{
    if (serverPort == 0 || isRunning()) {
        error = QStringLiteral("not stopped after a start");
        return false;
    }
    log.clear();
    return launch();
}

bool NgircdServer::launch()
{
    process.start(QStringLiteral("/usr/sbin/ngircd"),
                  {QStringLiteral("--nodaemon"), QStringLiteral("-f"), directory.filePath(QStringLiteral("ngircd.conf"))});
    if (!process.waitForStarted(10000)) {
        error = QStringLiteral("ngircd did not start: ") + process.errorString();
        return false;
    }
    // Ready when ngircd says so in its log. (A probe connection would do too, but the server
    // then asks for ident on the probe's behalf and may take the answer meant for the client.)
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        log += process.readAll();
        if (log.contains("Now listening on") && log.contains(" ready."))
            return true;
        if (process.state() != QProcess::Running) {
            error = QStringLiteral("ngircd ended: ") + QString::fromLocal8Bit(log);
            return false;
        }
        process.waitForReadyRead(200);
    }
    error = QStringLiteral("ngircd did not listen on port %1: %2").arg(serverPort).arg(QString::fromLocal8Bit(log));
    return false;
}

void NgircdServer::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

QString NgircdServer::output()
{
    log += process.readAll();
    return QString::fromLocal8Bit(log);
}

} // namespace halyx::test
