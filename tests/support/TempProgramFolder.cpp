/*
 * Writes and reads files by paths relative to the program folder inside the temporary directory.
 */
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace halyx::test {

TempProgramFolder::TempProgramFolder() = default;

void TempProgramFolder::writeFile(const QString &relative, const QByteArray &contents) const
{
    // relative is appended to path() with no separator added.
    const QString target = path() + relative;
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(contents);
}

QByteArray TempProgramFolder::readFile(const QString &relative) const
{
    QFile file(path() + relative);
    // An unreadable file reads as an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace halyx::test
