/*
 * Decides whether a message from a nickname with no chat yet may open one. It does this by keeping
 * the opening times of recent chats and, after any refusal, counting what it holds until the
 * summary timer reports it. The gate stays shut until ten seconds pass with nothing held, however
 * few chats opened lately.
 */
#include "irc/NewChatGate.h"

#include "base/Clock.h"

namespace halyx {

NewChatGate::NewChatGate(const Clock &clock, std::function<void(const QString &)> statusOutput, QObject *parent)
    : QObject(parent)
    , time(clock)
    , status(std::move(statusOutput))
{
    summary.setInterval(summaryIntervalMs);
    connect(&summary, &QTimer::timeout, this, &NewChatGate::reportHeld);
}

void NewChatGate::forgetOld(const QDateTime &now)
{
    while (!opened.isEmpty() && opened.first().msecsTo(now) >= floodWindowMs)
        opened.removeFirst();
}

bool NewChatGate::admit(const QString &nick)
{
    const QDateTime now = time.now();
    forgetOld(now);
    // The flood lasts while strangers keep coming: its end is a quiet window, not a dip in rate.
    const bool flooding = lastHeld.isValid() && lastHeld.msecsTo(now) < floodWindowMs;
    // With five opening times still inside the window, size() < 5 fails, so a sixth stranger
    // within ten seconds is held.
    if (!flooding && opened.size() < maxNewChats) {
        opened.append(now);
        return true;
    }
    lastHeld = now;
    ++messages;
    heldNicks.insert(nick.toLower());
    if (!summary.isActive())
        summary.start();
    return false;
}

void NewChatGate::reportHeld()
{
    if (messages > 0)
        status(summaryText(messages, int(heldNicks.size())));
    messages = 0;
    heldNicks.clear();
    // The timer keeps firing while holds go on, and stops once a full window has passed since the
    // last one; a quiet tick writes nothing because messages is 0.
    if (!lastHeld.isValid() || lastHeld.msecsTo(time.now()) >= floodWindowMs)
        summary.stop();
}

} // namespace halyx
