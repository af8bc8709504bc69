#pragma once

#include <QList>
#include <QString>

namespace halyx {

// One entry of a script: an object's name and whether it is switched on.
struct ScriptEntry
{
    QString name;
    bool enabled = false;
    bool operator==(const ScriptEntry &) const = default;
};

// Script files ("scripts/" + name + ".sct"): section `DATA`, `maxobject` (entries minus one) and
// one key per entry, "1," or "0," followed by the object's name.
namespace ScriptFile {

QList<ScriptEntry> read(const QString &path);
bool write(const QString &path, const QList<ScriptEntry> &entries, QString *error = nullptr);
// "1,name" or "0,name".
QString entryText(const ScriptEntry &entry);
ScriptEntry entryFrom(const QString &value);

} // namespace ScriptFile

} // namespace halyx
