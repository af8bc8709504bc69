#pragma once

#include <QString>

namespace halyx {

// Picks the port for a connect from a server's port list ("6667,6668,6669"). Connecting again
// to the same host tries the next port of the list, unless the last connection to it reached the
// end of the message of the day: then that port is used again.
class PortChooser
{
public:
    // A list of one or more ports 1..65535 separated by ",", digits only.
    static bool isValidList(const QString &ports);

    // The port for a connect to host with the given (valid) list; remembers host and port.
    int choose(const QString &host, const QString &ports);

    // The connection on the remembered port reached the end of the message of the day.
    void markLoggedIn() { loggedIn = true; }

    QString lastHost() const { return host; }
    int lastPort() const { return port; }
    bool lastLoggedIn() const { return loggedIn; }

private:
    QString host;
    int port = 0;
    bool loggedIn = false;
};

} // namespace halyx
