#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace halyx::test {

// A real IRC server for tests: ngircd on a free loopback port with a generated configuration in
// a temporary folder. It runs as root too (it then drops to "nobody" itself). Stopped when the
// fixture goes.
class NgircdServer
{
public:
    static QString serverName() { return QStringLiteral("irc.halyx.test"); }
    static QString operatorName() { return QStringLiteral("tester"); }
    static QString operatorPassword() { return QStringLiteral("testpass"); }

    struct Options
    {
        // Send a PING at once and register the client only after its PONG.
        bool authPing = false;
        // Ask the client's ident responder (always on port 113).
        bool ident = false;
        // A message of the day; without one the server says 422 instead of 376.
        bool motd = true;
        // The loopback address it listens on: "127.0.0.1", or "::1" for IPv6.
        QString listen = QStringLiteral("127.0.0.1");
        // Also listen for TLS on tlsPort(), with a self-signed certificate made for the server
        // name (the openssl tool makes it).
        bool tls = false;
    };

    NgircdServer();
    explicit NgircdServer(const Options &options);
    ~NgircdServer();

    // Starts the server and waits until it accepts connections; false (with errorText) if not.
    bool start();
    // After stop(): starts the server again on the same port (a restart the client sees).
    bool startAgain();
    void stop();
    bool isRunning() const { return process.state() == QProcess::Running; }

    quint16 port() const { return serverPort; }
    QString host() const { return options.listen; }
    quint16 tlsPort() const { return serverTlsPort; }
    // Makes a new self-signed certificate, used from the next start (or startAgain()).
    bool makeCertificate();
    QString certificatePath() const { return directory.filePath(QStringLiteral("cert.pem")); }
    // The SHA-256 digest of the certificate in use.
    QByteArray certificateDigest() const;
    QString errorText() const { return error; }
    QString output();

private:
    bool writeConfig();
    bool launch();

    Options options;
    QTemporaryDir directory;
    QProcess process;
    quint16 serverPort = 0;
    quint16 serverTlsPort = 0;
    QString error;
    QByteArray log;
};

// A free TCP port on 127.0.0.1 at the moment of the call.
quint16 freeLoopbackPort();

} // namespace halyx::test
