// The server list file (hlxsrvs.txt, also what an import hands over), the recent servers and
// irc:// links as a web page or another program hands them to the client. Properties: a list
// the program wrote loads back as the same list; every node's position leads back to it; a link
// that is accepted names a host, a port in range and a channel that is one word.

#include "FuzzSupport.h"

#include "tools/IrcLink.h"
#include "tools/RecentServers.h"
#include "tools/ServerTree.h"

#include <functional>

using namespace halyx;

namespace {

void checkTree(const QByteArray &bytes)
{
    ServerTree tree;
    tree.loadText(bytes);
    const QByteArray written = tree.serialize();
    ServerTree again;
    again.loadText(written);
    FUZZ_CHECK(again.serialize() == written);

    // Walk every node: positions round-trip, and what Connect reads of an entry is consistent.
    int position = 0;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &index) {
        FUZZ_CHECK(tree.absoluteIndex(index) == position);
        FUZZ_CHECK(tree.atAbsoluteIndex(position) == index);
        ++position;
        (void)tree.actionsFor(index);
        (void)tree.picture(index);
        if (const std::optional<ServerEntry> entry = tree.serverAt(index))
            (void)tree.commandsFor(entry->host, entry->ports.section(u',', 0, 0).toInt());
        for (int row = 0; row < tree.rowCount(index); ++row)
            walk(tree.index(row, 0, index));
    };
    walk(tree.rootIndex());
    tree.restoreSelection(int(bytes.size() % 97));
    (void)tree.changedBookmark();
}

void checkLink(const QString &text)
{
    const std::optional<IrcLink> link = IrcLink::parse(text);
    if (!link)
        return;
    FUZZ_CHECK(!link->host.isEmpty());
    FUZZ_CHECK(link->port >= 1 && link->port <= 65535);
    if (!link->channel.isEmpty()) {
        FUZZ_CHECK(link->channel.startsWith(u'#') || link->channel.startsWith(u'&'));
        for (const QChar c : link->channel)
            FUZZ_CHECK(c != u' ' && c != u',' && c != u'/' && c.unicode() >= 0x20 && c.unicode() != 0x7f);
    }
}

void checkRecent(const QStringList &lines)
{
    RecentServers recent;
    for (qsizetype n = 0; n + 2 < lines.size(); n += 3) {
        const RecentServer server{lines.at(n), lines.at(n + 1), lines.at(n + 2)};
        recent.record(server);
        if (server.isEmpty())
            continue;
        FUZZ_CHECK(recent.at(0) == server);
        // No server is listed twice.
        for (int a = 0; a < RecentServers::count; ++a)
            for (int b = a + 1; b < RecentServers::count; ++b)
                FUZZ_CHECK(recent.at(a).isEmpty() || !(recent.at(a) == recent.at(b)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    const QByteArray bytes = fuzz::bytesOf(data, size);
    checkTree(bytes);
    const QStringList lines = fuzz::linesOf(bytes);
    for (const QString &line : lines)
        checkLink(line);
    checkRecent(lines);
    return 0;
}
