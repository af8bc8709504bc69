/*
 * Answers the window layer from the client's settings, folder, clock and connection. Themes are
 * read from the theme files that the uses table names.
 */
#include "app/ClientWindowHost.h"

#include "app/Client.h"
#include "base/Clock.h"
#include "chat/FormatCodes.h"
#include "net/ServerConnection.h"
#include "themes/ThemeFile.h"
#include "themes/UsesTable.h"

namespace halyx {

bool ClientWindowHost::autoLogChats() const
{
    return client.settings().autoLog;
}

bool ClientWindowHost::ignoreAllPrivateChats() const
{
    return client.settings().ignoreAllPrivateChats;
}

QString ClientWindowHost::leaveMessage() const
{
    const ReplyMessage &leave = client.settings().leaveMessage;
    // A disabled leave message gives an empty string; an enabled one has its format codes turned
    // into wire form.
    return leave.enabled ? FormatCodes::toWire(leave.text) : QString();
}

QString ClientWindowHost::logFolder() const
{
    // Logs go under "logs/" in the client's folder.
    return client.folder().filePath(QStringLiteral("logs/"));
}

Theme ClientWindowHost::themeFor(ChatKind kind, const QString &name) const
{
    return chooseTheme(client, kind, name);
}

Theme ClientWindowHost::chooseTheme(const Client &client, ChatKind kind, const QString &name)
{
    const UsesTable uses(client.settings().themeUses);
    // An empty table gives the built-in new theme without reading any file.
    if (uses.rows().isEmpty())
        return Theme::newTheme();
    // Being static, this can pick a theme from a Client without a host object.
    return ThemeFile::read(client.folder(), uses.choose(kind, name));
}

bool ClientWindowHost::showTimeStamps() const
{
    return client.settings().timeStamps;
}

QDateTime ClientWindowHost::now() const
{
    return client.clock().now();
}

QDateTime ClientWindowHost::lineSentAt() const
{
    return client.connection().lineSentAt();
}

} // namespace halyx
