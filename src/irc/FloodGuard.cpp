/*
 * Counts each sender's PRIVMSG and NOTICE lines and decides when they amount to a flood. Records
 * live in a list, newest first, with a hash from address to list position, so the oldest are
 * pruned from the back and a sender is found in one look-up. isFlood first drops expired records,
 * then counts the line. When the count reaches the limit, it warns on the status log, adds the
 * sender to the ignore list, raises the flooded event and, for a private target, asks for the
 * user's next nickname.
 */
#include "irc/FloodGuard.h"

#include "base/Clock.h"
#include "base/EventNames.h"
#include "base/Events.h"
#include "base/StatusLog.h"
#include "chat/Identity.h"
#include "irc/IgnoreList.h"

#include <cmath>

namespace halyx {

namespace {

// Ages are taken in whole seconds, rounded, as the user reads a clock.
qint64 ageSeconds(qint64 madeAt, qint64 now)
{
    // 5499 ms rounds to 5 and is still inside the five-second window; 5500 ms rounds to 6 and
    // counts as expired.
    return std::llround(double(now - madeAt) / 1000.0);
}

} // namespace

FloodGuard::FloodGuard(StatusLog &statusLog, Events &eventHub, IgnoreList &ignoreList, Identity &ownIdentity,
                       const Clock &timeSource)
    : status(statusLog)
    , events(eventHub)
    , ignores(ignoreList)
    , identity(ownIdentity)
    , clock(timeSource)
{
}

void FloodGuard::setLimit(int limit)
{
    // Both containers are emptied together so the index never points into an erased record.
    lineLimit = std::clamp(limit, minimumLimit, maximumLimit);
    records.clear();
    byAddress.clear();
}

void FloodGuard::forget(std::list<Record>::iterator record)
{
    // The hash entry goes before the erase, while the iterator's address is still readable.
    byAddress.remove(record->address);
    records.erase(record);
}

bool FloodGuard::isFlood(const QString &target, const QString &nickname, const QString &address)
{
    const qint64 now = clock.now().toMSecsSinceEpoch();
    // Records only ever enter at the front, so the back holds the oldest; the loop stops at the
    // first one still young enough.
    while (!records.empty() && ageSeconds(records.back().madeAt, now) > windowSeconds)
        forget(std::prev(records.end()));

    const auto found = byAddress.constFind(address);
    auto record = found == byAddress.cend() ? records.end() : found.value();
    // Only a clock set back leaves an expired record short of the back: it counts as gone too.
    if (record != records.end() && ageSeconds(record->madeAt, now) > windowSeconds) {
        forget(record);
        record = records.end();
    }
    if (record == records.end()) {
        // The first line from an address starts its count at 0, so the flood comes on the line
        // that raises it to the limit. With a limit of 10, the 11th line within the window is the
        // one reported.
        records.push_front({nickname, address, 0, now});
        // The iterator stays valid after later push_front and erase of other elements, since
        // std::list never moves its nodes.
        byAddress.insert(address, records.begin());
        return false;
    }
    ++record->count;
    record->nickname = nickname;
    if (record->count < lineLimit || ageSeconds(record->madeAt, now) > windowSeconds)
        return false;

    status.add(QStringLiteral("WARNING!  ") + nickname + QStringLiteral(" is Flooding you and has been placed on the Ignore List."));
    ignores.add(nickname, address, IgnoreList::defaultTime);
    // The record is dropped so that the address starts afresh if it is ever taken off the ignore
    // list.
    forget(record);
    events.raise(nullptr, EventNames::flooded, {nickname, address});

    // Only a target not starting with '#' counts as private and changes the nickname.
    if (!target.startsWith(QLatin1Char('#'))) {
        const QString next = identity.nicknameAfter(identity.currentNickname());
        // No request is made when there is no next nickname or it equals the current one.
        if (!next.isEmpty() && next != identity.currentNickname()) {
            status.add(QStringLiteral("WARNING!  Due to Flooding, your Nickname is being changed to ") + next + QStringLiteral("."));
            identity.requestNickname(next);
        }
    }
    return true;
}

} // namespace halyx
