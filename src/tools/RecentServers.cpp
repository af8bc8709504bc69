/*
 * Keeps the fixed-size list of recent servers, newest first, and emits changed after each update.
 */
#include "tools/RecentServers.h"

#include <algorithm>

namespace halyx {

void RecentServers::setEntries(const Entries &entries)
{
    list = entries;
    Q_EMIT changed();
}

void RecentServers::record(const RecentServer &server)
{
    if (server.isEmpty())
        return;
    auto found = std::find(list.begin(), list.end(), server);
    if (found == list.end())
        found = list.end() - 1; // the oldest drops off
    // Rotating moves the found slot, or the last one, to the front and shifts the slots before it
    // down by one.
    std::rotate(list.begin(), found, found + 1);
    list.front() = server;
    Q_EMIT changed();
}

void RecentServers::clear()
{
    list.fill(RecentServer{});
    Q_EMIT changed();
}

} // namespace halyx
