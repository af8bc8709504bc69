#pragma once

#include "net/ServerConnection.h"

#include <QDateTime>
#include <QObject>

#include <functional>

namespace halyx {

class Clock;
class ConnectActions;
class Scheduler;
class StatusLog;
class WindowList;
struct Settings;

// Brings a lost connection back: when the connection ends without the user asking (an error,
// the server closed it, no answer), the chat windows stay open with a "*** Disconnected (reason)"
// line and the same server is tried again after growing waits (5 s, 15 s, 60 s, then every five
// minutes). The login rejoins the channels still open, with their keys, and writes
// "*** Reconnected" in each chat. Disconnect and quitting stop it; the windows then close.
class Reconnector : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        ServerConnection &connection;
        ConnectActions &actions;
        WindowList &windows;
        StatusLog &status;
        Scheduler &scheduler;
        Clock &clock;
        const Settings &settings;
        // True while the program shuts down: nothing is reconnected then.
        std::function<bool()> closing;
    };

    explicit Reconnector(const Parts &parts, QObject *parent = nullptr);

    // The waits before each attempt, in seconds; the last one repeats.
    static QList<int> delaysSeconds() { return {5, 15, 60, 300}; }
    static QString disconnectedLine(const QString &reason)
    {
        return QStringLiteral("*** Disconnected (") + reason + QStringLiteral(")");
    }
    static QString reconnectedLine() { return QStringLiteral("*** Reconnected"); }

    // Waiting for the next attempt or trying: the windows of the lost connection are kept.
    bool isActive() const { return active; }
    // Whether the cleanup now running keeps the chat windows (asked by the disconnect handlers).
    bool keepsWindows() const;
    // When the next attempt starts (invalid unless waiting).
    QDateTime nextAttempt() const { return nextAt; }
    int attempts() const { return attempt; }

    // Stops reconnecting; the kept chat windows close unless closeWindows is false (shutdown
    // closes them itself).
    void stop(bool closeWindows = true);

Q_SIGNALS:
    void activeChanged(bool active);

private:
    void disconnecting();
    void stateChanged(ConnectionState state);
    void begin(const QString &reason);
    void scheduleNext();
    void tryNow();
    void loggedIn();
    void setActive(bool on);

    Parts parts;
    ServerTarget target;
    bool active = false;
    int attempt = 0;
    QDateTime nextAt;
    int waitJob = -1;
};

} // namespace halyx
