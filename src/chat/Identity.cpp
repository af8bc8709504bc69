/*
 * Keeps the user's nickname list and the nickname in use, and sends changes to the server through
 * the core services. A failed sendLine counts as being disconnected, and then changes take effect
 * at once. Every list edit emits nicknamesChanged. setNicknames and deleteNicknames then choose a
 * nickname from the new list. addNickname relies on the list already being sorted by the same
 * comparator.
 */
#include "chat/Identity.h"

#include "base/CoreServices.h"
#include "base/OutgoingLines.h"
#include "base/Settings.h"
#include "chat/FormatCodes.h"

#include <algorithm>

namespace halyx {

namespace {

// Used for both sorting and upper_bound, so an insertion point agrees with the existing order.
bool lessIgnoringCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

void Identity::setNicknames(const QStringList &nicknames, const QString &preferred)
{
    nicknameList = nicknames;
    // This keeps the list from ever being empty, so at(0) below always succeeds.
    if (nicknameList.isEmpty())
        nicknameList << Settings::defaultNickname();
    // A stable sort keeps entries that match ignoring case, such as "Bob" and "bob", in the order
    // they were given.
    std::stable_sort(nicknameList.begin(), nicknameList.end(), lessIgnoringCase);
    Q_EMIT nicknamesChanged();
    // When preferred is absent, rowOf gives -1 and the first entry is used.
    const int row = rowOf(preferred);
    changeNickname(nicknameList.at(row < 0 ? 0 : row));
}

void Identity::requestNickname(const QString &nick)
{
    // Case-sensitive, so "Bob" while using "bob" still goes to the server.
    if (nick == current)
        return;
    // While connected the server has to agree first; otherwise the nickname is put to use at once.
    if (!core.sendLine(OutgoingLines::nick(nick))) {
        changeNickname(nick);
        return;
    }
    core.statusOutput(QStringLiteral("Trying to your change Nickname to ") + nick + QStringLiteral("."));
}

void Identity::switchAway(bool away, const QString &message)
{
    // Nothing is said while disconnected: no line went out.
    if (away) {
        // The away message goes out with the user's format characters turned into IRC codes.
        if (core.sendLine(OutgoingLines::away(FormatCodes::toWire(message))))
            core.statusOutput(QStringLiteral("You are now AWAY"));
    } else if (core.sendLine(OutgoingLines::back())) {
        core.statusOutput(QStringLiteral("You are no longer AWAY"));
    }
}

void Identity::changeNickname(const QString &nick)
{
    if (nick == current)
        return;
    current = nick;
    Q_EMIT currentNicknameChanged(current);
}

int Identity::addNickname(const QString &nick)
{
    const QString trimmed = nick.trimmed();
    if (trimmed.isEmpty())
        return -1;
    // upper_bound places the new entry after any equal ones: adding "bob" to ["Al", "Bob", "Cy"]
    // gives row 2.
    const auto place = std::upper_bound(nicknameList.begin(), nicknameList.end(), trimmed, lessIgnoringCase);
    const int row = int(place - nicknameList.begin());
    nicknameList.insert(row, trimmed);
    Q_EMIT nicknamesChanged();
    return row;
}

void Identity::deleteNicknames(QList<int> rows)
{
    // Sorting and deduplicating lets the selection arrive in any order, with repeats.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // The first selected entry goes first, again and again, until one entry is left.
    int removed = 0;
    for (int row : std::as_const(rows)) {
        // Deleting all three rows of a three-entry list removes two and keeps the last.
        if (nicknameList.size() <= 1)
            break;
        // Each removal shifts later rows up by one: rows {1, 3} on five entries remove row 1, then
        // row 2 (originally row 3).
        const int at = row - removed;
        if (at < 0 || at >= nicknameList.size())
            continue;
        nicknameList.removeAt(at);
        ++removed;
    }
    if (removed == 0)
        return;
    Q_EMIT nicknamesChanged();
    // If the current nickname was deleted, rowOf gives -1 and the first remaining entry is
    // requested.
    const int row = rowOf(current);
    requestNickname(nicknameList.at(row < 0 ? 0 : row));
}

QString Identity::nicknameAfter(const QStringList &nicknames, const QString &nick)
{
    if (nicknames.isEmpty())
        return QString();
    // ["a", "b", "c"] after "c" gives "a"; after "x" (not listed) it also gives "a".
    for (qsizetype i = 0; i < nicknames.size(); ++i)
        if (nicknames.at(i).compare(nick, Qt::CaseInsensitive) == 0)
            return nicknames.at((i + 1) % nicknames.size());
    return nicknames.constFirst();
}

int Identity::rowOf(const QString &nick) const
{
    // Linear scan ignoring case; the first match wins.
    for (int row = 0; row < nicknameList.size(); ++row)
        if (nicknameList.at(row).compare(nick, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

} // namespace halyx
