/*
 * Chooses, for each connection, between handing the list to the server with MONITOR and polling
 * with ISON, and forwards list edits in whichever form is in use. loggedIn, monitoringOn and
 * monitorRefused are its only state; disconnected clears all three, so each login decides again.
 */
#include "irc/NotifyWatcher.h"

#include "base/CoreServices.h"
#include "base/OutgoingLines.h"
#include "irc/NotifyList.h"
#include "irc/ServerFeatures.h"

namespace halyx {

NotifyWatcher::NotifyWatcher(NotifyList &notifyList, CoreServices &coreServices, const ServerFeatures &serverFeatures,
                             QObject *parent)
    : QObject(parent)
    , list(notifyList)
    , host(coreServices)
    , features(serverFeatures)
{
    connect(&list, &NotifyList::watchChanged, this, &NotifyWatcher::watchChanged);
}

void NotifyWatcher::poll()
{
    loggedIn = true;
    if (monitoringOn)
        return; // the server reports changes itself
    const QStringList nicknames = list.nicknames();
    // A monitorLimit of 0 counts as no limit; with a limit of 20, a list of 25 names falls back to
    // ISON.
    const bool fits = features.monitorLimit() == 0 || nicknames.size() <= features.monitorLimit();
    if (features.offersMonitor() && fits && !monitorRefused) {
        monitoringOn = true;
        list.startMonitoredLoginCheck();
        if (!nicknames.isEmpty())
            host.sendLine(OutgoingLines::monitorAdd(nicknames));
        return;
    }
    const QString ison = list.isonLine();
    if (ison.isEmpty()) {
        // Nobody to ask at login: whoever is added later was not found at login.
        list.skipLoginCheck();
        return;
    }
    host.sendLine(ison);
}

void NotifyWatcher::disconnected()
{
    loggedIn = false;
    monitoringOn = false;
    monitorRefused = false;
}

void NotifyWatcher::monitorListFull()
{
    if (!monitoringOn)
        return;
    // monitorRefused keeps poll from choosing MONITOR again, so the poll below clears the server's
    // list and falls through to ISON.
    monitoringOn = false;
    monitorRefused = true;
    host.sendLine(OutgoingLines::monitorClear());
    poll();
}

void NotifyWatcher::watchChanged(const QStringList &added, const QStringList &removed)
{
    // Edits made while logged out are not sent; the next login's poll sends the whole list.
    if (!loggedIn)
        return;
    if (monitoringOn) {
        if (!removed.isEmpty())
            host.sendLine(OutgoingLines::monitorRemove(removed));
        if (!added.isEmpty())
            host.sendLine(OutgoingLines::monitorAdd(added));
        return;
    }
    // A new nickname is asked about now, not at the next poll.
    if (!added.isEmpty()) {
        const QString ison = list.isonLine();
        if (!ison.isEmpty())
            host.sendLine(ison);
    }
}

} // namespace halyx
