/*
 * Carries out typed commands against the client. Each method either forwards to one of the
 * client's parts (status log, identity, connect actions, connection, asker, DCC chats and
 * transfers, sounds, ignore list) or reads one of its settings. Questions about a nick or channel
 * are dropped when the name is empty. openFile hands an existing local file to the desktop's
 * default opener.
 */
#include "app/ClientCommandHost.h"

#include "app/Client.h"
#include "app/ConnectActions.h"
#include "base/OutgoingLines.h"
#include "net/ServerConnection.h"
#include "base/StatusLog.h"
#include "chat/Identity.h"
#include "dcc/DccChats.h"
#include "dcc/DccTransfers.h"
#include "irc/InquiryAsker.h"
#include "sound/SoundEvents.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace halyx {

void ClientCommandHost::clearStatus()
{
    client.statusLog().clear();
}

WindowList &ClientCommandHost::windows()
{
    return client.windows();
}

void ClientCommandHost::requestNickname(const QString &nick)
{
    client.identity().requestNickname(nick);
}

void ClientCommandHost::quitServer(const QString &message)
{
    // With no message, disconnectFromServer builds the quit line from the user's quit message
    // setting and emits disconnectRequested. A message that is given is sent as the QUIT text
    // directly, without that signal.
    if (message.isEmpty())
        client.connectActions().disconnectFromServer();
    else
        client.connection().quit(OutgoingLines::quit(message));
}

QStringList ClientCommandHost::aliases() const
{
    return client.settings().aliases;
}

void ClientCommandHost::addAlias(const QString &line)
{
    client.addAlias(line);
}

bool ClientCommandHost::requestsGoPrivately() const
{
    return client.settings().soundRequestsPrivate;
}

// Every question goes through the client's one way of asking, which registers its inquiry.
void ClientCommandHost::askWhois(ChatWindow *window, const QString &nick)
{
    if (!nick.isEmpty())
        client.asker().whois(nick, InquiryPurpose::Display, window);
}

void ClientCommandHost::askVersion(ChatWindow *window, const QString &nick)
{
    if (!nick.isEmpty())
        client.asker().ctcp(CtcpQuery::Version, nick, window);
}

void ClientCommandHost::askTime(ChatWindow *window, const QString &nick)
{
    if (!nick.isEmpty())
        client.asker().ctcp(CtcpQuery::Time, nick, window);
}

void ClientCommandHost::askPing(ChatWindow *window, const QString &nick)
{
    if (!nick.isEmpty())
        client.asker().ctcp(CtcpQuery::Ping, nick, window);
}

void ClientCommandHost::askNames(ChatWindow *window, const QString &channel)
{
    if (!channel.isEmpty())
        client.asker().names(channel, window);
}

bool ClientCommandHost::askAddress(ChatWindow *window, const QString &nick)
{
    // Gives false both for an empty nick and when the asker reports the lookup could not be made.
    return !nick.isEmpty() && client.asker().lookUpAddress(nick, window);
}

bool ClientCommandHost::openFile(const QString &path)
{
    // Trimming stops spaces around a typed path from naming a file that isn't there. An empty or
    // missing path gives false; otherwise the result is what openUrl reports.
    const QString file = path.trimmed();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void ClientCommandHost::offerDccChat(const QString &nick)
{
    client.dccChats().offer(nick);
}

void ClientCommandHost::offerDccFile(const QString &nick, const QString &path)
{
    client.dccTransfers().offerFile(nick, path);
}

bool ClientCommandHost::sendOverDcc(ChatWindow *window, const QString &text)
{
    // Passes on the DCC chats' answer, so the caller learns whether the text went out over DCC.
    return client.dccChats().send(window, text);
}

void ClientCommandHost::playSound(const QString &name)
{
    client.sounds().playCommandSound(name);
}

IgnoreList *ClientCommandHost::ignoreList()
{
    // Points at the client's own ignore list, so changes made through it last.
    return &client.ignoreList();
}

} // namespace halyx
