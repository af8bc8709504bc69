#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace halyx::TimeText {

// "<date> at <time>" in the desktop's short date format and the given time format, as log
// headers and footers show the moment they were written.
inline QString dateAndTime(QLocale::FormatType timeFormat, const QDateTime &when = QDateTime::currentDateTime())
{
    const QLocale locale = QLocale::system();
    return locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(" at ") + locale.toString(when.time(), timeFormat);
}

} // namespace halyx::TimeText
