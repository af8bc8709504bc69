#pragma once

#include "irc/Message.h"

namespace halyx {

class ChatWindow;
class CoreServices;
class WindowList;

// Shows the server's error replies (400 to 599: a refused join, a message to nobody, an operator
// command without rights...) with the server's own text, where the user will see them: in the
// chat where the user last typed about the reply's subject (naming it, or typing in its chat),
// else in the chat of that subject (a channel or a private chat), else on the status list.
class ErrorReplies
{
public:
    ErrorReplies(WindowList &windows, CoreServices &host);

    static bool isError(int number) { return number >= 400 && number <= 599; }
    // "subject: the server's text" ("#secret: Cannot join channel (+i)"), or the text alone when
    // the reply names no subject.
    static QString text(const Message &reply);

    // preferred: a chat known to have asked (the window a WHOIS came from); tried first.
    void show(const Message &reply, ChatWindow *preferred = nullptr);
    // The chat a reply about subject goes to; null for the status list.
    ChatWindow *chatFor(const QString &subject, ChatWindow *preferred = nullptr) const;

private:
    WindowList &windows;
    CoreServices &host;
};

} // namespace halyx
