// The settings file as the program reads it: the sectioned reader (IniFile) and every value
// Settings::read takes from it. Properties: every value the reader found reads back equal after
// the reader wrote it (line breaks inside a value become blanks), and settings the program wrote
// read back as the same settings.

#include "FuzzSupport.h"

#include "base/IniFile.h"
#include "base/Settings.h"

#include <QFile>
#include <QTemporaryDir>

using namespace halyx;

namespace {

IniFile readBack(const QString &path, const IniFile &written)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(written.serialize());
    file.close();
    return IniFile(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("halyx.ini"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(fuzz::bytesOf(data, size));
    }
    const IniFile original(path);

    // Every section and key written into a new file reads back with the value first read.
    IniFile copy = original;
    for (const QString &section : original.sections())
        for (const QString &key : original.keys(section))
            copy.writeString(section, key, original.readString(section, key, QString()));
    const IniFile back = readBack(path, copy);
    // (A value's line breaks are written as blanks, so a CR inside a line cannot start a line
    // for another reader; everything else is kept exactly.)
    for (const QString &section : original.sections())
        for (const QString &key : original.keys(section)) {
            const QString read = original.readString(section, key, QString());
            FUZZ_CHECK(copy.readString(section, key, QString()) == QString(read).replace(u'\r', u' '));
            FUZZ_CHECK(back.readString(section, key, QStringLiteral("<absent>")) == copy.readString(section, key, QString()));
        }

    // What the program writes at shutdown it reads back unchanged at the next start.
    const QString programFolder = folder.path() + u'/';
    const Settings first = Settings::read(original, programFolder);
    IniFile firstOut(path);
    first.write(firstOut);
    const Settings second = Settings::read(readBack(path, firstOut), programFolder);
    IniFile secondOut(path);
    second.write(secondOut);
    const Settings third = Settings::read(readBack(path, secondOut), programFolder);
    FUZZ_CHECK(third == second);
    return 0;
}
