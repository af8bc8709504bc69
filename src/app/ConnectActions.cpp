#include "app/ConnectActions.h"

#include "base/OutgoingLines.h"
#include "base/Prompts.h"
#include "base/Settings.h"
#include "chat/FormatCodes.h"
#include "chat/Identity.h"
#include "net/ServerConnection.h"
#include "tools/IrcLink.h"
#include "tools/RecentServers.h"
#include "tools/ServerTree.h"

namespace halyx {

ConnectActions::ConnectActions(ServerConnection &serverConnection, ServerTree &serverTree, RecentServers &recentServers,
                               Settings &values, Identity &ownIdentity, Prompts &userPrompts, QObject *parent)
    : QObject(parent)
    , connection(serverConnection)
    , tree(serverTree)
    , recent(recentServers)
    , settings(values)
    , identity(ownIdentity)
    , prompts(userPrompts)
{
    connect(&connection, &ServerConnection::loggedIn, this, &ConnectActions::loggedIn);
    connect(&connection, &ServerConnection::stateChanged, this, [this](ConnectionState state) {
        if (state == ConnectionState::Disconnected)
            joinAfterLogin.clear();
    });
}

void ConnectActions::connectToSelected()
{
    const std::optional<ServerEntry> entry = tree.serverAt(tree.selected());
    if (!entry || connection.state() != ConnectionState::Disconnected)
        return;
    if (!PortChooser::isValidList(entry->ports)) {
        prompts.inform(invalidPortText(entry->ports));
        return;
    }
    open({entry->description, entry->host, portChooser.choose(entry->host, entry->ports)});
    commandsAfterLogin = entry->commands;
}

void ConnectActions::connectToRecent(int n)
{
    if (n < 0 || n >= RecentServers::count || recent.at(n).isEmpty()
        || connection.state() != ConnectionState::Disconnected)
        return;
    const RecentServer &server = recent.at(n);
    // A recorded port is used as it is, without rotation; it must still be one port.
    if (!PortChooser::isValidList(server.port) || server.port.contains(u',')) {
        prompts.inform(invalidPortText(server.port));
        return;
    }
    portChooser.choose(server.host, server.port);
    open({server.description, server.host, server.port.toInt()});
    commandsAfterLogin = tree.commandsFor(server.host, server.port.toInt());
}

void ConnectActions::connectToLink(const IrcLink &link)
{
    if (connection.state() != ConnectionState::Disconnected)
        return;
    portChooser.choose(link.host, QString::number(link.port));
    open({link.host, link.host, link.port});
    joinAfterLogin = link.channel;
    // A link to a server of the list runs that entry's commands too.
    commandsAfterLogin = tree.commandsFor(link.host, link.port);
}

void ConnectActions::open(const ServerTarget &target)
{
    joinAfterLogin.clear();
    commandsAfterLogin.clear();
    connection.open(target, profile());
}

UserProfile ConnectActions::profile() const
{
    // Servers refuse a USER line with an empty user name or real name, so a user who has not
    // filled them in yet registers with the ident name or the nickname instead.
    UserProfile user;
    user.identName = settings.identName.trimmed();
    user.userName = settings.email.trimmed();
    if (user.userName.isEmpty())
        user.userName = user.identName;
    if (user.userName.isEmpty())
        user.userName = identity.currentNickname();
    user.userName.replace(u' ', u'_');
    user.realName = settings.realName.trimmed();
    if (user.realName.isEmpty())
        user.realName = identity.currentNickname();
    if (user.identName.isEmpty())
        user.identName = user.userName;
    return user;
}

QString ConnectActions::quitLine() const
{
    if (settings.quitMessage.enabled)
        return OutgoingLines::quit(FormatCodes::toWire(settings.quitMessage.text));
    return OutgoingLines::quit();
}

void ConnectActions::disconnectFromServer()
{
    Q_EMIT disconnectRequested();
    connection.quit(quitLine());
}

void ConnectActions::closeForShutdown()
{
    connection.closeForShutdown(quitLine());
}

void ConnectActions::loggedIn(const QString &nickname)
{
    portChooser.markLoggedIn();
    const ServerTarget &target = connection.target();
    recent.record({target.description, target.host, QString::number(target.port)});
    connection.sendLine(OutgoingLines::mode(nickname, settings.invisible ? QStringLiteral("+i") : QStringLiteral("-i")));
    if (settings.awayMessage.enabled)
        connection.sendLine(OutgoingLines::away(FormatCodes::toWire(settings.awayMessage.text)));
    else
        connection.sendLine(OutgoingLines::back());
    if (!joinAfterLogin.isEmpty()) {
        connection.sendLine(OutgoingLines::join(joinAfterLogin));
        Q_EMIT linkJoinSent(joinAfterLogin);
    }
    joinAfterLogin.clear();
    // Kept until the next Connect, so a login again to the same server runs them again.
    if (!commandsAfterLogin.isEmpty())
        Q_EMIT connectCommandsDue(commandsAfterLogin);
}

} // namespace halyx
