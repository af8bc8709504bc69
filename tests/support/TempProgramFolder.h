#pragma once

#include "base/ProgramFolder.h"

#include <QByteArray>
#include <QTemporaryDir>

namespace halyx::test {

// A fresh program folder in a temporary directory, removed when the fixture goes.
class TempProgramFolder
{
public:
    TempProgramFolder();

    bool isValid() const { return directory.isValid(); }
    ProgramFolder folder() const { return ProgramFolder(directory.path()); }
    QString path() const { return folder().path(); }
    QString settingsFile() const { return folder().settingsFile(); }

    // Writes a file relative to the folder, creating its sub-folders.
    void writeFile(const QString &relative, const QByteArray &contents) const;
    QByteArray readFile(const QString &relative) const;
    void writeSettings(const QByteArray &contents) const { writeFile(ProgramFolder::settingsFileName(), contents); }
    QByteArray readSettings() const { return readFile(ProgramFolder::settingsFileName()); }

private:
    QTemporaryDir directory;
};

} // namespace halyx::test
