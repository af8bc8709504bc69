#include "chat/NickList.h"

#include <vector>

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
    const auto place = placeByIdentity.constFind(identity(nick));
    if (place == placeByIdentity.cend())
        return nullptr;
    const auto found = entries.find(Entry{place->group, place->folded, QString()});
    return found == entries.end() ? nullptr : &*found;
}

void NickList::insertEntry(const Entry &entry, bool notify)
{
    const int row = int(entries.order_of_key(entry));
    if (notify)
        beginInsertRows(QModelIndex(), row, row);
    entries.insert(entry);
    placeByIdentity.insert(identity(entry.nick), Place{entry.group, entry.folded});
    if (notify)
        endInsertRows();
}

void NickList::eraseEntry(const Entry &entry, bool notify)
{
    const int row = int(entries.order_of_key(entry));
    if (notify)
        beginRemoveRows(QModelIndex(), row, row);
    placeByIdentity.remove(identity(entry.nick));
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

NickList::Keys NickList::keysOf(const QString &nick) const
{
    bool upper = false;
    bool mapped = false; // a character the server's mapping folds beyond the letters
    for (const QChar c : nick) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return Keys{fold(nick), identity(nick)};
        if (u >= u'A' && u <= u'Z')
            upper = true;
        else if ((u == u'[' || u == u']' || u == u'\\') ? mapping != CaseMapping::Ascii
                                                         : u == u'~' && mapping == CaseMapping::Rfc1459)
            mapped = true;
    }
    // Unicode case folding changes only the letters A-Z of plain ASCII.
    QString folded = nick;
    if (upper) {
        folded.detach();
        for (QChar &c : folded)
            if (c >= u'A' && c <= u'Z')
                c = QChar(char16_t(c.unicode() + (u'a' - u'A')));
    }
    if (mapped)
        return Keys{folded, identity(nick)};
    return Keys{folded, folded};
}

void NickList::addMany(const QList<QPair<NickGroup, QString>> &members)
{
    std::vector<RankedMember> unranked;
    unranked.reserve(std::size_t(members.size()));
    for (const auto &[group, nick] : members)
        unranked.push_back({group, nick, QString()});
    addBatch(unranked, false);
}

void NickList::addManyRanked(const std::vector<RankedMember> &members)
{
    addBatch(members, true);
}

void NickList::addBatch(const std::vector<RankedMember> &members, bool withRanks)
{
    if (members.empty())
        return;
    if (members.size() == 1) {
        add(members.front().group, members.front().nick);
        if (withRanks)
            setRanks(members.front().nick, members.front().ranks);
        return;
    }
    // Into an empty list the members go as one insertion; else they land all over the list, and
    // one reset tells a view less than an insertion per member.
    const bool wasEmpty = entries.empty();
    if (!wasEmpty)
        beginResetModel();
    const qsizetype total = qsizetype(entries.size() + members.size());
    if (placeByIdentity.capacity() < total)
        placeByIdentity.reserve(total);
    Tree fresh;
    Tree &target = wasEmpty ? fresh : entries;
    for (const auto &[group, nick, ranks] : members) {
        if (nick.isEmpty())
            continue;
        Keys keys = keysOf(nick);
        const auto known = placeByIdentity.find(keys.identity);
        if (known != placeByIdentity.end()) {
            // Already listed: only the group changes.
            const auto found = target.find(Entry{known->group, known->folded, QString()});
            const Entry kept{group, known->folded, found->nick};
            target.erase(found);
            target.insert(kept);
            known->group = group;
        } else {
            target.insert(Entry{group, keys.folded, nick});
            placeByIdentity.insert(keys.identity, Place{group, keys.folded});
        }
        if (withRanks) {
            if (!ranks.isEmpty())
                ranksByIdentity.insert(keys.identity, ranks);
            else if (!ranksByIdentity.isEmpty())
                ranksByIdentity.remove(keys.identity);
        }
    }
    if (wasEmpty) {
        if (fresh.empty())
            return;
        beginInsertRows(QModelIndex(), 0, int(fresh.size()) - 1);
        entries.swap(fresh);
        endInsertRows();
        return;
    }
    endResetModel();
}

void NickList::setCaseMapping(CaseMapping caseMapping)
{
    if (caseMapping == mapping)
        return;
    QHash<QString, QString> ranksByNick;
    for (const Entry &entry : entries)
        if (const QString ranks = ranksOf(entry.nick); !ranks.isEmpty())
            ranksByNick.insert(entry.nick, ranks);
    mapping = caseMapping;
    placeByIdentity.clear();
    ranksByIdentity.clear();
    for (auto it = ranksByNick.cbegin(); it != ranksByNick.cend(); ++it)
        ranksByIdentity.insert(identity(it.key()), it.value());
    // Two nicks that differed only under the old mapping are one member now: the first stays.
    std::vector<Entry> repeated;
    for (const Entry &entry : entries) {
        const QString id = identity(entry.nick);
        if (placeByIdentity.contains(id))
            repeated.push_back(entry);
        else
            placeByIdentity.insert(id, Place{entry.group, entry.folded});
    }
    for (const Entry &entry : repeated) {
        const int row = int(entries.order_of_key(entry));
        beginRemoveRows(QModelIndex(), row, row);
        entries.erase(entry);
        endRemoveRows();
    }
}

bool NickList::remove(const QString &nick)
{
    const Entry *entry = find(nick);
    if (!entry)
        return false;
    ranksByIdentity.remove(identity(nick));
    eraseEntry(Entry(*entry), true);
    return true;
}

void NickList::setRanks(const QString &nick, const QString &ranks)
{
    if (!contains(nick))
        return;
    if (ranks.isEmpty())
        ranksByIdentity.remove(identity(nick));
    else
        ranksByIdentity.insert(identity(nick), ranks);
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
    const QString ranks = ranksByIdentity.take(identity(oldNick));
    eraseEntry(old, true);
    // A member already listed under the new nick is the same person seen twice; keep one entry.
    if (const Entry *clash = find(newNick))
        eraseEntry(Entry(*clash), true);
    insertEntry(Entry{old.group, fold(newNick), newNick}, true);
    setRanks(newNick, ranks);
    return true;
}

void NickList::clear()
{
    beginResetModel();
    entries.clear();
    placeByIdentity.clear();
    ranksByIdentity.clear();
    endResetModel();
}

bool NickList::contains(const QString &nick) const
{
    return placeByIdentity.contains(identity(nick));
}

NickGroup NickList::groupOf(const QString &nick) const
{
    const auto place = placeByIdentity.constFind(identity(nick));
    return place == placeByIdentity.cend() ? NickGroup::Other : place->group;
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
