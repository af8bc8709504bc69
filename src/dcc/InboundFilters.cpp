/*
 * Chooses a save folder by a file name's extension, scanning the filter lines in order and
 * stopping at the first line whose pattern matches.
 */
#include "dcc/InboundFilters.h"

#include <QFileInfo>

namespace halyx::InboundFilters {

QString folderFor(const QStringList &lines, const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Only the last dot counts, so "song.tar.gz" has ".gz". A name without a dot has an empty
    // extension, which the line "* /dir" matches.
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    for (const QString &written : lines) {
        const QString line = written.trimmed();
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        if (blank < 0)
            continue;
        // "*.wav" names the extension ".wav": the pattern's first character is the wildcard.
        const QString pattern = line.mid(1, blank - 1).trimmed();
        if (pattern.compare(extension, Qt::CaseInsensitive) != 0)
            continue;
        const QString folder = line.mid(blank + 1).trimmed();
        return QFileInfo(folder).isDir() ? folder : QString();
    }
    return QString();
}

} // namespace halyx::InboundFilters
