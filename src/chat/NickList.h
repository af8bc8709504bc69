#pragma once

#include "base/CaseMapping.h"
#include "chat/OrderedRows.h"

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <array>
#include <vector>

namespace halyx {

// A member's standing in a channel; the letter is the first character of the member's entry, so
// sorting entries puts operators first, voiced users next and everyone else last.
enum class NickGroup : char { Operator = 'a', Voiced = 'b', Other = 'c' };

// The members of one channel, kept in display order: by group, then by nick without regard to
// case. Every nick occurs once, nicks being the same as the server's CASEMAPPING says. Joins, parts,
// nick and mode changes stay cheap whatever the size of the channel: entries live in sorted runs
// that know their rows (OrderedRows), so a member's row is found without scanning, and a NAMES
// reply is sorted once and shown in one step.
class NickList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { GroupRole = Qt::UserRole + 1, NickRole };

    explicit NickList(QObject *parent = nullptr);

    // "@" for operators, "+" for voiced users, nothing for the rest.
    static QString prefix(NickGroup group);

    // Adds a member; a nick already present only takes the new group.
    void add(NickGroup group, const QString &nick);
    // How the server compares nicks; the members are sorted and found by it.
    CaseMapping caseMapping() const { return mapping; }
    void setCaseMapping(CaseMapping caseMapping);

    // Adds many members at once (a NAMES reply), telling views once, whatever the number: one
    // insertion when the list was empty, else one reset.
    void addMany(const QList<QPair<NickGroup, QString>> &members);
    // A member as a NAMES reply lists it: its group and every rank it holds.
    struct RankedMember
    {
        NickGroup group = NickGroup::Other;
        QString nick;
        QString ranks;
    };
    // One line of a NAMES reply: addMany that also sets each member's ranks (as setRanks does).
    // The members are known at once (contains, groupOf, ranksOf) but join the rows views show
    // when the reply ends (namesEnded), when anything else changes the list, or about 33 ms
    // after the first of them, whichever comes first: a reply of thousands is sorted once and
    // shown in one step instead of one per line.
    void addManyRanked(const std::vector<RankedMember> &members);
    // The NAMES reply is complete (366): its members are shown now.
    void namesEnded();
    bool remove(const QString &nick);
    bool setGroup(const QString &nick, NickGroup group);
    bool rename(const QString &oldNick, const QString &newNick);
    void clear();

    bool contains(const QString &nick) const;
    // The member's group; Other when absent.
    NickGroup groupOf(const QString &nick) const;
    // Row of the member, -1 when absent.
    int rowOf(const QString &nick) const;
    QString nickAt(int row) const;
    NickGroup groupAt(int row) const;
    int count() const { return int(entries.size()); }
    // The member mode letters the server gave a member, highest first (empty for none). The
    // group shown is the highest of them; losing one rank leaves the others.
    QString ranksOf(const QString &nick) const { return ranksByIdentity.value(identity(nick)); }
    void setRanks(const QString &nick, const QString &ranks);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // One row (public only so that Qt may move it as plain memory, see the end of this file).
    struct Entry
    {
        Entry() = default;
        Entry(NickGroup memberGroup, QString foldedNick, QString shownNick)
            : group(memberGroup)
            , folded(std::move(foldedNick))
            , nick(std::move(shownNick))
            , head(headOf(folded))
        {
        }
        // The first 16 code units of folded, a byte each, so most comparisons are two integer
        // ones. The key only ever agrees with the order of folded (a unit of 0xFF or above stops
        // it): equal heads leave the order to folded itself.
        static std::array<quint64, 2> headOf(const QString &folded)
        {
            std::array<quint64, 2> key{0, 0};
            const qsizetype length = std::min<qsizetype>(folded.size(), 16);
            const QChar *units = folded.constData();
            for (qsizetype i = 0; i < length; ++i) {
                const char16_t unit = units[i].unicode();
                key[std::size_t(i / 8)] |= quint64(std::min<char16_t>(unit, 0xFF)) << (56 - 8 * (i % 8));
                if (unit >= 0xFF)
                    break;
            }
            return key;
        }

        NickGroup group = NickGroup::Other;
        QString folded; // the nick compared without case
        QString nick;
        std::array<quint64, 2> head{0, 0};
    };

private:
    struct EntryLess
    {
        // The order of QString's operator< (UTF-16 code units, then length), compared inline:
        // a NAMES reply of thousands makes this the list's hottest call.
        bool operator()(const Entry &a, const Entry &b) const
        {
            if (a.group != b.group)
                return a.group < b.group;
            if (a.head != b.head)
                return a.head < b.head;
            const QChar *left = a.folded.constData();
            const QChar *right = b.folded.constData();
            const qsizetype shared = std::min(a.folded.size(), b.folded.size());
            for (qsizetype i = 0; i < shared; ++i)
                if (left[i] != right[i])
                    return left[i] < right[i];
            return a.folded.size() < b.folded.size();
        }
    };
    using Rows = OrderedRows<Entry, EntryLess>;

    // Where a member stands in the list.
    struct Place
    {
        NickGroup group;
        QString folded;
        qsizetype arriving = -1; // its place among unshownArriving while it waits there
    };

    // The sort key: Unicode case folding, so the order does not change with the server.
    static QString fold(const QString &nick) { return nick.toCaseFolded(); }
    // The key that tells members apart: folding as the server does.
    QString identity(const QString &nick) const { return CaseFolding::fold(nick, mapping); }
    // Both keys at once; a plain ASCII nick takes one pass and shares one string for both when
    // they come out the same.
    struct Keys
    {
        QString folded;
        QString identity;
    };
    Keys keysOf(const QString &nick) const;
    // withRanks: each member's ranks replace those it had (a NAMES reply); else ranks stay.
    void addBatch(const std::vector<RankedMember> &members, bool withRanks);
    // Takes members into the hashes at once and gathers the rows they need for showGathered.
    void gather(const std::vector<RankedMember> &members, bool withRanks);
    // A member known before (at place) takes group: where it waits when it is gathered, else
    // noted for showGathered to move.
    void regroup(const Place &place, NickGroup group);
    // The gathered members in display order (taken out of unshownArriving).
    std::vector<Entry> sortedArriving();
    // Gathered members join the rows in one step: one insertion into an empty list, else one reset.
    void showGathered();
    void insertEntry(const Entry &entry, bool notify);
    void eraseEntry(const Entry &entry, bool notify);
    const Entry *find(const QString &nick) const;

    Rows entries;
    QHash<QString, Place> placeByIdentity;
    QHash<QString, QString> ranksByIdentity;
    CaseMapping mapping = CaseMapping::Rfc1459;
    // Members gathered and not yet in entries, and listed members whose group changes.
    std::vector<Entry> unshownArriving;
    std::vector<std::pair<Entry, NickGroup>> unshownRegroups;
    QTimer showTimer;
};

} // namespace halyx

// Entries move as plain memory inside the list's runs.
Q_DECLARE_TYPEINFO(halyx::NickList::Entry, Q_RELOCATABLE_TYPE);
