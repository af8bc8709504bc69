#pragma once

#include "irc/Inquiry.h"

#include <QList>

namespace halyx {

class Clock;

// The questions waiting for their answers, newest first. Pointers handed out stay valid only
// until the list changes; hold an inquiry's id across anything that may add or remove one.
class Inquiries
{
public:
    static constexpr qint64 lifetimeSeconds = 600;
    // How often expired inquiries are swept away while logged in.
    static constexpr qint64 sweepIntervalMs = 120000;

    // clock: what inquiries are dated by (tests move theirs on without waiting).
    explicit Inquiries(const Clock &timeSource) : clock(timeSource) {}

    QDateTime currentTime() const;

    // Puts a new inquiry at the front and returns its id.
    quint64 create(InquiryKind kind, InquiryPurpose purpose, const QString &target, const QString &extra = {},
                   ChatWindow *window = nullptr);

    // The newest inquiry of that kind about target (compared without case), or null.
    Inquiry *find(InquiryKind kind, const QString &target);
    Inquiry *byId(quint64 id);
    // Removes the inquiry and hands it back; nothing when it is gone already.
    std::optional<Inquiry> take(quint64 id);

    // Removes every inquiry older than the lifetime; returns how many went.
    int expire();
    // Disconnect: every inquiry goes.
    void clear();

    int count() const { return int(items.size()); }
    const QList<Inquiry> &all() const { return items; }

    // The nickname whose address look-up is running (empty when none): only one runs at a time.
    QString pendingLookUp() const { return lookUpName; }
    void setPendingLookUp(const QString &nick) { lookUpName = nick; }

private:
    void removedOne(const Inquiry &inquiry);

    QList<Inquiry> items;
    const Clock &clock;
    quint64 nextId = 1;
    QString lookUpName;
};

} // namespace halyx
