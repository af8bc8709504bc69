#pragma once

#include <QString>
#include <QStringList>

namespace halyx {

class ChatWindow;
enum class ChatKind;
struct Theme;

// What the window layer needs from the rest of the client: sending, the status list, events, the
// user's nickname and choices, and the theme for a new chat. The client implements it; tests may
// use the client or a fake.
class WindowHost
{
public:
    virtual ~WindowHost() = default;

    virtual void sendLine(const QString &line) = 0;
    virtual void statusOutput(const QString &text) = 0;
    virtual void raiseEvent(ChatWindow *window, const QString &name, const QStringList &arguments) = 0;
    virtual QString ownNickname() const = 0;
    virtual bool autoLogChats() const = 0;
    virtual bool ignoreAllPrivateChats() const = 0;
    // The leave message converted for sending, or an empty text when it is switched off.
    virtual QString leaveMessage() const = 0;
    virtual QString logFolder() const = 0;
    virtual Theme themeFor(ChatKind kind, const QString &name) const = 0;
};

} // namespace halyx
