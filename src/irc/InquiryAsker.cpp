/*
 * Each request first registers its inquiry in Inquiries (kind, purpose, target and asking window)
 * and only then sends its line through CoreServices, so the reply collector can find the answer by
 * kind and target.
 */
#include "irc/InquiryAsker.h"

#include "base/CoreServices.h"
#include "base/OutgoingLines.h"
#include "chat/WindowHost.h"
#include "irc/Inquiries.h"

namespace halyx {

InquiryAsker::InquiryAsker(Inquiries &list, CoreServices &coreServices)
    : inquiries(list)
    , host(coreServices)
{
}

qint64 InquiryAsker::timestamp(const QDateTime &now)
{
    // Local wall-clock seconds rather than UTC seconds: for example, with the local zone at UTC+2,
    // 7200 is added to the epoch seconds.
    return now.toSecsSinceEpoch() + now.toLocalTime().offsetFromUtc();
}

void InquiryAsker::whois(const QString &nick, InquiryPurpose purpose, ChatWindow *window, const QString &extra)
{
    inquiries.create(InquiryKind::Whois, purpose, nick, extra, window);
    host.sendLine(OutgoingLines::whois(nick));
}

void InquiryAsker::names(const QString &channel, ChatWindow *window)
{
    inquiries.create(InquiryKind::Names, InquiryPurpose::Display, channel, {}, window);
    host.sendLine(OutgoingLines::names(channel));
}

bool InquiryAsker::lookUpRunning() const
{
    return !inquiries.pendingLookUp().isEmpty();
}

bool InquiryAsker::lookUpAddress(const QString &nick, ChatWindow *window)
{
    // A pending look-up means an inquiry whose address look-up has started; while one exists,
    // nothing is registered or sent.
    if (lookUpRunning())
        return false;
    // The look-up counts as running only once the address look-up starts: a USERHOST for a
    // nickname nobody uses gets an empty answer, and must not hold up the next /dns.
    inquiries.create(InquiryKind::DnsUserhost, InquiryPurpose::Display, nick, {}, window);
    host.sendLine(OutgoingLines::userhost(nick));
    return true;
}

void InquiryAsker::banList(const QString &channel, ChatWindow *window)
{
    inquiries.create(InquiryKind::BanList, InquiryPurpose::GetBanList, channel, {}, window);
    host.sendLine(OutgoingLines::banList(channel));
}

void InquiryAsker::ctcp(CtcpQuery query, const QString &nick, ChatWindow *window, InquiryPurpose purpose)
{
    QString body;
    InquiryKind kind = InquiryKind::Version;
    // VERSION is the starting kind; a PING's body is built after the inquiry exists, because it
    // needs the timestamp.
    switch (query) {
    case CtcpQuery::Version:
        body = QStringLiteral("VERSION");
        break;
    case CtcpQuery::Time:
        kind = InquiryKind::Time;
        body = QStringLiteral("TIME");
        break;
    case CtcpQuery::Ping:
        kind = InquiryKind::Ping;
        break;
    }
    // The id is needed so that the PING stamp can be stored on this exact inquiry.
    const quint64 id = inquiries.create(kind, purpose, nick, {}, window);
    if (query == CtcpQuery::Ping) {
        // The stamp comes from the inquiries' own clock, so the echo is measured against the same
        // time source when the reply arrives.
        const qint64 stamp = timestamp(inquiries.currentTime());
        inquiries.byId(id)->pingStamp = stamp;
        body = QStringLiteral("PING ") + QString::number(stamp);
    }
    host.sendLine(OutgoingLines::ctcpRequest(nick, body));
}

} // namespace halyx
