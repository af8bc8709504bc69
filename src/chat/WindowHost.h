#pragma once

#include "base/CoreServices.h"

#include <QDateTime>

namespace halyx {

enum class ChatKind;
struct Theme;

// What the window layer needs beyond the core services: the user's choices for chats and the
// theme for a new chat. The client implements it; tests may use the client or a fake.
class WindowHost : public CoreServices
{
public:
    virtual bool autoLogChats() const = 0;
    virtual bool ignoreAllPrivateChats() const = 0;
    // The leave message converted for sending, or an empty text when it is switched off.
    virtual QString leaveMessage() const = 0;
    virtual QString logFolder() const = 0;
    virtual Theme themeFor(ChatKind kind, const QString &name) const = 0;
    // Whether chats put the time before every line, and the time they read.
    virtual bool showTimeStamps() const { return false; }
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    // When the server says the line now being handled was sent (server-time); invalid when it
    // says nothing.
    virtual QDateTime lineSentAt() const { return {}; }
};

} // namespace halyx
