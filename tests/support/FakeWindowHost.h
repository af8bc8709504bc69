#pragma once

#include "chat/WindowHost.h"

#include <QStringList>

namespace halyx::test {

// A window host that records what the window layer sends, says and raises; also the core
// services for the parts that need only those.
class FakeWindowHost : public WindowHost
{
public:
    struct RaisedEvent
    {
        ChatWindow *window;
        QString name;
        QStringList arguments;
    };

    QStringList sent;
    // The lines of sent that went as automatic answers.
    QStringList automatic;
    QStringList status;
    QList<RaisedEvent> events;
    QString nickname = QStringLiteral("Me");
    // Whether lines go out; while false nothing is sent and sendLine says so.
    bool connected = true;
    bool autoLog = false;
    bool ignoreAll = false;
    QString leave;
    QString logs;

    bool sendLine(const QString &line) override
    {
        if (!connected)
            return false;
        sent << line;
        return true;
    }
    bool sendAutomaticLine(const QString &line) override
    {
        if (!sendLine(line))
            return false;
        automatic << line;
        return true;
    }
    void statusOutput(const QString &text) override { status << text; }
    void raiseEvent(ChatWindow *window, const QString &name, const QStringList &arguments) override
    {
        events.append({window, name, arguments});
    }
    QString ownNickname() const override { return nickname; }
    bool autoLogChats() const override { return autoLog; }
    bool ignoreAllPrivateChats() const override { return ignoreAll; }
    QString leaveMessage() const override { return leave; }
    QString logFolder() const override { return logs; }
    Theme themeFor(ChatKind kind, const QString &name) const override;
};

} // namespace halyx::test
