#include "tools/IrcLink.h"

#include <algorithm>

#include <QUrl>

namespace halyx {

std::optional<IrcLink> IrcLink::parse(const QString &text)
{
    // "#" starts a fragment in URL syntax, but in irc:// links it is the channel's first
    // character; encode it so the channel ends up in the path.
    QString encoded = text.trimmed();
    const qsizetype pathStart = encoded.indexOf(u'/', encoded.indexOf(QStringLiteral("://")) + 3);
    if (pathStart >= 0)
        encoded = encoded.left(pathStart) + encoded.mid(pathStart).replace(u'#', QStringLiteral("%23"));
    const QUrl url(encoded, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("irc") && scheme != QLatin1String("ircs")) || url.host().isEmpty())
        return std::nullopt;
    IrcLink link;
    link.tls = scheme == QLatin1String("ircs");
    // An IPv6 address comes without its brackets, as a look-up takes it.
    link.host = url.host();
    link.port = url.port(link.tls ? defaultTlsPort : defaultPort);
    if (link.port < 1 || link.port > 65535)
        return std::nullopt;
    QString channel = url.path(QUrl::FullyDecoded);
    if (channel.startsWith(u'/'))
        channel.remove(0, 1);
    // Options after a comma (",needpass" and the like) are not part of the name.
    channel = channel.section(u',', 0, 0).trimmed();
    if (!channel.isEmpty() && !channel.startsWith(u'#') && !channel.startsWith(u'&'))
        channel.prepend(u'#');
    if (channel.contains(u' ') || channel.contains(u'/'))
        return std::nullopt;
    // A channel name never holds control characters; a link that decodes to one (%00, %07,
    // %0D...) would join something other than what it shows.
    if (std::any_of(channel.cbegin(), channel.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }))
        return std::nullopt;
    link.channel = channel;
    return link;
}

} // namespace halyx
