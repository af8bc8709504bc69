#pragma once

#include "base/Settings.h"

#include <QObject>
#include <array>

namespace halyx {

// The ten most recently used servers, newest first, each description, host and port or empty.
// A server is recorded when a connection to it reaches the end of the message of the day.
class RecentServers : public QObject
{
    Q_OBJECT
public:
    static constexpr int count = Settings::recentServerCount;
    using Entries = std::array<RecentServer, count>;

    using QObject::QObject;

    const Entries &entries() const { return list; }
    const RecentServer &at(int n) const { return list.at(std::size_t(n)); }
    void setEntries(const Entries &entries);

    // Moves an equal entry to the top, or puts a new one there (the tenth drops off).
    void record(const RecentServer &server);
    void clear();
    bool isEmpty() const { return list.front().isEmpty(); }

    // The Connect button's hint shows only while there is no recent server to offer.
    bool connectHintVisible() const { return isEmpty(); }

Q_SIGNALS:
    void changed();

private:
    Entries list;
};

} // namespace halyx
