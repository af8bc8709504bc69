#pragma once

#include <QHash>
#include <QString>

#include <list>

namespace halyx {

class Clock;
class Events;
class Identity;
class IgnoreList;
class StatusLog;

// Watches how many PRIVMSG and NOTICE lines each address sends within five seconds. A user who
// sends more than the limit is put on the ignore list; a private flood also moves the user to
// the next of their nicknames, since the flooder is aiming at that nickname.
class FloodGuard
{
public:
    static constexpr int windowSeconds = 5;
    static constexpr int minimumLimit = 1;
    static constexpr int maximumLimit = 100;

    // identity: whose nickname moves on after a private flood; clock: what lines are timed by.
    FloodGuard(StatusLog &status, Events &events, IgnoreList &ignores, Identity &identity, const Clock &clock);

    int limit() const { return lineLimit; }
    // A new limit (clamped to 1..100) starts the counting afresh.
    void setLimit(int limit);

    // Counts one line; true when it completes a flood (the line is then dropped).
    bool isFlood(const QString &target, const QString &nickname, const QString &address);

    int recordCount() const { return int(records.size()); }

private:
    struct Record
    {
        QString nickname;
        QString address;
        int count;
        qint64 madeAt;
    };

    StatusLog &status;
    Events &events;
    IgnoreList &ignores;
    Identity &identity;
    const Clock &clock;
    void forget(std::list<Record>::iterator record);

    int lineLimit = 10;
    // Newest first, so the expired ones are at the back; found by address through the index,
    // so a flood from thousands of addresses costs the same per line as one from a single one.
    std::list<Record> records;
    QHash<QString, std::list<Record>::iterator> byAddress;
};

} // namespace halyx
