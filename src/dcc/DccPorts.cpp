#include "dcc/DccPorts.h"

#include "base/Settings.h"

#include <QTcpServer>

#include <algorithm>

namespace halyx {

void DccPorts::setRange(int from, int to)
{
    if (from < 1 || to > 65535 || from > to)
        return;
    first = from;
    last = to;
}

int DccPorts::rangeFirst() const
{
    return values ? values->dccFirstPort : first;
}

int DccPorts::rangeLast() const
{
    return values ? values->dccLastPort : last;
}

int DccPorts::listen(QTcpServer &server)
{
    const int from = std::clamp(rangeFirst(), 1, 65535);
    const int to = std::clamp(rangeLast(), from, 65535);
    int port = from;
    for (int tried = 0; tried < attempts && port <= to; ++port) {
        if (taken.contains(port))
            continue;
        ++tried;
        // Both families, so offers to IPv6 peers work; a machine without IPv6 refuses that.
        bool listening = server.listen(QHostAddress::Any, quint16(port));
        if (!listening && server.serverError() != QAbstractSocket::AddressInUseError)
            listening = server.listen(QHostAddress::AnyIPv4, quint16(port));
        if (listening) {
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
