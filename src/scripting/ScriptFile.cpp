#include "scripting/ScriptFile.h"

#include "base/IniFile.h"

namespace halyx::ScriptFile {

namespace {
const QString section = QStringLiteral("DATA");
}

QString entryText(const ScriptEntry &entry)
{
    return (entry.enabled ? QStringLiteral("1,") : QStringLiteral("0,")) + entry.name;
}

ScriptEntry entryFrom(const QString &value)
{
    // Anything but a leading "0" counts as switched on; the name starts after the comma.
    return ScriptEntry{value.mid(2), !value.startsWith(QLatin1Char('0'))};
}

QList<ScriptEntry> read(const QString &path)
{
    const IniFile file(path);
    // Keys missing below the count read as "x" entries, as stored scripts expect; but a damaged
    // or hostile count ("maxobject=2000000000") must not make loading run for minutes and fill
    // memory with them, so only a few beyond the highest key present are read.
    constexpr int maxMissingEntries = 1000;
    int highestKey = 0;
    for (const QString &key : file.keys(section)) {
        bool isNumber = false;
        const int index = key.toInt(&isNumber, 10);
        if (isNumber && index > highestKey)
            highestKey = index;
    }
    const int last = qMin(file.readInt(section, QStringLiteral("maxobject"), 0), highestKey + maxMissingEntries);
    QList<ScriptEntry> entries;
    for (int n = 0; n <= last; ++n)
        entries << entryFrom(file.readString(section, QString::number(n), QStringLiteral("x")));
    return entries;
}

bool write(const QString &path, const QList<ScriptEntry> &entries, QString *error)
{
    IniFile file(path);
    file.eraseSection(section);
    file.writeInt(section, QStringLiteral("maxobject"), entries.size() - 1);
    for (qsizetype n = 0; n < entries.size(); ++n)
        file.writeString(section, QString::number(n), entryText(entries.at(n)));
    return file.save(error);
}

} // namespace halyx::ScriptFile
