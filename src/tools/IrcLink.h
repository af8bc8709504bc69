#pragma once

#include <QString>

#include <optional>

namespace halyx {

// An irc:// link as desktops hand it over: irc://host[:port][/channel]. A channel without its
// "#" gets one.
struct IrcLink
{
    static constexpr int defaultPort = 6667;

    QString host;
    int port = defaultPort;
    QString channel;

    static std::optional<IrcLink> parse(const QString &text);
};

} // namespace halyx
