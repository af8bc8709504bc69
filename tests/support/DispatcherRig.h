#pragma once

// A dispatcher on real windows with a recording host, gate and DCC part, for the dispatcher and
// CTCP tests.

#include "base/Clock.h"
#include "base/Settings.h"
#include "chat/ChatWindow.h"
#include "chat/Identity.h"
#include "chat/NickList.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "irc/DccRequests.h"
#include "irc/Dispatcher.h"
#include "irc/InboundChecks.h"
#include "irc/ServerFeatures.h"
#include "irc/SoundRequests.h"
#include "support/FakeWindowHost.h"
#include "support/TranscriptLines.h"

#include <QSet>
#include <QStringList>

namespace halyx::test {

class RecordingGate : public InboundChecks
{
public:
    QSet<QString> ignoredNicks;
    QSet<QString> floodingNicks;
    bool protection = false;
    QStringList asked; // "ignore nick addr" and "flood target nick addr"

    bool isIgnored(const QString &nick, const QString &userHost) const override
    {
        const_cast<RecordingGate *>(this)->asked << QStringLiteral("ignore %1 %2").arg(nick, userHost);
        return ignoredNicks.contains(nick);
    }
    bool passesFloodCheck(const QString &target, const QString &nick, const QString &userHost) override
    {
        asked << QStringLiteral("flood %1 %2 %3").arg(target, nick, userHost);
        return !floodingNicks.contains(nick);
    }
    bool floodProtectionOn() const override { return protection; }
};

class RecordingDcc : public DccRequests
{
public:
    QStringList calls; // handler name and the request's text
    QList<Message> requestMessages; // the message each request came in

    void request(const char *handler, const DccRequest &r)
    {
        calls << QLatin1String(handler) + QLatin1Char('|') + r.nick + QLatin1Char('|') + r.text;
        requestMessages << r.message;
    }
    void fileOffered(const DccRequest &r) override { request("send", r); }
    void resumeAccepted(const DccRequest &r) override { request("accept", r); }
    void chatOffered(const DccRequest &r) override { request("chat", r); }
    void resumeRequested(const DccRequest &r) override { request("resume", r); }
    void textReceived(const QString &nick, const QString &text) override { calls << QStringLiteral("text|") + nick + QLatin1Char('|') + text; }
};

// Records the sounds and "!" requests handed to the sound part; requests naming servedName are
// served.
class RecordingSounds : public SoundRequests
{
public:
    QStringList calls; // "play|name" and "request|nick|text"
    QString servedName = QStringLiteral("!Me tune.wav");

    void soundReceived(const QString &name) override { calls << QStringLiteral("play|") + name; }
    bool fileRequested(const QString &nick, const QString &text) override
    {
        calls << QStringLiteral("request|") + nick + QLatin1Char('|') + text;
        return text == servedName;
    }
};

struct DispatcherRig
{
    FakeWindowHost host;
    WindowList windows{host};
    Identity identity{host};
    Settings settings;
    ServerFeatures features;
    RecordingGate gate;
    RecordingDcc dcc;
    RecordingSounds sounds;
    ManualClock clock{QDateTime(QDate(2024, 1, 1), QTime(12, 0))};
    Dispatcher dispatcher;

    // withDcc: whether a DCC part takes the DCC requests (without one they are not acted upon).
    explicit DispatcherRig(bool withDcc = true)
        : dispatcher({windows, host, identity, settings, features, gate, clock}, withDcc ? &dcc : nullptr, &sounds)
    {
        host.nickname = QStringLiteral("Me");
        identity.setNicknames({QStringLiteral("Me"), QStringLiteral("Other")}, QStringLiteral("Me"));
    }

    void line(const QString &text) { dispatcher.handle(Message::parse(text)); }

    // A channel window holding the given members ("@op", "+voice", "plain").
    ChatWindow *channel(const QString &name, const QStringList &members = {})
    {
        ChatWindow *window = windows.createChannel(name);
        for (const QString &member : members) {
            const PrefixedName split = features.splitName(member);
            window->nickList()->add(split.group, split.nick);
        }
        return window;
    }

    static QStringList lines(ChatWindow *window) { return transcriptLines(window->transcript()); }
    static QString lastLine(ChatWindow *window)
    {
        const QStringList all = lines(window);
        return all.isEmpty() ? QString() : all.constLast();
    }

    QStringList eventNames() const
    {
        QStringList names;
        for (const auto &event : host.events)
            names << event.name;
        return names;
    }

    // The members of a channel as "a"/"b"/"c" + nick, in list order.
    static QStringList members(ChatWindow *window)
    {
        QStringList out;
        const NickList *list = window->nickList();
        for (int row = 0; row < list->count(); ++row)
            out << QString(QChar(char(list->groupAt(row)))) + list->nickAt(row);
        return out;
    }
};

} // namespace halyx::test
