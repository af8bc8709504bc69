/*
 * Acts on a completed inquiry, found by its id in the shared Inquiries list. show removes it from
 * the list and dispatches on its purpose. Radar answers go out as a radarResultReady signal, and
 * ignore purposes add the user to the ignore list. Ban and kick purposes send MODE and KICK lines,
 * the ban list opens in a prompt, and display writes text lines to the asking window or the status
 * chat. A displayed DnsUserhost answer with a host name starts a host look-up under a new Dns
 * inquiry. When that look-up finishes, lookedUp comes back through show. The pending look-up name
 * and lookUpRunningChanged mark whether such a look-up is running.
 */
#include "irc/InquiryAnswerActions.h"

#include "base/CoreServices.h"
#include "base/EventNames.h"
#include "base/Events.h"
#include "base/OutgoingLines.h"
#include "base/Prompts.h"
#include "chat/ChatWindow.h"
#include "chat/Transcript.h"
#include "irc/IgnoreList.h"
#include "irc/Inquiries.h"
#include "irc/NotifyList.h"

#include <QHostAddress>
#include <QHostInfo>

namespace halyx {

namespace {

QString orNotAvailable(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

bool endsWithDigit(const QString &host)
{
    // A host whose last character is a digit is treated as already numeric.
    return !host.isEmpty() && host.back().isDigit();
}

// The address to show for a look-up: the first IPv4 address when there is one, as the DCC
// offers of other users use those; else the first address of any kind; empty when it failed.
QString shownAddress(const QHostInfo &info)
{
    if (info.error() != QHostInfo::NoError)
        return QString();
    const QList<QHostAddress> addresses = info.addresses();
    for (const QHostAddress &address : addresses)
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    return addresses.isEmpty() ? QString() : addresses.constFirst().toString();
}

QString ignoreEnding(int minutes)
{
    // Completes the text opened by "Now Ignoring nick (address"; 0 minutes reads as permanent.
    if (minutes == 0)
        return QStringLiteral(") Permanently.");
    return QStringLiteral(") for %1 minutes.").arg(minutes);
}

} // namespace

InquiryAnswerActions::InquiryAnswerActions(Inquiries &list, Transcript &statusView, CoreServices &coreServices,
                                           Prompts &asker, IgnoreList &ignoreList, const NotifyList &notifyList,
                                           QObject *parent)
    : QObject(parent)
    , inquiries(list)
    , statusChat(statusView)
    , core(coreServices)
    , prompts(asker)
    , ignores(ignoreList)
    , notify(notifyList)
{
}

void InquiryAnswerActions::send(const QString &line)
{
    core.sendLine(line);
}

QStringList InquiryAnswerActions::displayLines(const Inquiry &inquiry)
{
    const QString &nick = inquiry.target;
    switch (inquiry.kind) {
    case InquiryKind::Whois: {
        const WhoisAnswer &whois = inquiry.whois;
        // Missing fields still print, since these four lines are always shown; only the operator,
        // idle and channel lines depend on content.
        QStringList lines{QStringLiteral("********  Who Is Response For %1  ********").arg(nick),
                          QStringLiteral("*** %1 is %2").arg(nick, whois.userHost),
                          QStringLiteral("*** %1's Name is %2.").arg(nick, whois.realName),
                          QStringLiteral("*** %1 is connected to %2.").arg(nick, whois.server)};
        if (whois.isOperator)
            lines << QStringLiteral("*** %1 is an IRC-COP.").arg(nick);
        if (!whois.idle.isEmpty())
            lines << QStringLiteral("*** %1 has been idle for %2").arg(nick, whois.idle);
        if (!whois.channels.isEmpty())
            lines << QStringLiteral("*** %1 is on: %2").arg(nick, whois.channels);
        lines << QStringLiteral("*******************************");
        return lines;
    }
    case InquiryKind::Version:
        return {QStringLiteral("*** %1 is using %2").arg(nick, inquiry.version)};
    case InquiryKind::Time:
        return {QStringLiteral("*** %1 Time is %2").arg(nick, inquiry.time)};
    case InquiryKind::Ping:
        return {QStringLiteral("*** %1 Ping is %2").arg(nick, inquiry.ping)};
    case InquiryKind::Names:
        // The names text is trimmed so trailing spaces from the collected reply do not show.
        return {QStringLiteral("--- Names list for %1...").arg(nick), QStringLiteral("- %1").arg(inquiry.names.trimmed()),
                QStringLiteral("--- End of Names List.")};
    case InquiryKind::DnsUserhost:
    case InquiryKind::Dns:
        return {QStringLiteral("- %1 is at %2").arg(nick, inquiry.address)};
    // A ban list is shown in its own prompt, so it has no lines to write.
    case InquiryKind::BanList:
        break;
    }
    return {};
}

QString InquiryAnswerActions::banMask(const QString &userHost)
{
    const qsizetype at = userHost.indexOf(u'@');
    if (at < 0)
        return QString();
    return QStringLiteral("*!*") + userHost.mid(at);
}

RadarResult InquiryAnswerActions::radarResult(const Inquiry &inquiry)
{
    RadarResult result;
    result.nick = inquiry.target;
    result.kind = inquiry.kind;
    switch (inquiry.kind) {
    case InquiryKind::Version:
        result.value = inquiry.version;
        break;
    case InquiryKind::Time:
        result.value = inquiry.time;
        break;
    case InquiryKind::Ping:
        result.value = inquiry.ping;
        break;
    default:
        break;
    }
    const WhoisAnswer &whois = inquiry.whois;
    result.name = orNotAvailable(whois.realName);
    result.address = orNotAvailable(whois.userHost);
    result.server = orNotAvailable(whois.server);
    result.idle = orNotAvailable(whois.idle);
    // Empty whois fields show as "N/A", and no channels as "None", so every radar column gets
    // text.
    result.channels = whois.channels.isEmpty() ? QStringLiteral("None") : whois.channels;
    return result;
}

void InquiryAnswerActions::show(quint64 id)
{
    const Inquiry *found = inquiries.byId(id);
    if (!found)
        return;
    // The raw pointer is used only before take, which would leave it dangling.
    if (found->purpose == InquiryPurpose::Radar) {
        // Nobody watches the nickname (yet): the answer waits until it expires.
        if (notify.rowOf(found->target) < 0)
            return;
        const Inquiry inquiry = *inquiries.take(id);
        Q_EMIT radarResultReady(radarResult(inquiry));
        return;
    }
    const Inquiry inquiry = *inquiries.take(id);
    // Every ignore purpose is handled here, so the switch below never sees one.
    if (const std::optional<int> minutes = ignoreMinutes(inquiry.purpose)) {
        ignore(inquiry, *minutes);
        return;
    }
    switch (inquiry.purpose) {
    case InquiryPurpose::Ban:
        banOrKick(inquiry, false);
        break;
    case InquiryPurpose::KickBan:
        banOrKick(inquiry, true);
        break;
    case InquiryPurpose::GetBanList:
        openBanList(inquiry);
        break;
    case InquiryPurpose::Display:
        display(inquiry);
        break;
    default:
        break;
    }
}

void InquiryAnswerActions::ignore(const Inquiry &inquiry, int minutes)
{
    const QString &userHost = inquiry.whois.userHost;
    // A refusal from the ignore list is reported by the list itself; only success adds this second
    // line.
    if (!ignores.add(inquiry.target, userHost, minutes))
        return;
    core.statusOutput(QStringLiteral("Now Ignoring %1 (%2").arg(inquiry.target, userHost) + ignoreEnding(minutes));
}

void InquiryAnswerActions::banOrKick(const Inquiry &inquiry, bool kick)
{
    const QString &channel = inquiry.extra;
    // Without the channel stored in extra, neither a ban nor a kick is sent.
    if (channel.isEmpty())
        return;
    const QString mask = banMask(inquiry.whois.userHost);
    // With no usable mask, the ban is skipped but a kick-ban still kicks.
    if (!mask.isEmpty())
        send(OutgoingLines::mode(channel, QStringLiteral("+b"), mask));
    if (kick)
        send(OutgoingLines::kick(channel, inquiry.target));
}

void InquiryAnswerActions::openBanList(const Inquiry &inquiry)
{
    const QString channel = inquiry.target;
    // The guard becomes null if this object is destroyed before the user picks a mask.
    QPointer<InquiryAnswerActions> guard(this);
    prompts.showBanList(QStringLiteral("Ban List for ") + channel, inquiry.banMasks,
                        [guard, channel](const QString &mask) {
                            // The answer may come after the client has gone, or with no row chosen.
                            if (!guard || mask.isEmpty())
                                return;
                            guard->send(OutgoingLines::mode(channel, QStringLiteral("-b"), mask));
                        });
}

void InquiryAnswerActions::display(const Inquiry &inquiry)
{
    if (inquiry.kind == InquiryKind::DnsUserhost) {
        displayUserhost(inquiry);
        return;
    }
    writeLines(inquiry, displayLines(inquiry));
}

void InquiryAnswerActions::displayUserhost(const Inquiry &inquiry)
{
    // A numeric address needs no look-up.
    if (endsWithDigit(inquiry.address)) {
        // The DnsUserhost inquiry already left the list in show, so the pending slot is freed here
        // by hand.
        inquiries.setPendingLookUp(QString());
        Q_EMIT lookUpRunningChanged(false);
        writeLines(inquiry, displayLines(inquiry));
        return;
    }
    // The new inquiry keeps the target, channel and window, so the resolved address goes where the
    // userhost answer would have gone.
    const quint64 dnsId = inquiries.create(InquiryKind::Dns, InquiryPurpose::Display, inquiry.target, inquiry.extra,
                                           inquiry.window.data());
    inquiries.setPendingLookUp(inquiry.target);
    Q_EMIT lookUpRunningChanged(true);
    // Each look-up carries its own inquiry, so an answer can never land on another nickname.
    QHostInfo::lookupHost(inquiry.address, this, [this, dnsId](const QHostInfo &info) { lookedUp(dnsId, info); });
}

void InquiryAnswerActions::lookedUp(quint64 dnsId, const QHostInfo &info)
{
    Inquiry *inquiry = inquiries.byId(dnsId);
    // The inquiry may have expired or been cleared at disconnect while the look-up ran.
    if (!inquiry)
        return; // expired or dropped at disconnect meanwhile
    // A failed look-up leaves the address empty, and the line then shows nothing after "is at".
    inquiry->address = shownAddress(info);
    // Copies are taken because show(dnsId) removes the inquiry and invalidates the pointer.
    const QString nick = inquiry->target;
    const QString address = inquiry->address;
    ChatWindow *window = inquiry->window.data();
    // Another look-up may have taken the slot since, so only a matching nickname is cleared.
    const bool wasPending = nick.compare(inquiries.pendingLookUp(), Qt::CaseInsensitive) == 0;
    if (wasPending)
        inquiries.setPendingLookUp(QString());
    // The event carries the values copied before show removes the inquiry.
    core.raiseEvent(window, EventNames::dnsAnswered, {nick, address});
    show(dnsId);
    if (wasPending)
        Q_EMIT lookUpRunningChanged(false);
}

void InquiryAnswerActions::writeLines(const Inquiry &inquiry, const QStringList &lines)
{
    // An answer for a window closed meanwhile (or asked from none) still reaches the user.
    ChatWindow *window = inquiry.window.data();
    for (const QString &line : lines) {
        // The window is a guarded pointer and is null when it closed; such lines fall back to the
        // status chat.
        if (window)
            window->addLine(line, LineKind::Server);
        else
            statusChat.addLine(LineKind::Server, line);
    }
}

} // namespace halyx
