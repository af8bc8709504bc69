/*
 * Picks the program's base folder and turns it into an absolute, cleaned path ending in "/". It
 * also creates that folder and each sub-folder of the layout, and clears leftover temporary save
 * files from them. resolve() checks the arguments first, so either "--folder" form wins over the
 * portable-install test.
 */
#include "base/ProgramFolder.h"

#include "base/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

namespace halyx {

namespace {

QString withTrailingSlash(const QString &path)
{
    // An empty path becomes the relative "./" rather than an absolute path.
    if (path.isEmpty())
        return QStringLiteral("./");
    // cleanPath folds "." and ".." and drops a trailing slash, which is added back below; for
    // example "data/../x/" becomes the absolute ".../x/".
    QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!absolute.endsWith(QLatin1Char('/')))
        absolute += QLatin1Char('/');
    return absolute;
}

} // namespace

QStringList ProgramFolder::layout()
{
    // "Logs/" holds the raw protocol log, "logs/" the chat logs; on a case-sensitive file system
    // they are two folders.
    return {QStringLiteral("posters/"),        QStringLiteral("themes/"),
            QStringLiteral("scripts/"),        QStringLiteral("scripts/objects/"),
            QStringLiteral("Menu Mods/"),      QStringLiteral("Received Files/"),
            QStringLiteral("fileserver/"),     QStringLiteral("Logs/"),
            QStringLiteral("logs/"),           QStringLiteral("Help/")};
}

ProgramFolder ProgramFolder::resolve(const QStringList &arguments, const QString &executableFolder,
                                     const QString &userDataFolder)
{
    // Index 0 is skipped because it is the program itself. A trailing "--folder" with no value
    // after it is ignored, and the search goes on.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--folder") && i + 1 < arguments.size())
            return ProgramFolder(arguments.at(i + 1));
        // "--folder=" with nothing after it yields an empty path, which the constructor turns into
        // "./".
        if (argument.startsWith(QLatin1String("--folder=")))
            return ProgramFolder(argument.mid(int(qstrlen("--folder="))));
    }
    if (!executableFolder.isEmpty() && QFileInfo::exists(withTrailingSlash(executableFolder) + settingsFileName()))
        return ProgramFolder(executableFolder);
    return ProgramFolder(userDataFolder);
}

ProgramFolder::ProgramFolder(const QString &path)
    : folder(withTrailingSlash(path))
{
}

bool ProgramFolder::createLayout() const
{
    // mkpath is called before "&& complete", so each sub-folder is still attempted after an
    // earlier failure; any single failure makes the result false.
    bool complete = QDir().mkpath(folder);
    for (const QString &sub : layout())
        complete = QDir().mkpath(folder + sub) && complete;
    return complete;
}

int ProgramFolder::removeSaveLeftovers() const
{
    // The count covers the folder itself plus each layout sub-folder.
    int removed = removeAtomicSaveLeftovers(folder);
    for (const QString &sub : layout())
        removed += removeAtomicSaveLeftovers(folder + sub);
    return removed;
}

} // namespace halyx
