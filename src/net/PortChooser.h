#pragma once

#include <QString>

namespace halyx {

// Picks the port for a connect from a server's port list ("6667,6668,6669"). Connecting again
// to the same host tries the next port of the list, unless the last connection to it reached the
// end of the message of the day: then that port is used again. A port written with a leading
// "+" ("6667,+6697") is one to connect to with TLS.
class PortChooser
{
public:
    // A list of one or more ports 1..65535 separated by ",", digits only, each with an optional
    // leading "+".
    static bool isValidList(const QString &ports);
    // One entry of such a list ("6697" or "+6697"): its port and whether it asks for TLS.
    static int portOf(const QString &entry) { return entry.mid(isTlsEntry(entry) ? 1 : 0).toInt(); }
    static bool isTlsEntry(const QString &entry) { return entry.startsWith(u'+'); }

    // The port for a connect to host with the given (valid) list; remembers host and port.
    int choose(const QString &host, const QString &ports);

    // The connection on the remembered port reached the end of the message of the day.
    void markLoggedIn() { loggedIn = true; }

    QString lastHost() const { return host; }
    int lastPort() const { return port; }
    // Whether the port last chosen was written with a "+".
    bool lastTls() const { return tls; }
    bool lastLoggedIn() const { return loggedIn; }

private:
    QString host;
    int port = 0;
    bool tls = false;
    bool loggedIn = false;
};

} // namespace halyx
