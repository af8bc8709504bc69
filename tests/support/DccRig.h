#pragma once

// Two users' DCC parts side by side on loopback, without a server: what one sends through the
// server is handed to the other by deliver(). Each side has its own windows, ports, settings,
// scripted prompts and a clock the test moves.
#include "base/Settings.h"
#include "chat/ChatWindow.h"
#include "chat/WindowList.h"
#include "dcc/DccChats.h"
#include "dcc/DccPorts.h"
#include "dcc/DccServices.h"
#include "dcc/DccTransfers.h"
#include "irc/DccRequests.h"
#include "support/FakeWindowHost.h"
#include "support/ScriptedPrompts.h"
#include "support/TranscriptLines.h"

#include <QTemporaryDir>

#include <memory>

namespace halyx::test {

// The client's side of the DCC part, recorded: lines sent, status lines, events, offers handed
// back to the dispatcher and users ignored.
struct RecordingDccServices : DccServices
{
    QString nick;
    // The address offers name.
    QString address = QStringLiteral("127.0.0.1");
    qint64 clock = 1'000'000;
    QStringList sent;
    QStringList status;
    QStringList events;
    QStringList redispatched;
    QStringList ignored;

    bool sendLine(const QString &line) override
    {
        sent << line;
        return true;
    }
    void statusOutput(const QString &text) override { status << text; }
    void raiseEvent(ChatWindow *, const QString &name, const QStringList &arguments) override
    {
        events << (arguments.isEmpty() ? name : name + u':' + arguments.join(u','));
    }
    QString ownNickname() const override { return nick; }
    QString ownAddress() const override { return address; }
    qint64 nowMs() const override { return clock; }
    void dispatchAgain(const Message &message) override { redispatched << message.line; }
    void ignoreForGood(const QString &who, const QString &) override { ignored << who; }
};

struct DccSide
{
    QString nick;
    QTemporaryDir folder;
    FakeWindowHost host;
    WindowList windows{host};
    DccPorts ports;
    Settings settings;
    ScriptedPrompts prompts;
    RecordingDccServices services;
    qint64 &clock = services.clock;
    QStringList &sent = services.sent;
    QStringList &status = services.status;
    QStringList &events = services.events;
    QStringList &redispatched = services.redispatched;
    QStringList &ignored = services.ignored;
    int delivered = 0;
    std::unique_ptr<DccChats> chats;
    std::unique_ptr<DccTransfers> transfers;

    explicit DccSide(const QString &nickname) : nick(nickname)
    {
        host.nickname = nick;
        services.nick = nick;
        settings.chatOfferAction = ChatOfferAction::AcceptWithoutPrompt;
        chats = std::make_unique<DccChats>(services, windows, ports, settings, prompts);
        transfers = std::make_unique<DccTransfers>(services, ports, settings, prompts, folder.path());
    }
    ~DccSide()
    {
        transfers.reset();
        chats.reset();
    }

    QString receivedFolder() const { return folder.path() + QStringLiteral("/Received Files/"); }

    // Hands a CTCP request to this side's DCC part as the dispatcher does.
    void request(const QString &from, const QString &body)
    {
        const DccRequest r{from, from + QStringLiteral("!u@h"), body,
                           Message::parse(QStringLiteral(":") + from + QStringLiteral("!u@h PRIVMSG ") + nick
                                          + QStringLiteral(" :\x01") + body + u'\x01')};
        const QString lower = body.toLower();
        if (lower.startsWith(QLatin1String("dcc send ")))
            transfers->fileOffered(r);
        else if (lower.startsWith(QLatin1String("dcc accept ")))
            transfers->resumeAccepted(r);
        else if (lower.startsWith(QLatin1String("dcc chat chat")))
            chats->offerReceived(r);
        else if (lower.startsWith(QLatin1String("dcc resume")))
            transfers->resumeRequested(r);
    }

    // The CTCP bodies sent since the last call.
    QStringList takeCtcp()
    {
        QStringList bodies;
        for (; delivered < sent.size(); ++delivered) {
            const QString &line = sent.at(delivered);
            const qsizetype colon = line.indexOf(QStringLiteral(" :\x01"));
            if (line.startsWith(QLatin1String("PRIVMSG ")) && colon > 0)
                bodies << line.mid(colon + 3).chopped(1);
        }
        return bodies;
    }

    void tick()
    {
        transfers->outgoingTick();
        transfers->incomingTick();
    }
};

// Hands every CTCP request that from has sent so far to to.
inline void deliver(DccSide &from, DccSide &to)
{
    for (const QString &body : from.takeCtcp())
        to.request(from.nick, body);
}

inline QStringList lines(ChatWindow *window)
{
    return window ? transcriptLines(window->transcript()) : QStringList();
}

} // namespace halyx::test
