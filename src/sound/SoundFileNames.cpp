/*
 * Checks names that come from other users or typed commands, resolves them inside one folder, and
 * sorts files by suffix for the players and for file offers. findInFolder applies isPlainName
 * itself, so callers need not check first.
 */
#include "sound/SoundFileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace halyx::SoundFileNames {

bool isPlainName(const QString &name)
{
    // "." and ".." would name the folder itself or its parent.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // Both separator kinds are refused on every system, so no name can reach outside the
        // folder.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString findInFolder(const QString &folder, const QString &name)
{
    if (!isPlainName(name) || folder.isEmpty())
        return {};
    const QDir dir(folder);
    const QFileInfo exact(dir.filePath(name));
    if (exact.isFile())
        return exact.filePath();
    // Names travel between systems that ignore case in file names: "Tada.WAV" finds tada.wav.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &file : files)
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(file);
    return {};
}

bool isSoundFile(const QString &path)
{
    static const QStringList suffixes{
        QStringLiteral("wav"), QStringLiteral("mid"),  QStringLiteral("midi"), QStringLiteral("rmi"),
        QStringLiteral("kar"), QStringLiteral("mp3"),  QStringLiteral("ogg"),  QStringLiteral("oga"),
        QStringLiteral("opus"), QStringLiteral("flac"), QStringLiteral("m4a"), QStringLiteral("aac"),
        QStringLiteral("wma"), QStringLiteral("aif"),  QStringLiteral("aiff"), QStringLiteral("au")};
    // The suffix follows the last dot, so "song.mid.txt" is refused, and a name without a dot is
    // refused too.
    return suffixes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

bool isWave(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) == 0;
}

} // namespace halyx::SoundFileNames
