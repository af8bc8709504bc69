#include "irc/Dispatcher.h"

#include "irc/NewChatGate.h"

#include "base/CoreServices.h"
#include "base/EventNames.h"
#include "base/OutgoingLines.h"
#include "base/Settings.h"
#include "chat/ChatWindow.h"
#include "chat/FormatCodes.h"
#include "chat/Identity.h"
#include "chat/NickList.h"
#include "chat/WindowList.h"
#include "irc/Ctcp.h"
#include "irc/DccRequests.h"
#include "irc/InboundChecks.h"
#include "irc/ModeChanges.h"
#include "irc/ServerFeatures.h"

namespace halyx {

namespace {

// CTCP replies that answer the user's own requests; other replies are shown as private text.
bool isInquiryReply(const QString &command)
{
    return command == QLatin1String("VERSION") || command == QLatin1String("TIME") || command == QLatin1String("PING");
}

} // namespace

Dispatcher::Dispatcher(const Parts &collaborators, DccRequests *dccPart, SoundRequests *sounds, QObject *parent)
    : QObject(parent)
    , parts(collaborators)
    , dcc(dccPart)
    , ctcp(std::make_unique<CtcpRequests>(
          CtcpRequests::Parts{parts.windows, parts.host, parts.settings, parts.features, parts.clock}, dccPart, sounds))
    , newChats(new NewChatGate(parts.clock, [this](const QString &text) { status(text); }, this))
{
}

Dispatcher::~Dispatcher() = default;

const QHash<QString, Dispatcher::Handler> &Dispatcher::handlers()
{
    static const QHash<QString, Handler> table{
        {QStringLiteral("JOIN"), &Dispatcher::onJoin},       {QStringLiteral("PART"), &Dispatcher::onPart},
        {QStringLiteral("QUIT"), &Dispatcher::onQuit},       {QStringLiteral("NICK"), &Dispatcher::onNick},
        {QStringLiteral("TOPIC"), &Dispatcher::onTopic},     {QStringLiteral("INVITE"), &Dispatcher::onInvite},
        {QStringLiteral("KICK"), &Dispatcher::onKick},       {QStringLiteral("PRIVMSG"), &Dispatcher::onPrivmsg},
        {QStringLiteral("NOTICE"), &Dispatcher::onNotice},   {QStringLiteral("MODE"), &Dispatcher::onMode},
    };
    return table;
}

void Dispatcher::handle(const Message &message)
{
    if (message.source != Message::Source::User)
        return;
    const auto handler = handlers().constFind(message.command);
    if (handler == handlers().cend())
        return; // commands this client does not act on
    if (!passesGate(message))
        return;
    (this->**handler)(message);
}

bool Dispatcher::passesGate(const Message &m)
{
    if (m.command != QLatin1String("PRIVMSG") && m.command != QLatin1String("NOTICE"))
        return true;
    if (parts.gate.isIgnored(m.nickLower, m.userHost))
        return false;
    return !parts.gate.floodProtectionOn() || parts.gate.passesFloodCheck(m.target, m.nick, m.userHost);
}

bool Dispatcher::isOwn(const QString &nick) const
{
    return nick.compare(parts.host.ownNickname(), Qt::CaseInsensitive) == 0;
}

bool Dispatcher::isChannel(const QString &target) const
{
    return parts.features.isChannel(target);
}

void Dispatcher::raise(ChatWindow *window, const QString &name, const QStringList &arguments)
{
    parts.host.raiseEvent(window, name, arguments);
}

void Dispatcher::status(const QString &text)
{
    parts.host.statusOutput(text);
}

void Dispatcher::send(const QString &line)
{
    parts.host.sendLine(line);
}

void Dispatcher::onJoin(const Message &m)
{
    const QString channel = m.target;
    if (channel.isEmpty())
        return;
    if (isOwn(m.nick)) {
        // A second echo of the same join finds the window already there.
        parts.windows.ownJoinConfirmed(channel);
        status(QStringLiteral("Joined %1").arg(channel));
        raise(nullptr, EventNames::youJoining, {channel});
        // The reply (324) comes back as a mode report and sets the window's mode fields. The
        // client asks for itself, so after joining hundreds of channels neither the user's own
        // lines nor the answers to other users wait behind hundreds of paced queries.
        parts.host.sendBackgroundLine(OutgoingLines::mode(channel));
        return;
    }
    ChatWindow *window = parts.windows.findChannel(channel);
    if (!window || window->nickList()->contains(m.nick))
        return;
    window->nickList()->add(NickGroup::Other, m.nick);
    if (!window->hidden().joins)
        parts.windows.addLine(window, QStringLiteral("*** %1 (%2) has Joined the Channel.").arg(m.nick, m.userHost),
                              LineKind::Server);
    raise(window, EventNames::userJoining, {m.nick, m.userHost, channel});
}

void Dispatcher::onPart(const Message &m)
{
    // The server confirms the user's own part: whether the user left by /leave (the window is
    // gone already), by a raw PART, by "JOIN 0" or was parted by services, no window stays
    // behind to block rejoining.
    if (isOwn(m.nick)) {
        if (ChatWindow *own = parts.windows.findChannel(m.target)) {
            status(QStringLiteral("Left %1.").arg(own->channelName()));
            parts.windows.closeWindow(own);
        }
        return;
    }
    ChatWindow *window = parts.windows.findChannel(m.target);
    if (!window || !window->nickList()->remove(m.nick))
        return;
    if (window->hidden().parts)
        return;
    parts.windows.addLine(window, QStringLiteral("*** %1 has Left the Channel.").arg(m.nick), LineKind::Server);
    raise(window, EventNames::userLeaving, {m.nick, QString(), m.target});
}

void Dispatcher::onQuit(const Message &m)
{
    if (isOwn(m.nick))
        return;
    // The protocol's reading of the reason keeps colons inside it.
    const QString reason = m.parameters().value(0);
    const QString line = QStringLiteral("*** %1 has Quit IRC (%2)").arg(m.nick, reason);
    for (ChatWindow *window : parts.windows.chatWindows()) {
        if (window->isChannel()) {
            if (!window->nickList()->remove(m.nick) || window->hidden().quits)
                continue;
            parts.windows.addLine(window, line, LineKind::Server);
            raise(window, EventNames::userQuitting, {m.nick, reason});
        } else if (window->nick().compare(m.nick, Qt::CaseInsensitive) == 0) {
            parts.windows.addLine(window, line, LineKind::Server);
        }
    }
}

void Dispatcher::onNick(const Message &m)
{
    const QString oldNick = m.nick;
    const QString newNick = m.target;
    if (newNick.isEmpty())
        return;
    const bool own = isOwn(oldNick);
    const QString line = QStringLiteral("*** %1 is now %2.").arg(oldNick, newNick);

    if (own) {
        parts.identity.changeNickname(newNick);
        if (parts.identity.rowOf(newNick) < 0)
            parts.identity.addNickname(newNick);
    }
    for (ChatWindow *window : parts.windows.chatWindows()) {
        if (window->isChannel()) {
            if (window->nickList()->rename(oldNick, newNick))
                parts.windows.addLine(window, line, LineKind::Server);
        } else if (window->nick().compare(oldNick, Qt::CaseInsensitive) == 0) {
            parts.windows.addLine(window, line, LineKind::Server);
            window->setNick(newNick);
        } else if (own) {
            parts.windows.addLine(window, line, LineKind::Server);
        }
    }
    if (own) {
        status(QStringLiteral("You are now %1.").arg(newNick));
        raise(nullptr, EventNames::youNick, {oldNick, newNick});
    } else {
        raise(nullptr, EventNames::userNick, {oldNick, newNick});
    }
}

void Dispatcher::onTopic(const Message &m)
{
    ChatWindow *window = parts.windows.findChannel(m.target);
    if (!window)
        return;
    window->setTopic(m.rest);
    parts.windows.addLine(window, QStringLiteral("TOPIC by %1: %2").arg(m.nick, m.rest), LineKind::Server);
    raise(window, EventNames::topicChanged, {m.target, m.rest});
}

void Dispatcher::onInvite(const Message &m)
{
    // The first word of the channel parameter: a channel name never holds a blank, and more
    // words must not reach the JOIN below.
    const QString channel = m.parametersAfterTarget().value(0).section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    if (channel.isEmpty())
        return;
    raise(nullptr, EventNames::invited, {channel, m.nick});
    status(QStringLiteral("%1 has Invited you to %2.").arg(m.nick, channel));
    // Only a channel name is joined: "JOIN 0" would leave every channel.
    if (parts.settings.joinOnInvite && isChannel(channel)) {
        send(OutgoingLines::join(channel));
        status(QStringLiteral("Trying to Join %1.").arg(channel));
    }
}

void Dispatcher::onKick(const Message &m)
{
    const QString &channel = m.target;
    // channel nick :reason (a server that leaves out the ":" still sends the whole reason)
    const QStringList afterChannel = m.parametersAfterTarget();
    const QString kicked = afterChannel.value(0);
    const QString reason = afterChannel.mid(1).join(QLatin1Char(' ')).trimmed();
    if (kicked.isEmpty())
        return;
    // A kick without a reason of its own names the kicker; both read as the short form.
    const bool shortForm = reason.isEmpty() || reason.compare(m.nick, Qt::CaseInsensitive) == 0;
    ChatWindow *window = parts.windows.findChannel(channel);

    if (isOwn(kicked)) {
        // Who kicked and why reaches the window and its log before the window closes.
        if (window)
            parts.windows.addLine(window,
                                  shortForm ? QStringLiteral("*** You were Kicked from %1 by %2.").arg(channel, m.nick)
                                            : QStringLiteral("*** You were Kicked from %1 by %2 (%3\x0F).").arg(channel, m.nick, reason),
                                  LineKind::Server);
        status(shortForm ? QStringLiteral("You were Kicked from %1 by %2.").arg(channel, m.nick)
                         : QStringLiteral("You were Kicked from %1 by %2 (%3).").arg(channel, m.nick, FormatCodes::strip(reason)));
        if (window)
            parts.windows.closeWindow(window);
        raise(nullptr, EventNames::youKicked, {m.nick, channel, reason});
        return;
    }
    if (!window || !window->nickList()->remove(kicked))
        return;
    if (!window->hidden().kicks) {
        // The reason's own formatting ends before the closing bracket (0x0F resets it).
        const QString line = shortForm ? QStringLiteral("*** %1 has been Kicked by %2.").arg(kicked, m.nick)
                                       : QStringLiteral("*** %1 has been Kicked by %2 (%3\x0F)").arg(kicked, m.nick, reason);
        parts.windows.addLine(window, line, LineKind::Server);
    }
    raise(window, EventNames::userKicked, {m.nick, channel, kicked});
}

void Dispatcher::onPrivmsg(const Message &m)
{
    if (Ctcp::isCtcp(m.rest)) {
        ctcp->request(m);
        return;
    }
    const QString &text = m.rest;
    const bool soundRequest = text.startsWith(QLatin1Char('!'));
    if (isChannel(m.target)) {
        ChatWindow *window = parts.windows.findChannel(m.target);
        if (!window)
            return;
        if (dcc)
            dcc->textReceived(m.nick, text);
        // Built in one allocation: a flood of channel text passes here for every line.
        QString line;
        line.reserve(m.nick.size() + text.size() + 3);
        line.append(u'<').append(m.nick).append(QLatin1String("> ")).append(text);
        parts.windows.addLine(window, line, LineKind::Other);
        raise(window, EventNames::inboundMessage, {m.nick, text, m.target});
        if (soundRequest)
            ctcp->soundFileRequest(m, text);
        return;
    }
    // The file server's trigger word may begin with "!" as sound requests do.
    if (dcc)
        dcc->textReceived(m.nick, text);
    // A served request for one of the user's sounds is answered by the file alone; any other
    // private text beginning with "!" is a message like the rest.
    if (soundRequest && ctcp->soundFileRequest(m, text))
        return;
    // A flood of strangers opens no window each (and gets no away answer each).
    if (!parts.windows.findPrivateChat(m.nick) && !newChats->admit(m.nick))
        return;
    if (parts.settings.awayMessage.enabled) {
        answerWhileAway(m);
    } else {
        awayAnswered.clear();
    }
    parts.windows.privateMessageArrived(m.nick, m.userHost, QStringLiteral("<%1> %2").arg(m.nick, text));
}

void Dispatcher::answerWhileAway(const Message &m)
{
    // Each sender is told once per away spell: two clients that are both away would otherwise
    // answer each other's answers for ever.
    const QString away = parts.settings.awayMessage.text.trimmed();
    if (away.isEmpty() || awayAnswered.contains(m.nickLower))
        return;
    awayAnswered.insert(m.nickLower);
    send(OutgoingLines::privmsg(m.nick, FormatCodes::toWire(away)));
}

void Dispatcher::onNotice(const Message &m)
{
    QString text = m.rest;
    if (Ctcp::isCtcp(text)) {
        text = Ctcp::body(text).trimmed();
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        const QString command = (blank < 0 ? text : text.left(blank)).toUpper();
        if (isInquiryReply(command)) {
            Q_EMIT ctcpReplyReceived(m, command, blank < 0 ? QString() : text.mid(blank + 1));
            return;
        }
    }
    if (isChannel(m.target)) {
        ChatWindow *window = parts.windows.findChannel(m.target);
        if (!window)
            return;
        parts.windows.addLine(window, QStringLiteral("NOTICE from %1: %2").arg(m.nick, text), LineKind::Server);
        raise(window, EventNames::channelNotice, {m.nick, text});
        return;
    }
    // Offers that a DCC peer also announces as a notice are already on their way as requests.
    const QString lower = text.toLower();
    if (lower.startsWith(QLatin1String("dcc chat")) || lower.startsWith(QLatin1String("dcc send")))
        return;
    parts.windows.privateMessageArrived(m.nick, m.userHost, QStringLiteral("<%1> %2").arg(m.nick, text));
}

void Dispatcher::onMode(const Message &m)
{
    QStringList arguments = m.parametersAfterTarget();
    if (arguments.isEmpty())
        return;
    const QString modes = arguments.takeFirst();
    applyModes(m.target, modes, arguments, m.nick, false);
}

void Dispatcher::applyModeReport(const QString &channel, const QString &modes, const QStringList &arguments)
{
    applyModes(channel, modes, arguments, modeReportNick(), true);
}

void Dispatcher::applyModes(const QString &channel, const QString &modes, const QStringList &arguments,
                            const QString &setter, bool report)
{
    // User modes and channels the user is not in have no window to update.
    ChatWindow *window = isChannel(channel) ? parts.windows.findChannel(channel) : nullptr;
    if (!window || modes.isEmpty())
        return;
    const QString ownNick = parts.host.ownNickname();

    const QList<ModeChange> changes = ModeChanges::parse(modes, arguments, parts.features);
    for (const ModeChange &change : changes) {
        const ModeOutcome outcome = ModeChanges::apply(*window, change, setter, ownNick, parts.features);
        // A report of the modes a channel already has changes the fields silently.
        const bool shown = !report && !outcome.line.isEmpty();
        if (shown)
            parts.windows.addLine(window, outcome.line, LineKind::Server);
        for (const ModeOutcome::Event &event : outcome.events) {
            if (!event.withLine || shown)
                raise(window, event.name, event.arguments);
        }
    }
}

} // namespace halyx
