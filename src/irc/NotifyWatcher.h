#pragma once

#include <QObject>
#include <QStringList>

namespace halyx {

class CoreServices;
class NotifyList;
class ServerFeatures;

// Asks the server about the notify list while logged in. A server that offers MONITOR (005) is
// given the list once and reports arrivals and departures itself within a second; any other is
// polled with ISON. Nicknames added to the list are asked about at once either way.
class NotifyWatcher : public QObject
{
    Q_OBJECT
public:
    NotifyWatcher(NotifyList &list, CoreServices &host, const ServerFeatures &features, QObject *parent = nullptr);

    // At the end of the login and every poll interval while logged in.
    void poll();
    // The connection ended: the next login starts afresh.
    void disconnected();
    // The server's watch list took no more (734): ISON polling takes over for this connection.
    void monitorListFull();

    bool monitoring() const { return monitoringOn; }

private:
    void watchChanged(const QStringList &added, const QStringList &removed);

    NotifyList &list;
    CoreServices &host;
    const ServerFeatures &features;
    bool loggedIn = false;
    bool monitoringOn = false;
    bool monitorRefused = false;
};

} // namespace halyx
