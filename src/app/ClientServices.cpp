/*
 * Routes the core services to the client's parts: each send goes to the server connection, status
 * text to the status log, events to the event hub, and the own nickname comes from the identity.
 */
#include "app/ClientServices.h"

#include "app/Client.h"
#include "base/Events.h"
#include "base/StatusLog.h"
#include "chat/Identity.h"
#include "net/ServerConnection.h"

namespace halyx {

bool ClientServices::sendLine(const QString &line)
{
    return client.connection().sendLine(line);
}

bool ClientServices::sendAutomaticLine(const QString &line)
{
    return client.connection().sendAutomaticLine(line);
}

// Background lines take the automatic path, marked with LineOrigin::Background to set them apart
// from other automatic lines.
bool ClientServices::sendBackgroundLine(const QString &line)
{
    return client.connection().sendAutomaticLine(line, LineOrigin::Background);
}

void ClientServices::statusOutput(const QString &text)
{
    client.statusLog().add(text);
}

void ClientServices::raiseEvent(ChatWindow *window, const QString &name, const QStringList &arguments)
{
    client.events().raise(window, name, arguments);
}

QString ClientServices::ownNickname() const
{
    return client.identity().currentNickname();
}

} // namespace halyx
