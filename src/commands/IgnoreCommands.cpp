/*
 * Parses the arguments of the ignore and unignore commands into calls on an IgnoreList and returns
 * the text to show, or an empty string when the list reports the result itself. ignore takes a
 * nick and an optional whole number of minutes that is not negative, and uses
 * IgnoreList::defaultTime when no minutes are given. unignore matches the nick without regard to
 * case.
 */
#include "commands/IgnoreCommands.h"

#include "irc/IgnoreList.h"

#include <QStringList>

namespace halyx::IgnoreCommands {

QString ignore(IgnoreList *list, const QString &arguments)
{
    const QStringList words = arguments.split(u' ', Qt::SkipEmptyParts);
    const QString usage = QStringLiteral("-- Usage: /ignore nick [minutes]");
    if (!list || words.isEmpty() || words.size() > 2)
        return usage;
    int minutes = IgnoreList::defaultTime;
    if (words.size() == 2) {
        bool ok = false;
        // A second word must parse as a whole number. "5x" fails toInt, and "-1" fails the sign
        // check, so either one gives the usage line.
        minutes = words.at(1).toInt(&ok);
        if (!ok || minutes < 0)
            return usage;
    }
    const QString nick = words.at(0);
    if (!list->add(nick, QString(), minutes))
        return {}; // full or ignored already: the list said so on the status list
    // The reported time is read back from the last row instead of from minutes, so the text shows
    // what the list stored for that row.
    const int row = list->count() - 1;
    const int left = list->minutesLeftAt(row);
    return left == IgnoreList::permanent ? QStringLiteral("-- Ignoring %1 Permanently.").arg(nick)
                                         : QStringLiteral("-- Ignoring %1 for %2.").arg(nick, IgnoreList::timeLeftText(left));
}

QString unignore(IgnoreList *list, const QString &arguments)
{
    const QString nick = arguments.trimmed();
    if (!list || nick.isEmpty() || nick.contains(u' '))
        return QStringLiteral("-- Usage: /unignore nick");
    // Only the first case-insensitive match is removed. The function returns right after, so no
    // row index shifts while the loop is still walking.
    for (int row = 0; row < list->count(); ++row) {
        if (list->nicknameAt(row).compare(nick, Qt::CaseInsensitive) == 0) {
            list->remove(row); // says so on the status list
            return {};
        }
    }
    return QStringLiteral("-- %1 is not on the Ignore List.").arg(nick);
}

} // namespace halyx::IgnoreCommands
