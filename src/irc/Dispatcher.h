#pragma once

#include "irc/Message.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace halyx {

class ChatWindow;
class Clock;
class CoreServices;
class CtcpRequests;
class DccRequests;
class Identity;
class InboundChecks;
class NewChatGate;
class ServerFeatures;
class SoundRequests;
class WindowList;
struct Settings;

// Acts on every line another user (or the user, echoed) sends through the server: joins, parts,
// quits, nickname changes, topics, invitations, kicks, channel modes and the text of PRIVMSG and
// NOTICE. Each line is parsed once, passes the ignore and flood checks when it carries text, and
// goes to its command's handler; each handler updates the windows first and then shows lines and
// raises events. CTCP requests go to CtcpRequests; CTCP replies leave through ctcpReplyReceived.
class Dispatcher : public QObject
{
    Q_OBJECT
public:
    // The setter a mode report names in the events it raises: scripts tell a report from a
    // change by it.
    static QString modeReportNick() { return QStringLiteral("joinmodecuziamawhanger"); }

    struct Parts
    {
        WindowList &windows;
        CoreServices &host; // sending, status entries, events, the own nickname
        Identity &identity;
        const Settings &settings;
        const ServerFeatures &features;
        InboundChecks &gate; // the ignore list and flood guard
        const Clock &clock;  // the local date and time a TIME request is answered with
    };

    // dcc: the DCC part; without one (null) DCC requests and the file server trigger are not acted
    // upon. sounds: the sound part; without one (null) received sounds and "!" requests are not.
    Dispatcher(const Parts &parts, DccRequests *dcc, SoundRequests *sounds = nullptr, QObject *parent = nullptr);
    ~Dispatcher() override;

    // One received line from a user; lines of other kinds are ignored.
    void handle(const Message &message);
    // The server's report of the modes a channel has (the reply to "MODE channel" on joining):
    // the window's fields and nick list are set silently, and only the events raised without a
    // line are raised.
    void applyModeReport(const QString &channel, const QString &modes, const QStringList &arguments);

Q_SIGNALS:
    // A NOTICE carrying a CTCP reply to one of the user's own requests (VERSION, TIME or PING):
    // command upper-cased, body the text after it and its blank. Other replies are shown as
    // private text.
    void ctcpReplyReceived(const halyx::Message &message, const QString &command, const QString &body);

private:
    using Handler = void (Dispatcher::*)(const Message &);
    static const QHash<QString, Handler> &handlers();

    void onJoin(const Message &m);
    void onPart(const Message &m);
    void onQuit(const Message &m);
    void onNick(const Message &m);
    void onTopic(const Message &m);
    void onInvite(const Message &m);
    void onKick(const Message &m);
    void onPrivmsg(const Message &m);
    void onNotice(const Message &m);
    void onMode(const Message &m);

    void applyModes(const QString &channel, const QString &modes, const QStringList &arguments,
                    const QString &setter, bool report);
    bool passesGate(const Message &m);
    bool isOwn(const QString &nick) const;
    bool isChannel(const QString &target) const;
    void raise(ChatWindow *window, const QString &name, const QStringList &arguments);
    void status(const QString &text);
    void send(const QString &line);
    void answerWhileAway(const Message &m);

    Parts parts;
    DccRequests *const dcc;
    std::unique_ptr<CtcpRequests> ctcp;
    QSet<QString> awayAnswered; // senders told the away message since away was switched on
    NewChatGate *newChats;
};

} // namespace halyx
