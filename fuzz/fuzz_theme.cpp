// Theme files, which users hand each other (and receive by DCC): ThemeFile::read of any bytes,
// then the property that a theme the program wrote reads back as the same theme.

#include "FuzzSupport.h"

#include "base/ProgramFolder.h"
#include "themes/ThemeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace halyx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    static QTemporaryDir directory;
    static const ProgramFolder folder(directory.path());
    static const bool prepared = QDir(directory.path()).mkpath(QStringLiteral("themes"));
    FUZZ_CHECK(prepared);
    {
        QFile file(directory.filePath(QStringLiteral("themes/shared.hth")));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(fuzz::bytesOf(data, size));
    }
    const Theme received = ThemeFile::read(folder, QStringLiteral("shared"));
    (void)received.errorText();

    // What the program writes it reads back unchanged. (The first write may change what no
    // writer can keep: a CR inside a value goes out as a blank.)
    Theme written = received;
    written.name = QStringLiteral("written");
    // The writer keeps the other sections of a file it replaces: the file of the input before
    // is no part of this one.
    QFile::remove(directory.filePath(QStringLiteral("themes/written.hth")));
    QString error;
    FUZZ_CHECK(ThemeFile::write(folder, written, &error));
    Theme once = ThemeFile::read(folder, QStringLiteral("written"));
    FUZZ_CHECK(ThemeFile::write(folder, once, &error));
    Theme twice = ThemeFile::read(folder, QStringLiteral("written"));
    // Problems are found again on every read; they are no part of the values kept.
    once.errors.clear();
    twice.errors.clear();
    FUZZ_CHECK(twice == once);
    return 0;
}
