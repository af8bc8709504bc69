/*
 * Builds, reads and edits favourite-channel entries held as rows of a string list model. entryFor
 * and joinTarget trim typed input and pass the name through withHash. add goes through entryFor
 * and then append, and channelOf reads a channel back out of any entry. channelsOf and
 * removeEntries take row lists in any order and ignore rows that are out of range.
 */
#include "tools/Favourites.h"

#include <algorithm>

namespace halyx {

namespace {

// Adds "#" only when it is missing, so "chat" becomes "#chat" and "#chat" stays as it is.
QString withHash(const QString &name)
{
    return name.startsWith(u'#') ? name : u'#' + name;
}

} // namespace

QString Favourites::entryFor(const QString &name, const QString &description)
{
    const QString channel = name.trimmed();
    if (channel.isEmpty())
        return QString();
    const QString text = description.trimmed();
    return text.isEmpty() ? withHash(channel) : withHash(channel) + separator() + text;
}

QString Favourites::channelOf(const QString &entry)
{
    // The first blank ends the channel, and an entry with no blank is all channel; "#a  -  talk"
    // gives "#a".
    const qsizetype blank = entry.indexOf(u' ');
    return blank < 0 ? entry : entry.left(blank);
}

Favourites::JoinTarget Favourites::joinTarget(const QString &name, const QString &key)
{
    const QString channel = name.trimmed();
    if (channel.isEmpty())
        return {};
    return {withHash(channel), key.trimmed()};
}

bool Favourites::add(const QString &name, const QString &description)
{
    const QString entry = entryFor(name, description);
    if (entry.isEmpty())
        return false;
    append(entry);
    return true;
}

void Favourites::append(const QString &entry)
{
    const int row = rowCount();
    // The empty row has to exist before setData can fill it.
    insertRows(row, 1);
    setData(index(row), entry);
}

QStringList Favourites::channelsOf(QList<int> rows) const
{
    // Sorting makes the result follow list order whatever order the selection gave; duplicate rows
    // are kept.
    std::sort(rows.begin(), rows.end());
    QStringList channels;
    for (const int row : std::as_const(rows))
        if (row >= 0 && row < rowCount())
            channels << channelOf(index(row).data().toString());
    return channels;
}

void Favourites::removeEntries(QList<int> rows)
{
    // Removing from the highest row down keeps the rows still to go in place: with rows {1, 3},
    // removing 1 first would move row 3 to 2. Dropping duplicates stops a repeated row from
    // deleting its neighbour.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : std::as_const(rows))
        if (row >= 0 && row < rowCount())
            removeRows(row, 1);
}

} // namespace halyx
