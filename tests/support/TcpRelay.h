#pragma once

#include <QHostAddress>
#include <QList>
#include <QTcpServer>

#include <memory>

class QTcpSocket;

namespace halyx::test {

// A socket forwarder between the client and a server, for tests of connections that go wrong:
// it listens on a free loopback port and passes bytes both ways to the target, until told to
// freeze (bytes are swallowed in both directions, as on a dead route, while the sockets stay
// open) or to drop every connection (as a server that closes).
class TcpRelay
{
public:
    TcpRelay();
    ~TcpRelay();

    // Starts listening; connections made from now on are forwarded to host:port.
    bool start(const QHostAddress &host, quint16 port);
    quint16 port() const { return listener.serverPort(); }

    void freeze() { frozen = true; }
    void thaw() { frozen = false; }
    bool isFrozen() const { return frozen; }
    // Closes both sides of every open connection; new ones are still accepted.
    void dropAll();
    int openPairs() const { return int(pairs.size()); }
    // Every byte the client side sent while the relay was frozen.
    QByteArray swallowedFromClient() const { return swallowed; }

private:
    struct Pair;
    void accept();
    void pass(Pair &pair, bool fromClient);
    void forget(Pair *pair);

    QTcpServer listener;
    QHostAddress targetHost;
    quint16 targetPort = 0;
    bool frozen = false;
    QByteArray swallowed;
    std::vector<std::unique_ptr<Pair>> pairs;
};

} // namespace halyx::test
