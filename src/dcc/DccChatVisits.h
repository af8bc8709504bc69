#pragma once

#include <QString>

namespace halyx {

class ChatWindow;

// What happens inside a DCC chat that began as a file-server visit: the visit starts when the
// visitor connects, each complete line the visitor sends is a command, and the visit ends with
// the connection. The file server implements it.
class DccChatVisits
{
public:
    virtual ~DccChatVisits() = default;

    virtual void visitStarted(ChatWindow *window) = 0;
    virtual void visitLine(ChatWindow *window, const QString &line) = 0;
    virtual void visitEnded(ChatWindow *window) = 0;
};

} // namespace halyx
