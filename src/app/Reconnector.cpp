/*
 * Follows the server connection's disconnecting, state and login signals to run reconnect
 * attempts. disconnecting() decides whether the lost session is kept and starts a run with
 * begin(). Each return to Disconnected plans a wait with scheduleNext(). A polled scheduler job
 * calls tryNow() once the clock passes nextAt, and loggedIn() ends the run by rejoining channels.
 * active, attempt and nextAt are the shared state, and setActive(false) clears all three together.
 */
#include "app/Reconnector.h"

#include "app/ConnectActions.h"
#include "base/Clock.h"
#include "base/OutgoingLines.h"
#include "base/Scheduler.h"
#include "base/Settings.h"
#include "base/StatusLog.h"
#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "chat/WindowList.h"

namespace halyx {

namespace {

// How often a wait looks at the clock; the attempt starts at most this late.
constexpr qint64 waitCheckMs = 1000;

// Chats that live on the server connection (a DCC chat has a connection of its own).
bool travelsOverTheServer(const ChatWindow *window)
{
    return window->kind() != ChatKind::DccChat;
}

} // namespace

Reconnector::Reconnector(const Parts &given, QObject *parent)
    : QObject(parent)
    , parts(given)
{
    // The job polls the clock rather than firing once. While nextAt is invalid, a tick does
    // nothing.
    waitJob = parts.scheduler.add(waitCheckMs, this, [this] {
        if (nextAt.isValid() && parts.clock.now() >= nextAt)
            tryNow();
    });
    connect(&parts.connection, &ServerConnection::disconnecting, this, &Reconnector::disconnecting);
    connect(&parts.connection, &ServerConnection::stateChanged, this, &Reconnector::stateChanged);
    connect(&parts.connection, &ServerConnection::loggedIn, this, &Reconnector::loggedIn);
    // Pressing Disconnect ends the attempts too, even while only waiting for the next one.
    connect(&parts.actions, &ConnectActions::disconnectRequested, this, [this] { stop(); });
}

bool Reconnector::keepsWindows() const
{
    if (parts.closing())
        return false;
    switch (parts.connection.lastCause()) {
    case DisconnectCause::Lost:
        // A lost connection is kept when reconnecting is switched on or a run is already under
        // way. A failed connect is kept only inside a run, so a first connect that fails is not
        // retried.
        return active || parts.settings.reconnect;
    case DisconnectCause::ConnectFailed:
        return active;
    case DisconnectCause::Requested:
    case DisconnectCause::GaveUp:
        return false;
    }
    return false;
}

void Reconnector::disconnecting()
{
    if (!keepsWindows()) {
        if (active)
            stop(false); // the cleanup closes the windows itself
        return;
    }
    // A drop during a run keeps the same target and attempt count instead of starting over.
    if (!active)
        begin(parts.connection.lastReason());
    // The next attempt is planned once the connection is back to disconnected.
}

void Reconnector::begin(const QString &reason)
{
    target = parts.connection.target();
    attempt = 0;
    const QString line = disconnectedLine(reason.isEmpty() ? QStringLiteral("Connection lost") : reason);
    for (ChatWindow *window : parts.windows.chatWindows()) {
        if (!travelsOverTheServer(window))
            continue;
        // Who was there is no longer known; the rejoin's NAMES fills the list again.
        if (NickList *members = window->nickList())
            members->clear();
        parts.windows.addLine(window, line, LineKind::Server);
    }
    setActive(true);
}

void Reconnector::stateChanged(ConnectionState state)
{
    // Only a wait that is not yet planned gets scheduled, so repeated changes to Disconnected
    // don't push the attempt back.
    if (state == ConnectionState::Disconnected && active && !nextAt.isValid())
        scheduleNext();
}

void Reconnector::scheduleNext()
{
    const QList<int> delays = delaysSeconds();
    // Example: attempt 0 waits 5 s and attempt 1 waits 15 s. From attempt 3 on, the index stays at
    // 3, so every later wait is 300 s.
    const int seconds = delays.at(qMin(attempt, int(delays.size()) - 1));
    nextAt = parts.clock.now().addSecs(seconds);
    parts.status.add(QStringLiteral("Reconnecting to %1 in %2 seconds... (Disconnect stops it)").arg(target.description).arg(seconds));
    parts.scheduler.start(waitJob);
}

void Reconnector::tryNow()
{
    parts.scheduler.stop(waitJob);
    nextAt = QDateTime();
    if (!active || parts.connection.state() != ConnectionState::Disconnected)
        return;
    // The count rises before opening, so if this attempt fails, scheduleNext() picks the next
    // longer wait.
    ++attempt;
    parts.status.add(QStringLiteral("Reconnecting to %1 (attempt %2)...").arg(target.description).arg(attempt));
    parts.connection.open(target, parts.actions.profile(), parts.connection.loginDetails());
}

void Reconnector::loggedIn()
{
    if (!active)
        return;
    setActive(false);
    parts.status.add(QStringLiteral("Reconnected to ") + target.description + QStringLiteral("."));
    for (ChatWindow *window : parts.windows.chatWindows()) {
        if (!travelsOverTheServer(window))
            continue;
        parts.windows.addLine(window, reconnectedLine(), LineKind::Server);
        if (!window->isChannel())
            continue;
        const ChannelModes &modes = window->modes();
        // A channel rejoins with its key only while its key mode is on; otherwise it rejoins with
        // no key.
        parts.connection.sendLine(OutgoingLines::join(window->channelName(), modes.keyOn ? modes.key : QString()));
    }
}

void Reconnector::stop(bool closeWindows)
{
    if (!active)
        return;
    setActive(false);
    parts.status.add(QStringLiteral("Reconnecting stopped."));
    if (closeWindows)
        parts.windows.closeAllChats();
}

void Reconnector::setActive(bool on)
{
    if (!on) {
        // The clearing runs even when the object is already inactive, so no pending wait or count
        // survives a stop. The signal fires only on a real change.
        parts.scheduler.stop(waitJob);
        nextAt = QDateTime();
        attempt = 0;
    }
    if (active == on)
        return;
    active = on;
    Q_EMIT activeChanged(on);
}

} // namespace halyx
