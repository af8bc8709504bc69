/*
 * Keeps the table of which theme serves which chat as plain comma-joined text rows and answers
 * lookups and edits on them. Each row starts with a theme name, and each use after it is a
 * two-letter marker followed by either a chat name or the "!unused!" default token. usesShown,
 * addUse and deleteUse find a theme's row through rowOf, which compares names without case. choose
 * instead scans every row for a substring. Edits change the rows in place, so rows() returns text
 * in the same form the table was given.
 */
#include "themes/UsesTable.h"

#include "themes/Theme.h"

namespace halyx {

namespace {

// The theme name is the text before the first comma, or the whole row when there is none:
// "dark,CH#a" and "dark" both give "dark".
QString themeNameOf(const QString &row)
{
    const int comma = row.indexOf(QLatin1Char(','));
    return comma < 0 ? row : row.left(comma);
}

} // namespace

// Only the three ChatKind values have markers; the empty string after the switch covers any value
// outside them.
QString UsesTable::marker(ChatKind kind)
{
    switch (kind) {
    case ChatKind::Channel: return QStringLiteral("CH");
    case ChatKind::PrivateChat: return QStringLiteral("PC");
    case ChatKind::DccChat: return QStringLiteral("DC");
    }
    return QString();
}

// Only the named-chat kinds take a channel or nickname; the three defaults store "!unused!" in its
// place.
bool UsesTable::needsArgument(UseKind kind)
{
    return kind == UseKind::Channel || kind == UseKind::PrivateChat || kind == UseKind::DccChat;
}

int UsesTable::rowOf(const QString &themeName) const
{
    // The name is lowered once and each row's name is lowered to match it; the first matching row
    // wins, so a later row with the same theme name is never reached.
    const QString name = themeName.toLower();
    for (int n = 0; n < tableRows.size(); ++n)
        if (themeNameOf(tableRows.at(n)).toLower() == name)
            return n;
    return -1;
}

QStringList UsesTable::usesShown(const QString &themeName) const
{
    const int row = rowOf(themeName);
    if (row < 0)
        return {};
    // After split the theme name comes first and is dropped. For example, "dark,CH#a,PCbob" gives
    // "Channel #a" and "Private: bob". Entries with no known marker, including the empty ones a
    // doubled comma leaves, are skipped.
    QStringList uses = tableRows.at(row).split(QLatin1Char(','));
    uses.removeFirst();
    QStringList shown;
    for (const QString &use : uses) {
        // The marker is compared in upper case and "!unused!" without case, so rows written in any
        // case list the same way.
        const QString marker = use.left(2).toUpper();
        const QString rest = use.mid(2);
        const bool isDefault = rest.compare(QLatin1String("!unused!"), Qt::CaseInsensitive) == 0;
        if (marker == QLatin1String("CH"))
            shown << (isDefault ? QStringLiteral("Channel Default") : QStringLiteral("Channel ") + rest);
        else if (marker == QLatin1String("PC"))
            shown << (isDefault ? QStringLiteral("Private Default") : QStringLiteral("Private: ") + rest);
        else if (marker == QLatin1String("DC"))
            shown << (isDefault ? QStringLiteral("DCC Default") : QStringLiteral("DCC: ") + rest);
    }
    return shown;
}

bool UsesTable::addUse(const QString &themeName, UseKind kind, const QString &argument)
{
    // The argument is trimmed before the check and before it joins the use, so "  #a " is stored
    // as ",CH#a".
    const QString target = argument.trimmed();
    if (needsArgument(kind) && target.isEmpty())
        return false;
    // Each use carries its leading comma, so it can be appended straight onto a row and searched
    // for together with its separator.
    QString use;
    switch (kind) {
    case UseKind::ChannelDefault: use = QStringLiteral(",CH!unused!"); break;
    case UseKind::PrivateDefault: use = QStringLiteral(",PC!unused!"); break;
    case UseKind::DccDefault: use = QStringLiteral(",DC!unused!"); break;
    case UseKind::Channel: use = QStringLiteral(",CH") + target; break;
    case UseKind::PrivateChat: use = QStringLiteral(",PC") + target; break;
    case UseKind::DccChat: use = QStringLiteral(",DC") + target; break;
    }
    // A use stands in one row only. It is taken out as a whole entry (followed by the next comma
    // or the row's end), so giving "#ab" a theme leaves the use "#abc" where it is.
    for (QString &row : tableRows) {
        int at = 0;
        bool removed = false;
        while ((at = row.indexOf(use, at, Qt::CaseInsensitive)) >= 0) {
            const int end = at + int(use.size());
            // In "t,CH#abc,CH#ab", the search for ",CH#ab" first hits inside ",CH#abc", where the
            // next character is "c". The search moves past it and then removes the later, whole
            // entry.
            if (end == row.size() || row.at(end) == QLatin1Char(',')) {
                row.remove(at, use.size());
                removed = true;
                break;
            }
            at = end;
        }
        if (removed)
            break;
    }
    // The row is looked up after the removal, so giving a theme a use it already holds moves that
    // use to the end of its own row instead of doubling it. A theme with no row gets a new one
    // under its lower-cased name, which is the form rowOf compares against.
    const int row = rowOf(themeName);
    if (row >= 0)
        tableRows[row] += use;
    else
        tableRows << themeName.toLower() + use;
    return true;
}

bool UsesTable::deleteUse(const QString &themeName, const QString &shown)
{
    // The label is turned back into a stored use by its prefix; the mid() offsets are the prefix
    // lengths (8, 9, 5). "Channel Default" needs its own exclusion because it also starts with
    // "Channel ", while the other two default labels match no prefix.
    QString use;
    if (shown.startsWith(QLatin1String("Channel ")) && shown != QLatin1String("Channel Default"))
        use = QStringLiteral(",CH") + shown.mid(8);
    else if (shown.startsWith(QLatin1String("Private: ")))
        use = QStringLiteral(",PC") + shown.mid(9);
    else if (shown.startsWith(QLatin1String("DCC: ")))
        use = QStringLiteral(",DC") + shown.mid(5);
    else
        return false;
    const int row = rowOf(themeName);
    if (row < 0)
        return false;
    QString &text = tableRows[row];
    // Only this theme's row is searched, whole entry by whole entry after the name. Each entry
    // gets its comma back before the case-blind comparison, so deleting "#ab" cannot remove
    // "#abc".
    QStringList parts = text.split(QLatin1Char(','));
    for (int n = 1; n < parts.size(); ++n) {
        if ((QLatin1Char(',') + parts.at(n)).compare(use, Qt::CaseInsensitive) == 0) {
            parts.removeAt(n);
            text = parts.join(QLatin1Char(','));
            return true;
        }
    }
    return false;
}

QString UsesTable::choose(ChatKind kind, const QString &target) const
{
    if (tableRows.isEmpty())
        return Theme::newThemeName();
    // Key and row are compared in lower case; channel "#Ab" gives the key ",ch#ab". The first row
    // containing the key returns at once. Default rows are only remembered, and a later one
    // overwrites an earlier one. The name returned is always lower-cased.
    const QString prefix = QLatin1Char(',') + marker(kind).toLower();
    const QString key = prefix + target.toLower();
    const QString defaultKey = prefix + QStringLiteral("!unused!");
    const QString *defaultRow = nullptr;
    for (const QString &row : tableRows) {
        const QString lower = row.toLower();
        if (lower.contains(key))
            return themeNameOf(lower);
        if (lower.contains(defaultKey))
            defaultRow = &row;
    }
    return themeNameOf((defaultRow ? *defaultRow : tableRows.first()).toLower());
}

} // namespace halyx
