#include "chat/NickList.h"

namespace halyx {

NickList::NickList(QObject *parent)
    : QAbstractListModel(parent)
{
}

QString NickList::prefix(NickGroup group)
{
    switch (group) {
    case NickGroup::Operator: return QStringLiteral("@");
    case NickGroup::Voiced: return QStringLiteral("+");
    case NickGroup::Other: return QString();
    }
    return {};
}

const NickList::Entry *NickList::find(const QString &nick) const
{
    const QString folded = fold(nick);
    const auto group = groupByFolded.constFind(folded);
    if (group == groupByFolded.cend())
        return nullptr;
    const auto found = entries.find(Entry{*group, folded, QString()});
    return found == entries.end() ? nullptr : &*found;
}

void NickList::insertEntry(const Entry &entry, bool notify)
{
    const int row = int(entries.order_of_key(entry));
    if (notify)
        beginInsertRows(QModelIndex(), row, row);
    entries.insert(entry);
    groupByFolded.insert(entry.folded, entry.group);
    if (notify)
        endInsertRows();
}

void NickList::eraseEntry(const Entry &entry, bool notify)
{
    const int row = int(entries.order_of_key(entry));
    if (notify)
        beginRemoveRows(QModelIndex(), row, row);
    groupByFolded.remove(entry.folded);
    entries.erase(entry);
    if (notify)
        endRemoveRows();
}

void NickList::add(NickGroup group, const QString &nick)
{
    if (nick.isEmpty())
        return;
    if (contains(nick)) {
        setGroup(nick, group);
        return;
    }
    insertEntry(Entry{group, fold(nick), nick}, true);
}

void NickList::addMany(const QList<QPair<NickGroup, QString>> &members)
{
    if (members.size() < 64) {
        for (const auto &[group, nick] : members)
            add(group, nick);
        return;
    }
    beginResetModel();
    for (const auto &[group, nick] : members) {
        if (nick.isEmpty())
            continue;
        if (const Entry *existing = find(nick)) {
            const Entry old = *existing;
            eraseEntry(old, false);
            insertEntry(Entry{group, old.folded, old.nick}, false);
        } else {
            insertEntry(Entry{group, fold(nick), nick}, false);
        }
    }
    endResetModel();
}

bool NickList::remove(const QString &nick)
{
    const Entry *entry = find(nick);
    if (!entry)
        return false;
    eraseEntry(Entry(*entry), true);
    return true;
}

bool NickList::setGroup(const QString &nick, NickGroup group)
{
    const Entry *entry = find(nick);
    if (!entry)
        return false;
    if (entry->group == group)
        return true;
    const Entry old = *entry;
    eraseEntry(old, true);
    insertEntry(Entry{group, old.folded, old.nick}, true);
    return true;
}

bool NickList::rename(const QString &oldNick, const QString &newNick)
{
    const Entry *entry = find(oldNick);
    if (!entry || newNick.isEmpty())
        return false;
    const Entry old = *entry;
    eraseEntry(old, true);
    // A member already listed under the new nick is the same person seen twice; keep one entry.
    if (const Entry *clash = find(newNick))
        eraseEntry(Entry(*clash), true);
    insertEntry(Entry{old.group, fold(newNick), newNick}, true);
    return true;
}

void NickList::clear()
{
    beginResetModel();
    entries.clear();
    groupByFolded.clear();
    endResetModel();
}

bool NickList::contains(const QString &nick) const
{
    return groupByFolded.contains(fold(nick));
}

NickGroup NickList::groupOf(const QString &nick) const
{
    return groupByFolded.value(fold(nick), NickGroup::Other);
}

int NickList::rowOf(const QString &nick) const
{
    const Entry *entry = find(nick);
    return entry ? int(entries.order_of_key(*entry)) : -1;
}

QString NickList::nickAt(int row) const
{
    if (row < 0 || row >= count())
        return {};
    return entries.find_by_order(std::size_t(row))->nick;
}

NickGroup NickList::groupAt(int row) const
{
    if (row < 0 || row >= count())
        return NickGroup::Other;
    return entries.find_by_order(std::size_t(row))->group;
}

int NickList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant NickList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = *entries.find_by_order(std::size_t(index.row()));
    switch (role) {
    case Qt::DisplayRole: return prefix(entry.group) + entry.nick;
    case GroupRole: return int(entry.group);
    case NickRole: return entry.nick;
    default: return {};
    }
}

} // namespace halyx
