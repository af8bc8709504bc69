#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace halyx {

class ChatWindow;

// What the DCC part needs from the rest of the client, handed over at construction: sending a
// line to the server, the status list, events, the user's nickname and address, and the clock
// that time-outs are measured with (milliseconds; tests move it by hand).
struct DccServices
{
    std::function<void(const QString &line)> sendLine;
    std::function<void(const QString &text)> statusOutput;
    std::function<void(ChatWindow *window, const QString &name, const QStringList &arguments)> raiseEvent;
    std::function<QString()> ownNickname;
    // The dotted local address of the server connection; empty until one came up.
    std::function<QString()> ownAddress;
    std::function<qint64()> nowMs;
};

} // namespace halyx
