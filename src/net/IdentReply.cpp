#include "net/IdentReply.h"

#include <QStringList>

#include <algorithm>

namespace halyx::IdentReply {

QString to(const QString &request, const QString &userName)
{
    // The request names two ports, "<port on our side> , <port on the server's side>". Anything
    // else gets the protocol's error reply, and nothing of what the asker sent is echoed.
    const QStringList ports = request.split(u',');
    const auto isPort = [](const QString &text) {
        const QString digits = text.trimmed();
        if (digits.isEmpty() || digits.size() > 5
            || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return false;
        const int port = digits.toInt();
        return port >= 1 && port <= 65535;
    };
    if (ports.size() != 2 || !isPort(ports.at(0)) || !isPort(ports.at(1)))
        return QStringLiteral("0 , 0 : ERROR : INVALID-PORT");
    return ports.at(0).trimmed() + QStringLiteral(" , ") + ports.at(1).trimmed() + QStringLiteral(" : USERID : UNIX : ")
           + userName;
}

} // namespace halyx::IdentReply
