#pragma once

#include "base/CaseMapping.h"

#include <QAbstractListModel>
#include <QHash>
#include <QString>

#include <algorithm>
#include <vector>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

namespace halyx {

// A member's standing in a channel; the letter is the first character of the member's entry, so
// sorting entries puts operators first, voiced users next and everyone else last.
enum class NickGroup : char { Operator = 'a', Voiced = 'b', Other = 'c' };

// The members of one channel, kept in display order: by group, then by nick without regard to
// case. Every nick occurs once, nicks being the same as the server's CASEMAPPING says. Joins, parts, nick and mode changes cost O(log n), whatever the
// size of the channel: entries live in an order-statistics tree, so a member's row is found
// without scanning.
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
    // addMany that also sets each member's ranks (as setRanks does), in the same single pass.
    void addManyRanked(const std::vector<RankedMember> &members);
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

private:
    struct Entry
    {
        NickGroup group;
        QString folded; // the nick compared without case
        QString nick;
    };
    struct EntryLess
    {
        // The order of QString's operator< (UTF-16 code units, then length), compared inline:
        // a NAMES reply of thousands makes this the tree's hottest call.
        bool operator()(const Entry &a, const Entry &b) const
        {
            if (a.group != b.group)
                return a.group < b.group;
            const QChar *left = a.folded.constData();
            const QChar *right = b.folded.constData();
            const qsizetype shared = std::min(a.folded.size(), b.folded.size());
            for (qsizetype i = 0; i < shared; ++i)
                if (left[i] != right[i])
                    return left[i] < right[i];
            return a.folded.size() < b.folded.size();
        }
    };
    using Tree = __gnu_pbds::tree<Entry, __gnu_pbds::null_type, EntryLess, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;

    // Where a member stands in the tree.
    struct Place
    {
        NickGroup group;
        QString folded;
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
    void insertEntry(const Entry &entry, bool notify);
    void eraseEntry(const Entry &entry, bool notify);
    const Entry *find(const QString &nick) const;

    Tree entries;
    QHash<QString, Place> placeByIdentity;
    QHash<QString, QString> ranksByIdentity;
    CaseMapping mapping = CaseMapping::Rfc1459;
};

} // namespace halyx
