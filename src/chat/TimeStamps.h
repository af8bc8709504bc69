#pragma once

#include <QDateTime>
#include <QString>

namespace halyx::TimeStamps {

// A line as shown and logged while time stamps are on: the time of when (in the desktop's short
// time format, local time) and a blank before it.
QString stamped(const QString &line, const QDateTime &when);

} // namespace halyx::TimeStamps
