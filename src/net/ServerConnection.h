#pragma once

#include "irc/Message.h"
#include "net/CertificateTrust.h"
#include "net/LineCutter.h"
#include "net/Registration.h"
#include "net/SendQueue.h"

#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QSslError;
class QSslSocket;
class QTcpSocket;

namespace halyx {

class Identity;
class IdentResponder;
class RawLog;
class StatusLog;

enum class ConnectionState {
    Disconnected,
    LookingUp,
    Connecting,
    Registering, // connected, NICK and USER sent
    LoggedIn,    // the end of the message of the day arrived
};

// Why a connection ended: the user asked (Disconnect), it was lost without the user asking (an
// error, the server closed it or sent ERROR, no answer), a connect never got through, or the
// login gave up (every nickname refused).
enum class DisconnectCause { Requested, Lost, ConnectFailed, GaveUp };

// Where to connect: the server entry's description ("folder - server"), host and chosen port.
struct ServerTarget
{
    QString description;
    QString host;
    int port = 0;
    bool tls = false; // connect with TLS ("+" port, ircs:// link)
};

// A TLS certificate that could not be verified and is not (or no longer) the one the user
// trusted for the server: the login stopped; the user may trust it and connect again.
struct CertificateQuestion
{
    ServerTarget target;
    QByteArray fingerprint; // SHA-256
    QString problems;       // why verification failed, as the TLS library says it
    bool changed = false;   // another certificate was trusted for this host before
};

// How the client proves who it is while registering: the server password (PASS) and the SASL
// account. Secrets live only in memory here; the keyring keeps them between runs.
struct ServerLogin
{
    QString password;
    SaslLogin sasl;
    // A PEM file holding the client certificate and its private key, for TLS (SASL EXTERNAL).
    QString certificateFile;
};

// What the USER line and the ident answer say about the user.
struct UserProfile
{
    QString userName;
    QString realName;
    QString identName;
};

// The one connection to an IRC server: look-up, connect with a time-out, registration, cutting
// the received bytes into lines, PING, ERROR, sending, and the cleanup that ends it all. Lines
// beyond registration leave through serverReply (lines from the server itself) and
// lineForDispatcher (everything else).
class ServerConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultConnectTimeoutMs = 60000;
    // Lines handled before the event loop gets a turn, so a burst never freezes the window.
    static constexpr int linesPerBatch = 100;
    static constexpr qint64 readChunkBytes = 64 * 1024;

    ServerConnection(StatusLog &status, RawLog &raw, Identity &identity, QObject *parent = nullptr);
    ~ServerConnection() override;

    void setConnectTimeout(int ms) { connectTimer.setInterval(ms); }
    IdentResponder &ident() { return *identResponder; }
    // The certificates the user trusted although they could not be verified.
    CertificateTrust &certificates() { return trust; }
    // How the connection is encrypted ("TLSv1.3, TLS_AES_256_GCM_SHA384; certificate verified"),
    // empty while it is not.
    QString encryptionText() const { return encryption; }

    ConnectionState state() const { return currentState; }
    // "connected" in the protocol's sense: registering or logged in; lines can be sent.
    bool isConnected() const
    {
        return currentState == ConnectionState::Registering || currentState == ConnectionState::LoggedIn;
    }
    const ServerTarget &target() const { return currentTarget; }
    QString localAddress() const { return ownAddress; }
    const Registration &registration() const { return login; }
    qsizetype bufferedBytes() const { return cutter.bufferedBytes(); }
    // While a received line is handled: when the server says it was sent (its "time" tag, with
    // server-time on), in local time; invalid otherwise.
    QDateTime lineSentAt() const { return currentLineTime; }
    // The "time" tag of a line ("@time=2024-05-01T10:00:00.000Z;... :nick PRIVMSG ..."), or invalid.
    static QDateTime taggedTime(const QString &line);

    // Starts the look-up of target.host; the connect and the registration follow.
    void open(const ServerTarget &target, const UserProfile &profile, const ServerLogin &login = {});
    // What the last open() was given to log in with (a reconnect uses it again).
    const ServerLogin &loginDetails() const { return credentials; }
    // The Disconnect button: sends the quit line, then cleans up.
    void quit(const QString &quitLine);
    // Program shutdown: sends the quit line and closes the socket without a cleanup.
    void closeForShutdown(const QString &quitLine);
    // Tears the connection down and returns to disconnected; cause and reason are kept for the
    // handlers of disconnecting().
    void cleanup(DisconnectCause cause = DisconnectCause::Requested, const QString &reason = QString());
    // The connection stopped working without the user asking (no answer from the server).
    void lose(const QString &reason);
    DisconnectCause lastCause() const { return endCause; }
    QString lastReason() const { return endReason; }

    // The one way to send a line to the server. Does nothing unless connected. Lines leave
    // through the send queue, paced to stay within the server's flood limits.
    bool sendLine(const QString &text);
    // A line the client sends on its own (a CTCP reply; a query for itself, of the background
    // origin): it leaves after the user's own lines and is dropped first when the queue is full.
    bool sendAutomaticLine(const QString &text, LineOrigin origin = LineOrigin::Automatic);
    SendQueue &sendQueue() { return outgoing; }

    void setShuttingDown(bool on) { shuttingDown = on; }

Q_SIGNALS:
    void stateChanged(ConnectionState state);
    void serverReply(const halyx::Message &line);
    void lineForDispatcher(const halyx::Message &line);
    void loggedIn(const QString &nickname);
    // Any line arrived from the server: it is still there.
    void lineReceived();
    // Raised at the start of a cleanup, while the old connection's state is still there.
    void disconnecting();
    // The TLS handshake is done; description as encryptionText() gives it.
    void encrypted(const QString &description);
    // The login stopped at a certificate that could not be verified.
    void certificateUntrusted(const halyx::CertificateQuestion &question);

private:
    void setState(ConnectionState state);
    void lookedUp(int lookupId, const QList<QHostAddress> &addresses, int error);
    void connectToNextAddress();
    void connected();
    void tlsReady();
    void useClientCertificate(QSslSocket &tlsSocket);
    void tlsErrors(const QList<QSslError> &errors);
    void socketError();
    void socketClosed();
    void connectTimedOut();
    void readAvailable();
    void pump(bool drainAll);
    void schedulePump();
    void handleLine(const QString &line);
    void applyStep(const RegistrationStep &step);
    void overlongLine(qsizetype cap);
    void dropSocket();
    void writeLine(const QString &text);

    StatusLog &status;
    RawLog &raw;
    Identity &identity;
    IdentResponder *identResponder;
    ConnectionState currentState = ConnectionState::Disconnected;
    ServerTarget currentTarget;
    UserProfile profile;
    ServerLogin credentials;
    QString ownAddress;
    QDateTime currentLineTime;
    CertificateTrust trust;
    QString encryption;
    bool trustedByUser = false; // this handshake went through on a certificate the user trusted
    bool tcpConnected = false;  // the TCP connect is done (a TLS handshake may still be running)
    QPointer<QTcpSocket> socket;
    QList<QHostAddress> addresses;
    int lookupId = -1;
    QTimer connectTimer;
    LineCutter cutter;
    Registration login;
    bool pumpScheduled = false;
    bool shuttingDown = false;
    SendQueue outgoing{[this](const QString &line) { writeLine(line); }};
    DisconnectCause endCause = DisconnectCause::Requested;
    bool quitSent = false;
    QString endReason;
};

} // namespace halyx
