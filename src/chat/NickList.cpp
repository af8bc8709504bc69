/*
 * Keeps a channel's members as a list model. entries holds rows sorted by group, then by folded
 * nick. placeByIdentity maps each server-folded identity to the group and sort key that locate its
 * row, and ranksByIdentity holds mode letters. NAMES batches go through gather: it updates the
 * hashes at once and queues rows in unshownArriving and unshownRegroups. showGathered then applies
 * them with one insertion or one reset, on the timer, at namesEnded, or before remove, setGroup,
 * rename and setCaseMapping, so row numbers match entries.
 */
#include "chat/NickList.h"

#include <cstdint>
#include <vector>

namespace halyx {

NickList::NickList(QObject *parent)
    : QAbstractListModel(parent)
{
    // Single-shot and started only when idle, so the first NAMES line starts the countdown and
    // later lines do not push it back.
    showTimer.setSingleShot(true);
    showTimer.setInterval(33);
    connect(&showTimer, &QTimer::timeout, this, &NickList::showGathered);
}

QString NickList::prefix(NickGroup group)
{
    switch (group) {
    case NickGroup::Operator: return QStringLiteral("@");
    case NickGroup::Voiced: return QStringLiteral("+");
    case NickGroup::Other: return QString();
    }
    // Reached only for a value outside the enum.
    return {};
}

const NickList::Entry *NickList::find(const QString &nick) const
{
    const auto place = placeByIdentity.constFind(identity(nick));
    if (place == placeByIdentity.cend())
        return nullptr;
    // The probe carries only group and folded key, which is all EntryLess compares; the shown nick
    // is left empty.
    return entries.find(Entry{place->group, place->folded, QString()});
}

void NickList::insertEntry(const Entry &entry, bool notify)
{
    // The rank taken before inserting is the row the entry will occupy, which beginInsertRows
    // needs before the change.
    const int row = int(entries.rankOf(entry));
    if (notify)
        beginInsertRows(QModelIndex(), row, row);
    entries.insert(entry);
    // The Place keeps arriving at -1, because the entry is already in entries.
    placeByIdentity.insert(identity(entry.nick), Place{entry.group, entry.folded});
    if (notify)
        endInsertRows();
}

void NickList::eraseEntry(const Entry &entry, bool notify)
{
    // The row must be read before the erase; views are told before the rows change.
    const int row = int(entries.rankOf(entry));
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
    // A nick already present goes through setGroup, which also flushes anything gathered.
    if (contains(nick)) {
        setGroup(nick, group);
        return;
    }
    insertEntry(Entry{group, fold(nick), nick}, true);
}

// "Bob" gives folded and identity "bob", one shared string. "[Bob]" under a non-ASCII mapping
// gives folded "[bob]", with identity from CaseFolding::fold.
NickList::Keys NickList::keysOf(const QString &nick) const
{
    bool upper = false;
    bool mapped = false; // a character the server's mapping folds beyond the letters
    for (const QChar c : nick) {
        const char16_t u = c.unicode();
        // Any unit of 0x80 or above falls back to both full folding functions.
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
    gather(members, true);
    // A long reply still shows its members as it goes, about thirty times a second.
    if (!unshownArriving.empty() && !showTimer.isActive())
        showTimer.start();
}

void NickList::namesEnded()
{
    // The end of the reply shows gathered members at once instead of waiting for the timer.
    showGathered();
}

void NickList::addBatch(const std::vector<RankedMember> &members, bool withRanks)
{
    if (members.empty())
        return;
    // A single member is added directly with its own row signal; setRanks follows add because it
    // ignores unknown nicks.
    if (members.size() == 1) {
        add(members.front().group, members.front().nick);
        if (withRanks)
            setRanks(members.front().nick, members.front().ranks);
        return;
    }
    gather(members, withRanks);
    showGathered();
}

void NickList::gather(const std::vector<RankedMember> &members, bool withRanks)
{
    const qsizetype total = qsizetype(entries.size() + unshownArriving.size() + members.size());
    // Reserves for the case where every member is new, so the hash does not rehash during the
    // loop.
    if (placeByIdentity.capacity() < total)
        placeByIdentity.reserve(total);
    for (const auto &[group, nick, ranks] : members) {
        if (nick.isEmpty())
            continue;
        Keys keys = keysOf(nick);
        // One look-up finds a listed member or makes room for a new one.
        Place &place = placeByIdentity[keys.identity];
        // A default-made Place has a null folded key, which marks an identity just created by
        // operator[]; a non-empty nick always folds to a non-null key.
        if (place.folded.isNull()) {
            // arriving records the member's index so a later regroup can change its group while it
            // waits.
            place = Place{group, keys.folded, qsizetype(unshownArriving.size())};
            unshownArriving.push_back(Entry{group, std::move(keys.folded), nick});
        } else if (place.group != group) {
            // Already listed: only the group changes (the latest when a reply names it twice).
            regroup(place, group);
            // Updated only after regroup, which needs the old group to find the entry.
            place.group = group;
        }
        if (withRanks) {
            // Empty ranks clear earlier ones; the isEmpty check skips removal on an empty hash.
            if (!ranks.isEmpty())
                ranksByIdentity.insert(keys.identity, ranks);
            else if (!ranksByIdentity.isEmpty())
                ranksByIdentity.remove(keys.identity);
        }
    }
}

void NickList::regroup(const Place &place, NickGroup group)
{
    // A member gathered and not yet shown takes the group where it waits.
    if (place.arriving >= 0 && std::size_t(place.arriving) < unshownArriving.size()) {
        Entry &waiting = unshownArriving[std::size_t(place.arriving)];
        if (waiting.group == place.group && waiting.folded == place.folded) {
            waiting.group = group;
            return;
        }
    }
    // A regroup already pending only takes the newer target group, so each entry moves at most
    // once.
    for (auto &[entry, newGroup] : unshownRegroups)
        if (newGroup == place.group && entry.folded == place.folded) {
            newGroup = group;
            return;
        }
    // A listed entry is copied with its old key so showGathered can erase it.
    if (const Entry *listed = entries.find(Entry{place.group, place.folded, QString()}))
        unshownRegroups.emplace_back(*listed, group);
}

std::vector<NickList::Entry> NickList::sortedArriving()
{
    // Sorted as small keys with their positions, so the sort moves and compares a few integers,
    // not entries; equal entries keep their order of arrival.
    struct Key
    {
        NickGroup group;
        std::uint32_t position;
        std::array<quint64, 2> head;
    };
    std::vector<Key> order;
    order.reserve(unshownArriving.size());
    for (std::size_t position = 0; position < unshownArriving.size(); ++position) {
        const Entry &entry = unshownArriving[position];
        order.push_back({entry.group, std::uint32_t(position), entry.head});
    }
    // Ties on group and head fall to the full comparison, then to position, so equal entries keep
    // their arrival order.
    std::sort(order.begin(), order.end(), [this](const Key &a, const Key &b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.head != b.head)
            return a.head < b.head;
        const Entry &left = unshownArriving[a.position];
        const Entry &right = unshownArriving[b.position];
        if (EntryLess()(left, right))
            return true;
        return !EntryLess()(right, left) && a.position < b.position;
    });
    std::vector<Entry> sorted;
    sorted.reserve(order.size());
    for (const Key &key : order)
        sorted.push_back(std::move(unshownArriving[key.position]));
    unshownArriving.clear();
    return sorted;
}

void NickList::showGathered()
{
    // Stopping the timer prevents a second flush with nothing to show.
    showTimer.stop();
    if (unshownArriving.empty() && unshownRegroups.empty())
        return;
    std::vector<Entry> arriving = sortedArriving();
    std::vector<std::pair<Entry, NickGroup>> regrouped = std::move(unshownRegroups);
    // A moved-from vector is valid but unspecified, so clearing it makes it certainly empty.
    unshownRegroups.clear();
    // Reached with arriving non-empty, because of the early return, so the inserted range below is
    // never empty.
    if (entries.empty() && regrouped.empty()) {
        // Into an empty list the members go as one insertion. Two nicks the server tells apart
        // may still sort as one; the list keeps the first.
        arriving.erase(std::unique(arriving.begin(), arriving.end(),
                                   [](const Entry &a, const Entry &b) { return !EntryLess()(a, b); }),
                       arriving.end());
        beginInsertRows(QModelIndex(), 0, int(arriving.size()) - 1);
        entries.assignSorted(std::move(arriving));
        endInsertRows();
        return;
    }
    // Else they land all over the list, and one reset tells a view less than an insertion per member.
    beginResetModel();
    // Each regrouped entry is erased under its old key and inserted under the new group; the
    // surrounding reset covers these moves.
    for (auto &[entry, group] : regrouped) {
        entries.erase(entry);
        entry.group = group;
        entries.insert(std::move(entry));
    }
    // The sorted batch is merged into the existing rows.
    entries.insertSorted(std::move(arriving));
    endResetModel();
}

void NickList::setCaseMapping(CaseMapping caseMapping)
{
    if (caseMapping == mapping)
        return;
    // Flushing first puts every member into entries, which the walks below cover.
    showGathered();
    QHash<QString, QString> ranksByNick;
    // Ranks are saved by shown nick, because identity keys change with the mapping.
    entries.forEach([&](const Entry &entry) {
        if (const QString ranks = ranksOf(entry.nick); !ranks.isEmpty())
            ranksByNick.insert(entry.nick, ranks);
    });
    mapping = caseMapping;
    placeByIdentity.clear();
    ranksByIdentity.clear();
    for (auto it = ranksByNick.cbegin(); it != ranksByNick.cend(); ++it)
        ranksByIdentity.insert(identity(it.key()), it.value());
    // Two nicks that differed only under the old mapping are one member now: the first stays.
    std::vector<Entry> repeated;
    // Walking in display order means the first entry of a now-equal pair keeps its place.
    entries.forEach([&](const Entry &entry) {
        const QString id = identity(entry.nick);
        if (placeByIdentity.contains(id))
            repeated.push_back(entry);
        else
            placeByIdentity.insert(id, Place{entry.group, entry.folded});
    });
    for (const Entry &entry : repeated) {
        // The row is read per removal, because each earlier removal shifts later rows.
        const int row = int(entries.rankOf(entry));
        beginRemoveRows(QModelIndex(), row, row);
        entries.erase(entry);
        endRemoveRows();
    }
}

bool NickList::remove(const QString &nick)
{
    // Flushing lets find see gathered members and keeps the row numbers right.
    showGathered();
    const Entry *entry = find(nick);
    if (!entry)
        return false;
    ranksByIdentity.remove(identity(nick));
    // A copy is passed because eraseEntry destroys the entry that the pointer refers to.
    eraseEntry(Entry(*entry), true);
    return true;
}

void NickList::setRanks(const QString &nick, const QString &ranks)
{
    // Unknown nicks are ignored; gathered members count as known.
    if (!contains(nick))
        return;
    if (ranks.isEmpty())
        ranksByIdentity.remove(identity(nick));
    else
        ranksByIdentity.insert(identity(nick), ranks);
}

bool NickList::setGroup(const QString &nick, NickGroup group)
{
    showGathered();
    const Entry *entry = find(nick);
    if (!entry)
        return false;
    if (entry->group == group)
        return true;
    // Copied before erase; the move appears to views as one removal and one insertion.
    const Entry old = *entry;
    eraseEntry(old, true);
    insertEntry(Entry{group, old.folded, old.nick}, true);
    return true;
}

bool NickList::rename(const QString &oldNick, const QString &newNick)
{
    showGathered();
    const Entry *entry = find(oldNick);
    if (!entry || newNick.isEmpty())
        return false;
    const Entry old = *entry;
    // Ranks are taken under the old identity before it disappears.
    const QString ranks = ranksByIdentity.take(identity(oldNick));
    eraseEntry(old, true);
    // A member already listed under the new nick is the same person seen twice; keep one entry.
    if (const Entry *clash = find(newNick))
        eraseEntry(Entry(*clash), true);
    insertEntry(Entry{old.group, fold(newNick), newNick}, true);
    // Empty ranks leave the new nick with none.
    setRanks(newNick, ranks);
    return true;
}

void NickList::clear()
{
    // Gathered members are dropped unshown, and the stopped timer will not flush stale data.
    showTimer.stop();
    unshownArriving.clear();
    unshownRegroups.clear();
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
    // Reads the hash, so gathered members not yet shown report their group too.
    return place == placeByIdentity.cend() ? NickGroup::Other : place->group;
}

int NickList::rowOf(const QString &nick) const
{
    const Entry *entry = find(nick);
    return entry ? int(entries.rankOf(*entry)) : -1;
}

QString NickList::nickAt(int row) const
{
    // Out-of-range rows give an empty nick instead of touching entries.
    if (row < 0 || row >= count())
        return {};
    return entries.at(std::size_t(row)).nick;
}

NickGroup NickList::groupAt(int row) const
{
    if (row < 0 || row >= count())
        return NickGroup::Other;
    return entries.at(std::size_t(row)).group;
}

int NickList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant NickList::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indices and indices with a parent, since the list is flat.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = entries.at(std::size_t(index.row()));
    switch (role) {
    // An operator "alice" shows as "@alice".
    case Qt::DisplayRole: return prefix(entry.group) + entry.nick;
    case GroupRole: return int(entry.group);
    case NickRole: return entry.nick;
    default: return {};
    }
}

} // namespace halyx
