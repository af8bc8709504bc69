#include "net/PortChooser.h"

#include <QStringList>

namespace halyx {

bool PortChooser::isValidList(const QString &ports)
{
    if (ports.isEmpty())
        return false;
    for (const QString &part : ports.split(u',')) {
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
    int chosen = list.constFirst().toInt();
    if (newHost == host && port != 0) {
        if (loggedIn || list.size() == 1) {
            chosen = loggedIn ? port : chosen;
        } else {
            const int at = list.indexOf(QString::number(port));
            if (at >= 0 && at + 1 < list.size())
                chosen = list.at(at + 1).toInt();
        }
    }
    host = newHost;
    port = chosen;
    loggedIn = false;
    return chosen;
}

} // namespace halyx
