#pragma once

#include <QSet>

class QTcpServer;

namespace halyx {

struct Settings;

// The listening ports of DCC chats, outgoing files and passive offers. A port counts as taken
// from the moment an offer listens on it until its chat window or transfer is gone, so two
// offers made before either is answered never pick the same port. Ports are tried upwards from
// the first of the range (one a router may forward); one that another program holds is skipped.
class DccPorts
{
public:
    static constexpr int firstPort = 1060;
    // How many ports are tried before an offer gives up.
    static constexpr int attempts = 200;

    // With settings, the range is read from them at every offer (the user may change it).
    explicit DccPorts(const Settings *settings = nullptr) : values(settings) {}

    // The ports offers may use, first to last (both within 1..65535, first <= last); without
    // settings. A range that can't be used is refused.
    void setRange(int first, int last);
    int rangeFirst() const;
    int rangeLast() const;

    // Makes server listen on the first free port of the range, on every IPv4 and IPv6 address
    // (IPv4 alone where the machine has no IPv6); returns the port (now taken) or 0 when none
    // could be opened.
    int listen(QTcpServer &server);
    // Gives a taken port back.
    void release(int port) { taken.remove(port); }

    bool isTaken(int port) const { return taken.contains(port); }
    int takenCount() const { return int(taken.size()); }

private:
    QSet<int> taken;
    const Settings *values = nullptr;
    int first = firstPort;
    int last = 65535;
};

} // namespace halyx
