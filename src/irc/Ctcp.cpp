#include "irc/Ctcp.h"

#include "base/Clock.h"
#include "base/CoreServices.h"
#include "base/EventNames.h"
#include "base/OutgoingLines.h"
#include "base/Settings.h"
#include "chat/ChatWindow.h"
#include "chat/FormatCodes.h"
#include "chat/WindowList.h"
#include "irc/DccRequests.h"
#include "irc/Message.h"
#include "irc/ServerFeatures.h"
#include "irc/SoundRequests.h"

#include <QLocale>

#include <array>

namespace halyx {

namespace Ctcp {

bool isCtcp(const QString &text)
{
    return text.size() >= 2 && text.front() == OutgoingLines::ctcpMarker && text.back() == OutgoingLines::ctcpMarker;
}

QString body(const QString &text)
{
    return text.mid(1, text.size() - 2);
}

} // namespace Ctcp

namespace {

// DCC requests by their beginning (lower-cased), tried in this order.
using DccHandler = void (DccRequests::*)(const DccRequest &);
struct DccRoute
{
    QLatin1StringView beginning;
    DccHandler handler;
};
const std::array dccRoutes{
    DccRoute{QLatin1StringView("dcc send "), &DccRequests::fileOffered},
    DccRoute{QLatin1StringView("dcc accept "), &DccRequests::resumeAccepted},
    DccRoute{QLatin1StringView("dcc chat chat"), &DccRequests::chatOffered},
    DccRoute{QLatin1StringView("dcc resume"), &DccRequests::resumeRequested},
};

} // namespace

namespace {

// Whether the reply message of the "You" page goes out after an answer: 1 line or none. An
// empty message would only earn an error from the server.
int linesOf(const ReplyMessage &reply)
{
    return reply.enabled && !reply.text.trimmed().isEmpty() ? 1 : 0;
}

} // namespace

CtcpRequests::CtcpRequests(const Parts &collaborators, DccRequests *dccPart, SoundRequests *soundPart)
    : parts(collaborators)
    , dcc(dccPart)
    , sounds(soundPart)
    , limiter(collaborators.clock)
{
}

namespace {

// How a request's text (lower-cased) is matched against a route's word.
enum class WordMatch {
    FirstWord, // the text's first word is the word
    Whole,     // the text is the word alone
    Beginning, // the text begins with the word
};

} // namespace

struct CtcpRequests::Route
{
    QLatin1StringView word;
    WordMatch match;
    Handler handler;

    bool matches(const QString &lower) const
    {
        switch (match) {
        case WordMatch::FirstWord:
            return lower.section(QLatin1Char(' '), 0, 0) == word;
        case WordMatch::Whole:
            return lower == word;
        case WordMatch::Beginning:
            return lower.startsWith(word);
        }
        return false;
    }
};

const std::vector<CtcpRequests::Route> &CtcpRequests::routes()
{
    // Tried in this order; a request none of them takes goes to the DCC routes.
    static const std::vector<Route> table{
        {QLatin1StringView("sound"), WordMatch::FirstWord, &CtcpRequests::sound},
        {QLatin1StringView("version"), WordMatch::Whole, &CtcpRequests::version},
        {QLatin1StringView("time"), WordMatch::Whole, &CtcpRequests::time},
        {QLatin1StringView("ping"), WordMatch::Beginning, &CtcpRequests::ping},
        {QLatin1StringView("action"), WordMatch::Beginning, &CtcpRequests::action},
    };
    return table;
}

void CtcpRequests::request(const Message &m)
{
    const QString body = Ctcp::body(m.rest);
    const QString lower = body.toLower();
    for (const Route &route : routes()) {
        if (route.matches(lower)) {
            (this->*route.handler)(m, body);
            return;
        }
    }
    dccRequest(m, body);
}

void CtcpRequests::version(const Message &m, const QString &)
{
    const ReplyMessage &reply = parts.settings.versionReply;
    if (!reply.enabled || reply.text.trimmed().isEmpty() || !mayAnswer(m, 1))
        return;
    parts.host.sendAutomaticLine(OutgoingLines::ctcpReply(m.nickLower, QStringLiteral("VERSION ") + FormatCodes::toWire(reply.text)));
    parts.host.raiseEvent(nullptr, EventNames::inboundVersion, {m.nick, m.userHost});
}

void CtcpRequests::time(const Message &m, const QString &)
{
    if (!mayAnswer(m, 1 + linesOf(parts.settings.timeReply)))
        return;
    const QString stamp = QLocale().toString(parts.clock.now().toLocalTime(), QLocale::LongFormat);
    parts.host.sendAutomaticLine(OutgoingLines::ctcpReply(m.nickLower, QStringLiteral("TIME ") + stamp));
    sendReplyMessage(m.nickLower, parts.settings.timeReply);
    parts.host.raiseEvent(nullptr, EventNames::inboundTime, {m.nick, m.userHost});
}

void CtcpRequests::ping(const Message &m, const QString &body)
{
    // Only a time stamp is echoed: a long body would turn each request into a large answer.
    if (body.size() > QLatin1StringView("PING ").size() + maxPingBodyChars
        || !mayAnswer(m, 1 + linesOf(parts.settings.pingReply)))
        return;
    // The body goes back unchanged, so the asker can work out the round trip from it.
    parts.host.sendAutomaticLine(OutgoingLines::ctcpReply(m.nickLower, body));
    sendReplyMessage(m.nickLower, parts.settings.pingReply);
    parts.host.raiseEvent(nullptr, EventNames::inboundPing, {m.nick, m.userHost});
}

bool CtcpRequests::mayAnswer(const Message &m, int lines)
{
    // By address, so a peer cannot get more answers by changing nicknames.
    switch (limiter.check(m.userHost.isEmpty() ? m.nickLower : m.userHost, lines)) {
    case CtcpReplyLimiter::Verdict::Answer:
        return true;
    case CtcpReplyLimiter::Verdict::DropAndSay:
        parts.host.statusOutput(CtcpReplyLimiter::droppingText());
        return false;
    case CtcpReplyLimiter::Verdict::Drop:
        break;
    }
    return false;
}

void CtcpRequests::sendReplyMessage(const QString &nick, const ReplyMessage &reply)
{
    if (linesOf(reply) > 0)
        parts.host.sendAutomaticLine(OutgoingLines::privmsg(nick, FormatCodes::toWire(reply.text)));
}

void CtcpRequests::action(const Message &m, const QString &body)
{
    const QString line = QStringLiteral("*%1 %2").arg(m.nick, body.mid(7));
    if (parts.features.isChannel(m.target)) {
        if (ChatWindow *window = parts.windows.findChannel(m.target)) {
            parts.windows.addLine(window, line, LineKind::Other);
            parts.host.raiseEvent(window, EventNames::inboundAction, {m.nick, body.mid(7)});
        }
        return;
    }
    parts.windows.privateMessageArrived(m.nick, m.userHost, line);
}

void CtcpRequests::sound(const Message &m, const QString &body)
{
    const QString text = body.mid(6);
    if (sounds)
        sounds->soundReceived(text.trimmed());
    ChatWindow *window = parts.features.isChannel(m.target) ? parts.windows.findChannel(m.target)
                                                            : parts.windows.findPrivateChat(m.nick);
    if (!window)
        return; // a sound never opens a window
    parts.windows.addLine(window, QStringLiteral("*%1 Plays %2").arg(m.nick, text), LineKind::Other);
    parts.host.raiseEvent(window, EventNames::inboundSound, {m.nick, text});
}

bool CtcpRequests::soundFileRequest(const Message &m, const QString &text)
{
    return sounds && sounds->fileRequested(m.nick, text);
}

void CtcpRequests::dccRequest(const Message &m, const QString &body)
{
    if (!dcc)
        return;
    const QString lower = body.toLower();
    for (const DccRoute &route : dccRoutes) {
        if (lower.startsWith(route.beginning)) {
            (dcc->*route.handler)(DccRequest{m.nick, m.userHost, body, m});
            return;
        }
    }
}

} // namespace halyx
