#pragma once

#include <QString>
#include <QStringList>

namespace halyx {

class ChatWindow;

// What almost every part of the client needs from the rest: a line to the server, a message on
// the status list, a named event, and the nickname in use. The client implements it once; wider
// interfaces (the window and command hosts) extend it with their own needs.
class CoreServices
{
public:
    virtual ~CoreServices() = default;

    // Sends a line to the server; false when no connection takes lines (nothing went out).
    virtual bool sendLine(const QString &line) = 0;
    // A line the client sends on its own (an answer to another user, a query of its own): it
    // never waits in front of the user's own lines and is the first dropped when the server
    // stops taking lines.
    virtual bool sendAutomaticLine(const QString &line) { return sendLine(line); }
    // A query the client makes for itself (a channel's modes on joining): it waits behind the
    // answers to other users as well, and is dropped before them.
    virtual bool sendBackgroundLine(const QString &line) { return sendAutomaticLine(line); }
    virtual void statusOutput(const QString &text) = 0;
    virtual void raiseEvent(ChatWindow *window, const QString &name, const QStringList &arguments) = 0;
    virtual QString ownNickname() const = 0;
};

// Implements the core services of a wider interface by handing them to one shared
// implementation, so each host only adds what differs.
template <class Interface>
class CoreServicesVia : public Interface
{
public:
    explicit CoreServicesVia(CoreServices &services) : core(services) {}

    bool sendLine(const QString &line) override { return core.sendLine(line); }
    bool sendAutomaticLine(const QString &line) override { return core.sendAutomaticLine(line); }
    bool sendBackgroundLine(const QString &line) override { return core.sendBackgroundLine(line); }
    void statusOutput(const QString &text) override { core.statusOutput(text); }
    void raiseEvent(ChatWindow *window, const QString &name, const QStringList &arguments) override
    {
        core.raiseEvent(window, name, arguments);
    }
    QString ownNickname() const override { return core.ownNickname(); }

protected:
    CoreServices &core;
};

} // namespace halyx
