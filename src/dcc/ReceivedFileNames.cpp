/*
 * Makes a peer's offered file name fit for saving. safeName reduces it to one clean path part,
 * freshPath finds a free path for it in the download folder by numbering, and isInside compares a
 * finished path with that folder. freshPath splits the name at its first dot, so it expects a
 * single part such as safeName returns.
 */
#include "dcc/ReceivedFileNames.h"

#include <QDir>
#include <QFileInfo>

namespace halyx::ReceivedFileNames {

QString safeName(const QString &offered)
{
    QString name = offered;
    // Both separators count: a name from another system may use either.
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (cut >= 0)
        name = name.mid(cut + 1);
    QString clean;
    clean.reserve(name.size());
    // Drops C0 controls, DEL, every other Unicode control character and the colon; everything
    // else, spaces included, is kept.
    for (QChar c : name)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && c.category() != QChar::Other_Control && c != u':')
            clean += c;
    // Example: "../x/. .cfg" is cut to ". .cfg", then the leading dot and blank go, leaving "cfg".
    qsizetype start = 0;
    while (start < clean.size() && (clean.at(start) == u'.' || clean.at(start) == u' '))
        ++start;
    return clean.mid(start).trimmed();
}

QString freshPath(const QString &folder, const QString &name, const std::function<bool(const QString &)> &taken)
{
    const auto isFree = [&taken](const QString &path) {
        return !QFileInfo::exists(path) && !(taken && taken(path));
    };
    const QString first = folder + name;
    if (isFree(first))
        return first;
    // "archive.tar.gz" becomes "archive (1).tar.gz": the number goes before the first dot.
    const qsizetype dot = name.indexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    // There is no upper bound: the number climbs until a free path turns up, so with "a.txt" and
    // "a (1).txt" taken the result is "a (2).txt".
    for (int n = 1;; ++n) {
        const QString path = folder + base + QStringLiteral(" (") + QString::number(n) + u')' + extension;
        if (isFree(path))
            return path;
    }
}

bool isInside(const QString &path, const QString &folder)
{
    const QString cleanFolder = QDir::cleanPath(QDir(folder).absolutePath()) + u'/';
    const QString cleanPath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The added slash keeps "/dl" from matching "/dl2/x"; the size test rejects the folder itself.
    return cleanPath.startsWith(cleanFolder) && cleanPath.size() > cleanFolder.size();
}

} // namespace halyx::ReceivedFileNames
