#pragma once

#include <QString>
#include <QStringList>

namespace halyx {

// The folder every relative path is taken from. Chosen once at start: the folder named by
// "--folder DIR", else the executable's folder when it holds halyx.ini (a portable install),
// else the per-user data folder. The path always ends in "/".
class ProgramFolder
{
public:
    static QString settingsFileName() { return QStringLiteral("halyx.ini"); }

    // The sub-folders of the layout, each ending in "/".
    static QStringList layout();

    // Picks the folder from the command-line arguments, the executable's folder and the user's
    // data folder, in that order of preference.
    static ProgramFolder resolve(const QStringList &arguments, const QString &executableFolder,
                                 const QString &userDataFolder);

    explicit ProgramFolder(const QString &path = QString());

    QString path() const { return folder; }
    QString filePath(const QString &relative) const { return folder + relative; }
    QString settingsFile() const { return filePath(settingsFileName()); }

    // Creates the folder and every missing sub-folder of the layout; false when any could not be made.
    bool createLayout() const;
    // Removes the temporary files that saves interrupted by a kill left in the folder and its
    // layout; returns how many there were.
    int removeSaveLeftovers() const;

private:
    QString folder;
};

} // namespace halyx
