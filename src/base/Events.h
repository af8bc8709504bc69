#pragma once

#include <QObject>
#include <QStringList>

namespace halyx {

class ChatWindow;

// Named occurrences ("Inbound Message", "a user is joining channel", ...) raised with the chat
// window concerned (or none) and their text arguments, usually a nickname first. Sounds and
// scripting objects subscribe to the one signal.
class Events : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void raise(ChatWindow *window, const QString &name, const QStringList &arguments = {})
    {
        Q_EMIT raised(window, name, arguments);
    }

Q_SIGNALS:
    void raised(halyx::ChatWindow *window, const QString &name, const QStringList &arguments);
};

} // namespace halyx
