/*
 * Holds the pending inquiries, each dated by the injected clock and given a fresh id. Inquiries
 * enter at the front, so the newest come first and the oldest sit at the end. take and expire
 * remove inquiries and pass each one through removedOne. That clears the pending look-up name when
 * its look-up inquiry goes, so a new look-up can start.
 */
#include "irc/Inquiries.h"

#include "base/Clock.h"
#include "chat/ChatWindow.h"

namespace halyx {

QDateTime Inquiries::currentTime() const
{
    return clock.now();
}

quint64 Inquiries::create(InquiryKind kind, InquiryPurpose purpose, const QString &target, const QString &extra,
                          ChatWindow *window)
{
    Inquiry inquiry;
    // Ids count up from 1 and are never reused, even after the inquiry is removed.
    inquiry.id = nextId++;
    inquiry.kind = kind;
    inquiry.purpose = purpose;
    inquiry.window = window;
    inquiry.target = target;
    inquiry.extra = extra;
    inquiry.created = currentTime();
    // find returns the first match, so prepending makes it return the newest inquiry of a kind
    // about a target.
    items.prepend(inquiry);
    return inquiry.id;
}

Inquiry *Inquiries::find(InquiryKind kind, const QString &target)
{
    for (Inquiry &inquiry : items)
        if (inquiry.kind == kind && inquiry.target.compare(target, Qt::CaseInsensitive) == 0)
            return &inquiry;
    return nullptr;
}

Inquiry *Inquiries::byId(quint64 id)
{
    for (Inquiry &inquiry : items)
        if (inquiry.id == id)
            return &inquiry;
    return nullptr;
}

std::optional<Inquiry> Inquiries::take(quint64 id)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).id != id)
            continue;
        // takeAt hands back a copy of the inquiry, so it outlives its removal from the list.
        Inquiry inquiry = items.takeAt(i);
        removedOne(inquiry);
        return inquiry;
    }
    return std::nullopt;
}

int Inquiries::expire()
{
    const QDateTime limit = currentTime().addSecs(-lifetimeSeconds);
    int removed = 0;
    // The scan runs backwards so takeAt never shifts an entry not yet visited.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        // An inquiry exactly lifetimeSeconds old is kept: one made at 0 s survives a sweep at 600
        // s and goes at a later one.
        if (items.at(i).created >= limit)
            continue;
        const Inquiry inquiry = items.takeAt(i);
        removedOne(inquiry);
        ++removed;
    }
    return removed;
}

void Inquiries::clear()
{
    items.clear();
    // Clearing skips removedOne, so the look-up name is cleared here directly.
    lookUpName.clear();
}

void Inquiries::removedOne(const Inquiry &inquiry)
{
    // The look-up's answer has nowhere to go any more; a new look-up may start. A USERHOST that
    // never got its answer (no such user) must not block look-ups for good either.
    const bool lookUp = inquiry.kind == InquiryKind::Dns || inquiry.kind == InquiryKind::DnsUserhost;
    // Only a look-up inquiry about the pending nickname frees the slot. Others of the same kind
    // about other nicknames leave it alone.
    if (lookUp && inquiry.target.compare(lookUpName, Qt::CaseInsensitive) == 0)
        lookUpName.clear();
}

} // namespace halyx
