#include "dcc/DccPorts.h"

#include <QTcpServer>

namespace halyx {

int DccPorts::listen(QTcpServer &server)
{
    int port = firstPort;
    for (int tried = 0; tried < attempts && port <= 65535; ++port) {
        if (taken.contains(port))
            continue;
        ++tried;
        if (server.listen(QHostAddress::AnyIPv4, quint16(port))) {
            taken.insert(port);
            return port;
        }
        // Only a port in use elsewhere is worth skipping; any other failure will repeat.
        if (server.serverError() != QAbstractSocket::AddressInUseError)
            return 0;
    }
    return 0;
}

} // namespace halyx
