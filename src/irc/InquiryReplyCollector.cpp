/*
 * Matches server replies to waiting inquiries by kind and target (the first parameter after the
 * user's own nickname) and fills in that inquiry's fields. WHOIS parts accumulate in
 * inquiry->whois over several replies; 401 marks the record missing, so the later 318 discards the
 * inquiry instead of acting on it. The end replies 318, 366 and 368, and each matched USERHOST
 * answer, hand the inquiry id to InquiryAnswerActions::show; 318 and 368 first raise their event.
 * An unmatched or short reply changes nothing.
 */
#include "irc/InquiryReplyCollector.h"

#include "base/CoreServices.h"
#include "base/EventNames.h"
#include "chat/ChatWindow.h"
#include "irc/Inquiries.h"
#include "irc/InquiryAnswerActions.h"

namespace halyx {

InquiryReplyCollector::InquiryReplyCollector(Inquiries &list, InquiryAnswerActions &shower, CoreServices &coreServices)
    : inquiries(list)
    , results(shower)
    , host(coreServices)
{
}

void InquiryReplyCollector::userhost(const Message &reply)
{
    // "nick=+user@host", "nick*=-user@host" for an operator; several answers may share a line,
    // as one text or as separate words.
    const QStringList answers = reply.parametersAfterTarget().join(u' ').split(u' ', Qt::SkipEmptyParts);
    for (const QString &answer : answers) {
        const qsizetype equals = answer.indexOf(u'=');
        const qsizetype at = answer.indexOf(u'@');
        // An answer whose "=" is first or absent has no nickname to match, and one without "@" has
        // no address.
        if (equals <= 0 || at < 0)
            continue;
        QString nick = answer.left(equals);
        // The "*" marks an IRC operator; it is no part of the nickname asked about.
        if (nick.endsWith(u'*'))
            nick.chop(1);
        Inquiry *inquiry = inquiries.find(InquiryKind::DnsUserhost, nick);
        if (!inquiry)
            continue;
        // The address is everything after the first "@": "nick=+user@host" gives "host".
        inquiry->address = answer.mid(at + 1).trimmed();
        results.show(inquiry->id);
    }
}

void InquiryReplyCollector::whoisUser(const Message &reply)
{
    // nick user host * :real name
    const QStringList f = reply.parametersAfterTarget();
    if (f.size() < 3)
        return;
    Inquiry *inquiry = inquiries.find(InquiryKind::Whois, f.at(0));
    if (!inquiry)
        return;
    inquiry->whois.userHost = f.at(1) + u'@' + f.at(2);
    // With five or more fields, the real name is the last one, since the fourth is the "*".
    inquiry->whois.realName = f.size() >= 5 ? f.last() : QString();
}

void InquiryReplyCollector::whoisServer(const Message &reply)
{
    // nick server :server information
    const QStringList f = reply.parametersAfterTarget();
    if (f.size() < 2)
        return;
    if (Inquiry *inquiry = inquiries.find(InquiryKind::Whois, f.at(0)))
        inquiry->whois.server = f.mid(1).join(u' ').trimmed();
}

void InquiryReplyCollector::whoisOperator(const Message &reply)
{
    const QStringList f = reply.parametersAfterTarget();
    if (f.isEmpty())
        return;
    if (Inquiry *inquiry = inquiries.find(InquiryKind::Whois, f.at(0)))
        inquiry->whois.isOperator = true;
}

void InquiryReplyCollector::whoisIdle(const Message &reply)
{
    // nick seconds signon :seconds idle, signon time
    const QStringList f = reply.parametersAfterTarget();
    if (f.size() < 3)
        return;
    if (Inquiry *inquiry = inquiries.find(InquiryKind::Whois, f.at(0))) {
        // The idle seconds get a unit here: "42" becomes "42 secs.".
        inquiry->whois.idle = f.at(1) + QStringLiteral(" secs.");
        inquiry->whois.signOn = f.at(2);
    }
}

void InquiryReplyCollector::whoisChannels(const Message &reply)
{
    // nick :@#one +#two #three; a long list comes in several replies.
    const QStringList f = reply.parametersAfterTarget();
    if (f.size() < 2)
        return;
    if (Inquiry *inquiry = inquiries.find(InquiryKind::Whois, f.at(0)))
        inquiry->whois.channels = (inquiry->whois.channels + u' ' + f.last()).trimmed();
}

void InquiryReplyCollector::whoisEnd(const Message &reply)
{
    const QStringList f = reply.parametersAfterTarget();
    if (f.isEmpty())
        return;
    Inquiry *inquiry = inquiries.find(InquiryKind::Whois, f.at(0));
    if (!inquiry)
        return;
    // noSuchNick set this flag earlier for the same nickname.
    if (inquiry->whois.missing) {
        // The nickname is not in use: nothing to show, ban or ignore.
        inquiries.take(inquiry->id);
        return;
    }
    const WhoisAnswer &whois = inquiry->whois;
    // The operator field is "yes" or empty. The event is raised before show(), which may remove
    // the inquiry.
    host.raiseEvent(inquiry->window.data(), EventNames::whoisAnswered,
                    {inquiry->target, whois.userHost, whois.realName, whois.server,
                     whois.isOperator ? QStringLiteral("yes") : QString(), whois.idle, whois.signOn, whois.channels});
    results.show(inquiry->id);
}

MissingNick InquiryReplyCollector::noSuchNick(const Message &reply)
{
    // nick :No such nick/channel
    const QStringList f = reply.parametersAfterTarget();
    MissingNick missing;
    // An empty reply and an unmatched nickname both give the default: neither quiet nor tied to a
    // window.
    Inquiry *inquiry = f.isEmpty() ? nullptr : inquiries.find(InquiryKind::Whois, f.at(0));
    if (!inquiry)
        return missing;
    inquiry->whois.missing = true;
    // A notify-list check must not report a missing nickname to the user.
    missing.quiet = inquiry->purpose == InquiryPurpose::Radar;
    missing.window = inquiry->window.data();
    return missing;
}

void InquiryReplyCollector::names(const QString &channel, const QString &list)
{
    Inquiry *inquiry = inquiries.find(InquiryKind::Names, channel);
    if (!inquiry)
        return;
    // Each line is placed before the earlier ones: "a b" then "c" gives "c a b ".
    inquiry->names = list + u' ' + inquiry->names;
}

void InquiryReplyCollector::namesEnd(const Message &reply)
{
    const QStringList f = reply.parametersAfterTarget();
    if (f.isEmpty())
        return;
    if (Inquiry *inquiry = inquiries.find(InquiryKind::Names, f.at(0)))
        results.show(inquiry->id);
}

void InquiryReplyCollector::banEntry(const Message &reply)
{
    // channel mask [setter time]
    const QStringList f = reply.parametersAfterTarget();
    if (f.size() < 2)
        return;
    if (Inquiry *inquiry = inquiries.find(InquiryKind::BanList, f.at(0)))
        inquiry->banMasks << f.at(1);
}

void InquiryReplyCollector::banListEnd(const Message &reply)
{
    const QStringList f = reply.parametersAfterTarget();
    if (f.isEmpty())
        return;
    Inquiry *inquiry = inquiries.find(InquiryKind::BanList, f.at(0));
    if (!inquiry)
        return;
    // The event is raised while the inquiry still exists; show() then acts on it.
    host.raiseEvent(inquiry->window.data(), EventNames::banListReceived, {inquiry->target});
    results.show(inquiry->id);
}

} // namespace halyx
