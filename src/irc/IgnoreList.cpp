/*
 * Keeps ignored users as rows of a Qt table model and answers whether a sender matches one. add
 * checks the list's capacity and existing matches, then appends a row and starts the scheduler's
 * minute countdown when the entry is timed. tick decrements timed entries and removes those that
 * expire through remove, which stops the countdown once only permanent entries remain. Each add
 * and removal writes a status line and raises an event. Only nicknames of permanent entries are
 * saved and restored, without their addresses.
 */
#include "irc/IgnoreList.h"

#include "base/EventNames.h"
#include "base/Events.h"
#include "base/Scheduler.h"
#include "base/StatusLog.h"

namespace halyx {

namespace {

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

const QList<int> &IgnoreList::timeChoices()
{
    // The last choice, permanent (0), is shown as "Permanent" by timeLeftText.
    static const QList<int> choices{1, 2, 5, 10, 20, 40, 60, permanent};
    return choices;
}

QString IgnoreList::timeChoiceText(int index)
{
    // An index outside the choices falls back to permanent, so it reads "Permanent".
    return timeLeftText(timeChoices().value(index, permanent));
}

QString IgnoreList::timeLeftText(int minutes)
{
    // Both 0 and any negative count of minutes read as permanent.
    if (minutes <= 0)
        return QStringLiteral("Permanent");
    if (minutes == 1)
        return QStringLiteral("1 minute");
    return QString::number(minutes) + QStringLiteral(" minutes");
}

IgnoreList::IgnoreList(StatusLog &statusLog, Events &eventHub, Scheduler &jobs, QObject *parent)
    : QAbstractTableModel(parent)
    , status(statusLog)
    , events(eventHub)
    , scheduler(jobs)
    , countdown(jobs.add(minuteMs, this, [this] { tick(); }))
{
}

bool IgnoreList::timerRunning() const
{
    return scheduler.isRunning(countdown);
}

void IgnoreList::setDefaultTimeIndex(int index)
{
    // An out-of-range index is ignored and the previous default is kept.
    if (index >= 0 && index < timeChoices().size())
        defaultIndex = index;
}

bool IgnoreList::matches(const Entry &entry, const QString &nickname, const QString &address) const
{
    // An empty address on either side never matches by address. Restored entries, which have none,
    // therefore match by nickname alone.
    if (!entry.address.isEmpty() && !address.isEmpty() && sameText(entry.address, address))
        return true;
    return !entry.nickname.isEmpty() && sameText(entry.nickname, nickname);
}

bool IgnoreList::isIgnored(const QString &nickname, const QString &address) const
{
    for (const Entry &entry : entries)
        if (matches(entry, nickname, address))
            return true;
    return false;
}

bool IgnoreList::add(const QString &nickname, const QString &address, int minutes)
{
    // A full list refuses before any duplicate check, so the "full" message wins.
    if (count() >= capacity) {
        status.add(QStringLiteral("Ignore list is full."));
        return false;
    }
    for (const Entry &entry : entries) {
        if (matches(entry, nickname, address)) {
            status.add(QStringLiteral("Already ignoring ") + address + QStringLiteral(" (") + nickname + QStringLiteral(")."));
            return false;
        }
    }
    // With defaultTime, the chosen default is used; at the initial index 3 that is 10 minutes. Any
    // other negative value clamps to 0, making the entry permanent; for example, -5 gives 0.
    const int length = minutes == defaultTime ? timeChoices().value(defaultIndex, permanent) : std::max(0, minutes);
    // Inserting at row count() appends a row, announced to attached views before and after the
    // change.
    beginInsertRows(QModelIndex(), count(), count());
    entries.push_back({nickname, address, length});
    endInsertRows();
    // Permanent entries never need the countdown; a second timed entry reuses the one already
    // running.
    if (length != permanent && !timerRunning())
        scheduler.start(countdown);
    status.add(QStringLiteral("Now Ignoring ") + nickname + QLatin1Char(' ') + address);
    events.raise(nullptr, EventNames::ignoring, {nickname, address});
    return true;
}

void IgnoreList::remove(int row)
{
    if (row < 0 || row >= count())
        return;
    // The event and status line use the entry's texts before it is erased.
    const Entry entry = entries.at(std::size_t(row));
    events.raise(nullptr, EventNames::unignored, {entry.nickname, entry.address});
    status.add(entry.nickname + QStringLiteral(" is now off the Ignore List"));
    beginRemoveRows(QModelIndex(), row, row);
    entries.erase(entries.begin() + row);
    endRemoveRows();
    // The countdown stops once only permanent entries are left.
    if (!hasTimedEntries())
        scheduler.stop(countdown);
}

void IgnoreList::removeAll()
{
    beginResetModel();
    entries.clear();
    endResetModel();
    scheduler.stop(countdown);
}

void IgnoreList::restore(const QStringList &nicknames)
{
    // Each nickname passes through add, so capacity and duplicate checks apply, and each one gives
    // its status line and event.
    for (const QString &nickname : nicknames)
        add(nickname, QString(), permanent);
}

QStringList IgnoreList::permanentNicknames() const
{
    QStringList nicknames;
    for (const Entry &entry : entries)
        if (entry.minutesLeft == permanent)
            nicknames << entry.nickname;
    return nicknames;
}

bool IgnoreList::hasTimedEntries() const
{
    for (const Entry &entry : entries)
        if (entry.minutesLeft != permanent)
            return true;
    return false;
}

void IgnoreList::tick()
{
    // One pass: every timed entry loses one minute; those on their last minute go. (Restarting the
    // scan after each removal would take a second minute off the entries before it.)
    for (int row = 0; row < count();) {
        // remove() erases the entry and shifts the next one into this row, so row is not advanced
        // on that branch.
        Entry &entry = entries[std::size_t(row)];
        if (entry.minutesLeft == permanent) {
            ++row;
        } else if (entry.minutesLeft <= 1) {
            remove(row);
        } else {
            --entry.minutesLeft;
            // Only the Time Left cell changes, so only that cell is reported to views.
            Q_EMIT dataChanged(index(row, TimeLeftColumn), index(row, TimeLeftColumn));
            ++row;
        }
    }
    if (!hasTimedEntries())
        scheduler.stop(countdown);
}

int IgnoreList::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows and columns.
    return parent.isValid() ? 0 : count();
}

int IgnoreList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant IgnoreList::data(const QModelIndex &index, int role) const
{
    // Invalid indexes, child indexes and roles other than display get an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != Qt::DisplayRole)
        return {};
    const Entry &entry = entries.at(std::size_t(index.row()));
    switch (index.column()) {
    case NicknameColumn: return entry.nickname;
    case AddressColumn: return entry.address;
    case TimeLeftColumn: return timeLeftText(entry.minutesLeft);
    default: return {};
    }
}

QVariant IgnoreList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NicknameColumn: return QStringLiteral("Nickname");
    case AddressColumn: return QStringLiteral("Address");
    case TimeLeftColumn: return QStringLiteral("Time Left");
    default: return {};
    }
}

} // namespace halyx
