/*
 * Prefixes a line with its local time in the system locale's short format.
 */
#include "chat/TimeStamps.h"

#include <QLocale>

namespace halyx::TimeStamps {

QString stamped(const QString &line, const QDateTime &when)
{
    return QLocale::system().toString(when.toLocalTime().time(), QLocale::ShortFormat) + QLatin1Char(' ') + line;
}

} // namespace halyx::TimeStamps
