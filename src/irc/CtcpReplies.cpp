/*
 * Matches CTCP replies to the user's own open inquiries and has them shown. The command is looked
 * up case-insensitively in a table that ties each of VERSION, TIME and PING to an inquiry kind and
 * an event name. The inquiry of that kind for the sender is found in Inquiries, its answer field
 * is filled, the kind's event is raised with the target and answer, and InquiryAnswerActions shows
 * the inquiry by its id.
 */
#include "irc/CtcpReplies.h"

#include "base/CoreServices.h"
#include "base/EventNames.h"
#include "chat/ChatWindow.h"
#include "irc/InquiryAsker.h"
#include "irc/Inquiries.h"
#include "irc/InquiryAnswerActions.h"

namespace halyx {

namespace {

struct ReplyKind
{
    const char16_t *command;
    InquiryKind kind;
    const QString *event;
};

// Commands are distinct, so at most one entry matches a reply.
constexpr ReplyKind replyKinds[] = {
    {u"VERSION", InquiryKind::Version, &EventNames::versionAnswered},
    {u"TIME", InquiryKind::Time, &EventNames::timeAnswered},
    {u"PING", InquiryKind::Ping, &EventNames::pingAnswered},
};

bool isWholeNumber(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

CtcpReplies::CtcpReplies(Inquiries &list, InquiryAnswerActions &shower, CoreServices &coreServices)
    : inquiries(list)
    , results(shower)
    , host(coreServices)
{
}

std::optional<qint64> CtcpReplies::pingRoundTrip(const QString &stamp, qint64 now)
{
    const QString text = stamp.trimmed();
    // A sign, blanks or anything but digits: not a stamp of ours.
    if (!isWholeNumber(text) || text.size() > 18)
        return std::nullopt;
    // For example, a stamp of "990" echoed when now is 1000 gives a round trip of 10, which is
    // kept only while 10 is within lifetimeSeconds.
    const qint64 roundTrip = now - text.toLongLong();
    // Only an echo sent within an inquiry's life can answer one of ours; anything else (a
    // made-up or mangled stamp) would show a nonsense time.
    if (roundTrip < 0 || roundTrip > Inquiries::lifetimeSeconds)
        return std::nullopt;
    return roundTrip;
}

bool CtcpReplies::replyReceived(const QString &nick, const QString &command, const QString &body)
{
    const ReplyKind *match = nullptr;
    for (const ReplyKind &candidate : replyKinds)
        if (command.compare(QString::fromUtf16(candidate.command), Qt::CaseInsensitive) == 0)
            match = &candidate;
    if (!match)
        return false;
    Inquiry *inquiry = inquiries.find(match->kind, nick);
    // A known reply with no inquiry waiting is still reported as handled, so the caller does not
    // show it as private text.
    if (!inquiry)
        return true;
    const QString answer = body.trimmed();
    switch (match->kind) {
    case InquiryKind::Version:
        inquiry->version = answer;
        break;
    case InquiryKind::Time:
        inquiry->time = answer;
        break;
    case InquiryKind::Ping: {
        // The echo is measured with the same InquiryAsker::timestamp scale, applied to the
        // inquiries' current time.
        const std::optional<qint64> roundTrip = pingRoundTrip(answer, InquiryAsker::timestamp(inquiries.currentTime()));
        // A rejected stamp leaves the inquiry's ping field unchanged and raises no event.
        if (!roundTrip)
            return true;
        inquiry->ping = QString::number(*roundTrip) + QStringLiteral(" secs.");
        break;
    }
    default:
        break;
    }
    const quint64 id = inquiry->id;
    const QString value = match->kind == InquiryKind::Version ? inquiry->version
                          : match->kind == InquiryKind::Time  ? inquiry->time
                                                              : inquiry->ping;
    host.raiseEvent(inquiry->window.data(), *match->event, {inquiry->target, value});
    results.show(id);
    return true;
}

} // namespace halyx
