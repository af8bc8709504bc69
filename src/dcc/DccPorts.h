#pragma once

#include <QSet>

class QTcpServer;

namespace halyx {

// The listening ports of DCC chats and outgoing files. A port counts as taken from the moment an
// offer listens on it until its chat window or transfer is gone, so two offers made before either
// is answered never pick the same port. Ports are tried upwards from firstPort; one that another
// program holds is skipped.
class DccPorts
{
public:
    static constexpr int firstPort = 1060;
    // How many ports are tried before an offer gives up.
    static constexpr int attempts = 200;

    // Makes server listen on the first free port from firstPort on, on every IPv4 address;
    // returns the port (now taken) or 0 when none could be opened.
    int listen(QTcpServer &server);
    // Gives a taken port back.
    void release(int port) { taken.remove(port); }

    bool isTaken(int port) const { return taken.contains(port); }
    int takenCount() const { return int(taken.size()); }

private:
    QSet<int> taken;
};

} // namespace halyx
