/*
 * Validates port lists and picks one entry, remembering host, port, TLS mark and login so the next
 * choose for the same host can repeat or advance.
 */
#include "net/PortChooser.h"

#include <QStringList>

namespace halyx {

bool PortChooser::isValidList(const QString &ports)
{
    if (ports.isEmpty())
        return false;
    for (const QString &entry : ports.split(u',')) {
        // The digit loop rejects text that toInt alone would accept, such as a sign.
        const QString part = entry.mid(isTlsEntry(entry) ? 1 : 0);
        bool ok = false;
        const int value = part.toInt(&ok);
        bool digitsOnly = !part.isEmpty();
        for (QChar c : part)
            digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
        if (!digitsOnly || !ok || value < 1 || value > 65535)
            return false;
    }
    return true;
}

int PortChooser::choose(const QString &newHost, const QString &ports)
{
    const QStringList list = ports.split(u',');
    QString chosen = list.constFirst();
    const QString previous = (tls ? QStringLiteral("+") : QString()) + QString::number(port);
    // Example: list "6667,+6697" and previous "6667" gives "+6697"; a previous entry that is last
    // or not in the list keeps the first entry.
    if (newHost == host && port != 0) {
        if (loggedIn || list.size() == 1) {
            chosen = loggedIn ? previous : chosen;
        } else {
            const int at = list.indexOf(previous);
            if (at >= 0 && at + 1 < list.size())
                chosen = list.at(at + 1);
        }
    }
    host = newHost;
    port = portOf(chosen);
    tls = isTlsEntry(chosen);
    // Each choose clears the login mark; markLoggedIn must be called again for the new connection.
    loggedIn = false;
    return port;
}

} // namespace halyx
