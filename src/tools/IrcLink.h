#pragma once

#include <QString>

#include <optional>

namespace halyx {

// An irc:// link as desktops hand it over: irc://host[:port][/channel], or ircs:// for a
// connection with TLS. The host may be an IPv6 address in brackets ("irc://[::1]:6667").
// A channel without its "#" gets one.
struct IrcLink
{
    static constexpr int defaultPort = 6667;
    static constexpr int defaultTlsPort = 6697;

    QString host;
    int port = defaultPort;
    QString channel;
    bool tls = false;

    static std::optional<IrcLink> parse(const QString &text);
};

} // namespace halyx
