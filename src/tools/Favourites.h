#pragma once

#include <QStringListModel>

namespace halyx {

// The favourite channels: an ordered list of entries, each a channel name alone or a channel
// name, "  -  " and a description (or a channel name as a channel list showed it). The channel
// an entry stands for is its text up to the first blank. Kept in halyx.ini as CHANNELS/topfav
// and "fav"n; the list is taken at start-up and handed back at shutdown.
class Favourites : public QStringListModel
{
    Q_OBJECT
public:
    static QString separator() { return QStringLiteral("  -  "); }

    using QStringListModel::QStringListModel;

    // The entry "Add to Favorites" makes from the typed name and description: both trimmed, a
    // "#" put in front of the name when missing; empty when the name is empty.
    static QString entryFor(const QString &name, const QString &description);
    // The channel an entry stands for.
    static QString channelOf(const QString &entry);
    // What "Join" hands to the join: the trimmed name with "#" in front when missing, and the
    // trimmed key; an empty channel when the name is empty.
    struct JoinTarget
    {
        QString channel;
        QString key;
    };
    static JoinTarget joinTarget(const QString &name, const QString &key);

    // Appends an entry made by entryFor; false when the name was empty.
    bool add(const QString &name, const QString &description);
    // Appends an entry as it is (a channel from the channel list).
    void append(const QString &entry);
    // The channels of the given rows, in list order.
    QStringList channelsOf(QList<int> rows) const;
    // Deletes the given rows.
    void removeEntries(QList<int> rows);
};

} // namespace halyx
