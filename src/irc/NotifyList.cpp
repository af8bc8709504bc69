/*
 * Keeps the watched nicknames as rows of a table model, each with an on-line flag and one detail
 * string per column. It turns the server's ISON and MONITOR answers into status lines, events and
 * refresh requests. Edits come through setNicknames, addUser, removeUser and rename, and each
 * emits watchChanged with what joined and left so the server can be asked. Every on-line change is
 * announced in report, which speaks only when the state actually flips. firstPoll and
 * monitoredAtLogin decide whether an arrival reads as found at login or as just joined.
 */
#include "irc/NotifyList.h"

#include "base/EventNames.h"
#include "base/Events.h"
#include "base/OutgoingLines.h"
#include "base/StatusLog.h"

namespace halyx {

namespace {

// Nicknames are compared without case, so rowOf treats "Bob" and "bob" as one entry.
bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

const std::array<NotifyList::Column, NotifyList::detailCount> &NotifyList::settingsOrder()
{
    // This follows the detail titles in alphabetical order, not the enum; reordering it changes
    // which stored flag maps to which column.
    static const std::array<Column, detailCount> order{AddressColumn, ChannelsColumn, IdleColumn, NameColumn,
                                                       PingColumn,    ServerColumn,   TimeColumn, VersionColumn};
    return order;
}

QString NotifyList::columnTitle(int column)
{
    static const char *const titles[] = {"NickName", "Name", "Address", "Server", "Idle", "Ping", "Time", "Version", "Channels"};
    // Indexed by Column, so the titles must stay in enum order; a column out of range gets an
    // empty string.
    return column >= 0 && column < ColumnCount ? QLatin1String(titles[column]) : QString();
}

int NotifyList::minimumColumnWidth(int column)
{
    static const int widths[] = {100, 25, 35, 30, 20, 25, 25, 35, 45};
    // One width per Column in enum order; a column out of range gets 0.
    return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

QString NotifyList::forbiddenCharacters()
{
    return QStringLiteral(":;'\" ,.<>~!@#$%&*()+-");
}

NotifyList::NotifyList(StatusLog &statusLog, Events &eventHub, QObject *parent)
    : QAbstractTableModel(parent)
    , status(statusLog)
    , events(eventHub)
{
}

void NotifyList::setNicknames(const QStringList &nicknames)
{
    // The old list is read before the reset so the difference can be worked out afterwards.
    const QStringList before = this->nicknames();
    beginResetModel();
    entries.clear();
    // Empty names, names already taken without regard to case, and anything past the 29th entry
    // are dropped; rowOf sees the entries added so far, so only the first spelling of a name is
    // kept.
    for (const QString &nickname : nicknames)
        if (!nickname.isEmpty() && int(entries.size()) < capacity && rowOf(nickname) < 0)
            entries.push_back({nickname, false, {}});
    endResetModel();
    QStringList added;
    QStringList removed;
    // Both comparisons ignore case, so an import that only changes "Bob" to "bob" emits nothing
    // while keeping the new spelling.
    for (const Entry &entry : entries)
        if (!before.contains(entry.nickname, Qt::CaseInsensitive))
            added << entry.nickname;
    for (const QString &nickname : before)
        if (rowOf(nickname) < 0)
            removed << nickname;
    if (!added.isEmpty() || !removed.isEmpty())
        Q_EMIT watchChanged(added, removed);
}

QStringList NotifyList::nicknames() const
{
    QStringList all;
    for (const Entry &entry : entries)
        all << entry.nickname;
    return all;
}

QString NotifyList::detail(int row, Column column) const
{
    if (row < 0 || row >= count() || column == NicknameColumn)
        return {};
    // details holds only the detail columns, so column c is stored at c - 1; AddressColumn (2) is
    // at index 1.
    return entries.at(std::size_t(row)).details[std::size_t(column - 1)];
}

int NotifyList::rowOf(const QString &nickname) const
{
    for (int row = 0; row < count(); ++row)
        if (sameText(entries[std::size_t(row)].nickname, nickname))
            return row;
    return -1;
}

void NotifyList::setColumnShown(Column column, bool on)
{
    if (column <= NicknameColumn || column >= ColumnCount)
        return;
    shown[std::size_t(column - 1)] = on;
    // Emitted on every call, even when the flag already had this value.
    Q_EMIT columnsShownChanged();
}

QString NotifyList::isonLine() const
{
    const QStringList all = nicknames();
    return all.isEmpty() ? QString() : OutgoingLines::ison(all);
}

void NotifyList::setOnline(int row, bool online)
{
    // Coming or going both wipe the details, so nothing from before the change is shown; the whole
    // row is repainted.
    Entry &entry = entries[std::size_t(row)];
    entry.online = online;
    entry.details = {};
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void NotifyList::report(int row, bool found, bool atLogin)
{
    const QString nickname = entries[std::size_t(row)].nickname;
    const bool wasOnline = entries[std::size_t(row)].online;
    // Only a change of state is announced: a found nickname already on line, or a missing one
    // already off, says nothing.
    if (!found && wasOnline) {
        setOnline(row, false);
        status.add(nickname + QStringLiteral(" has Left IRC."));
        events.raise(nullptr, EventNames::notifyLeft, {nickname});
    } else if (found && !wasOnline) {
        setOnline(row, true);
        // atLogin picks the wording: an answer to the login check says "is on IRC", a later one
        // "has joined IRC".
        status.add(nickname + (atLogin ? QStringLiteral(" is on IRC.") : QStringLiteral(" has joined IRC.")));
        events.raise(nullptr, EventNames::notifyJoined, {nickname});
        // Only arrivals ask for details; departures just lose them through setOnline.
        Q_EMIT refreshRequested(nickname);
    }
}

void NotifyList::handleIsonReply(const QString &reply)
{
    // Blanks are put at both ends and the nickname is matched with blanks around it, both
    // lower-cased, so "ann" is not found inside "joanne bob".
    const QString online = QLatin1Char(' ') + reply.trimmed().toLower() + QLatin1Char(' ');
    for (int row = 0; row < count(); ++row) {
        const QString nickname = entries[std::size_t(row)].nickname;
        report(row, online.contains(QLatin1Char(' ') + nickname.toLower() + QLatin1Char(' ')), firstPoll);
    }
    // Whatever this reply held, the next one counts as a later poll.
    firstPoll = false;
}

void NotifyList::startMonitoredLoginCheck()
{
    // With MONITOR the single firstPoll flag is dropped; each nickname listed now instead keeps
    // its own login answer pending until its first report.
    firstPoll = false;
    monitoredAtLogin.clear();
    for (const Entry &entry : entries)
        monitoredAtLogin.insert(entry.nickname.toLower());
}

void NotifyList::handleMonitorReply(const QStringList &nicknames, bool online)
{
    for (const QString &nickname : nicknames) {
        const int row = rowOf(nickname);
        // remove is true only on a nickname's first report, so its later reports read as joined;
        // the pending entry goes even when the nickname has since left the list.
        const bool atLogin = monitoredAtLogin.remove(nickname.toLower());
        if (row >= 0)
            report(row, online, atLogin);
    }
}

void NotifyList::resetForDisconnect()
{
    for (Entry &entry : entries) {
        entry.online = false;
        entry.details = {};
    }
    // The first ISON answer after reconnecting again reads as the login's.
    firstPoll = true;
    monitoredAtLogin.clear();
    if (count() > 0)
        Q_EMIT dataChanged(index(0, 0), index(count() - 1, ColumnCount - 1));
}

void NotifyList::setDetail(const QString &nickname, Column column, const QString &value)
{
    const int row = rowOf(nickname);
    if (row < 0 || column <= NicknameColumn || column >= ColumnCount)
        return;
    entries[std::size_t(row)].details[std::size_t(column - 1)] = value;
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

int NotifyList::addUser()
{
    if (count() >= capacity)
        return -1;
    int largest = 0;
    // Finds the highest N from 0 to 100 for which NewNickN is listed (case-blind) and takes one
    // more; with NewNick1 and NewNick3 present the new row is NewNick4.
    for (int n = 0; n <= 100; ++n)
        if (rowOf(QStringLiteral("newnick") + QString::number(n)) >= 0)
            largest = n;
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    entries.push_back({QStringLiteral("NewNick") + QString::number(largest + 1), false, {}});
    endInsertRows();
    Q_EMIT watchChanged({entries.back().nickname}, {});
    return row;
}

void NotifyList::removeUser(int row)
{
    if (row < 0 || row >= count())
        return;
    const QString nickname = nicknameAt(row);
    beginRemoveRows(QModelIndex(), row, row);
    entries.erase(entries.begin() + row);
    endRemoveRows();
    Q_EMIT watchChanged({}, {nickname});
}

QString NotifyList::rename(int row, const QString &nickname)
{
    if (row < 0 || row >= count())
        return {};
    const QString name = nickname.trimmed();
    // An empty or already listed name leaves the row as it was and returns empty, like success;
    // setData tells the cases apart by comparing names.
    if (name.isEmpty() || rowOf(name) >= 0)
        return {};
    // The first forbidden character found stops the rename; the message is both emitted and
    // returned.
    for (const QChar c : forbiddenCharacters()) {
        if (name.contains(c)) {
            const QString message = QStringLiteral("Cannot use the following characters in a Nickname: \r\n") + forbiddenCharacters();
            Q_EMIT renameRefused(message);
            return message;
        }
    }
    const QString before = entries[std::size_t(row)].nickname;
    // Another nickname is another user: what was known of the old one no longer holds.
    entries[std::size_t(row)].nickname = name;
    entries[std::size_t(row)].online = false;
    entries[std::size_t(row)].details = {};
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
    // A rename reaches the watcher as one nickname added and one removed.
    Q_EMIT watchChanged({name}, {before});
    return {};
}

void NotifyList::clearDetails(int row)
{
    if (row < 0 || row >= count())
        return;
    entries[std::size_t(row)].details = {};
    // Only the detail columns change, so repainting starts at NameColumn.
    Q_EMIT dataChanged(index(row, NameColumn), index(row, ColumnCount - 1));
}

int NotifyList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int NotifyList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant NotifyList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = entries.at(std::size_t(index.row()));
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return index.column() == NicknameColumn ? entry.nickname : entry.details[std::size_t(index.column() - 1)];
    if (role == Qt::UserRole)
        return entry.online;
    return {};
}

QVariant NotifyList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return columnTitle(section);
    return {};
}

Qt::ItemFlags NotifyList::flags(const QModelIndex &index) const
{
    Qt::ItemFlags base = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == NicknameColumn)
        base |= Qt::ItemIsEditable;
    return base;
}

bool NotifyList::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != NicknameColumn || role != Qt::EditRole)
        return false;
    const QString before = nicknameAt(index.row());
    // rename's message is dropped here because renameRefused already carries it; a refused, empty
    // or duplicate name leaves the nickname unchanged and so returns false.
    rename(index.row(), value.toString());
    return nicknameAt(index.row()) != before;
}

} // namespace halyx
