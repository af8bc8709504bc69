#pragma once

#include "net/PortChooser.h"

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

    static QString invalidPortText(const QString &ports) { return QStringLiteral("You have specified an invalid Port: ") + ports; }

Q_SIGNALS:
    // The login is complete: the server entry's connect commands are to run, in order.
    void connectCommandsDue(const QStringList &commands);
    // The channel an irc:// link asked for was sent to the server after the login.
    void linkJoinSent(const QString &channel);
    // The user pressed Disconnect (also while no connection is up).
    void disconnectRequested();

private:
    void open(const ServerTarget &target);
    void loggedIn(const QString &nickname);

    ServerConnection &connection;
    ServerTree &tree;
    RecentServers &recent;
    Settings &settings;
    Identity &identity;
    Prompts &prompts;
    PortChooser portChooser;
    QString joinAfterLogin;
    QStringList commandsAfterLogin;
};

} // namespace halyx
