#pragma once

#include "net/PortChooser.h"
#include "net/ServerConnection.h"
#include "tools/Keyring.h"
#include "tools/ServerTree.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace halyx {

class Identity;
class Prompts;
class RecentServers;
class ServerConnection;
class ServerTree;
struct IrcLink;
struct Settings;
struct ServerTarget;
struct CertificateQuestion;
struct UserProfile;

// What the Connect and Disconnect buttons, the recent-servers menu and irc:// links do: pick the
// server and port, hand the user's details to the connection, and finish the login (recent
// servers, user mode, away state, a channel the link asked for).
class ConnectActions : public QObject
{
    Q_OBJECT
public:
    ConnectActions(ServerConnection &connection, ServerTree &tree, RecentServers &recent, Settings &settings,
                   Identity &identity, Prompts &prompts, QObject *parent = nullptr);

    // Connect: the server entry selected in the tree, with port rotation over its port list.
    void connectToSelected();
    // The recent server in slot n, on its recorded port.
    void connectToRecent(int n);
    void connectToLink(const IrcLink &link);
    // A channel to join once the login (under way) is complete.
    void joinOnLogin(const QString &channel) { joinAfterLogin = channel; }
    // Disconnect: the quit line, then the cleanup.
    void disconnectFromServer();
    // Shutdown: the quit line and a close, without a cleanup.
    void closeForShutdown();

    // "QUIT :" + the quit message when its switch is on, else "QUIT".
    QString quitLine() const;
    UserProfile profile() const;
    const PortChooser &ports() const { return portChooser; }

    // What the user is asked about a certificate that could not be verified.
    static QString trustQuestion(const CertificateQuestion &question);
    // What heads the password question when the keyring can't keep it.
    static QString keyringMissingText(const QString &error);

    static QString invalidPortText(const QString &ports) { return QStringLiteral("You have specified an invalid Port: ") + ports; }

Q_SIGNALS:
    // The login is complete: the server entry's connect commands are to run, in order.
    void connectCommandsDue(const QStringList &commands);
    // The channel an irc:// link asked for was sent to the server after the login.
    void linkJoinSent(const QString &channel);
    // The user pressed Disconnect (also while no connection is up).
    void disconnectRequested();

private:
    void open(const ServerTarget &target, const ServerLoginEntry &login = {});
    // Fetches the next secret the login needs (keyring, else the user), then the next, then connects.
    void gatherSecrets(const ServerTarget &target, const ServerLoginEntry &entry, const ServerLogin &login);
    void askForSecret(const QString &question, const QString &key, bool keyringWorks,
                      std::function<void(const QString &secret)> use);
    // A failed SASL login forgets the kept password, so the next connect asks for it again.
    void forgetRefusedSecret();
    void loggedIn(const QString &nickname);
    void askToTrust(const CertificateQuestion &question);

    ServerConnection &connection;
    ServerTree &tree;
    RecentServers &recent;
    Settings &settings;
    Identity &identity;
    Prompts &prompts;
    PortChooser portChooser;
    QString joinAfterLogin;
    QStringList commandsAfterLogin;
    Keyring keyring;
    QString saslKeyInUse; // the keyring entry the current SASL login took its password from
    int openRequest = 0;  // a newer connect makes secrets still being gathered for an older one moot
};

} // namespace halyx
