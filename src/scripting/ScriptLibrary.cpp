/*
 * Holds the current script's ordered entries and the objects of its switched-on entries. Every
 * edit goes through `changed`, which marks the script unsaved, rebuilds `loaded` from the object
 * files and emits `entriesChanged`; `load` and `newScript` rebuild too but clear the unsaved mark.
 * `save` writes the entries through `ScriptFile` and makes the file current. `rename` moves the
 * object file and rewrites every script file that names the old name.
 */
#include "scripting/ScriptLibrary.h"

#include "base/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace halyx {

namespace {
// `addObject` tries the suffixes 1 to 999 for a copy's name before it gives up.
constexpr int maxCopyNumber = 999;
}

ScriptLibrary::ScriptLibrary(const QString &programFolder, QObject *parent)
    : QObject(parent)
    , folder(programFolder)
{
}

QString ScriptLibrary::caption() const
{
    return QStringLiteral("Current Script is: ") + (current.isEmpty() ? QStringLiteral("NewScript") : current);
}

void ScriptLibrary::setDisabled(bool on)
{
    // The signal is emitted only when the value actually changes.
    if (disabled == on)
        return;
    disabled = on;
    Q_EMIT disabledChanged(on);
}

void ScriptLibrary::load(const QString &fileName)
{
    // Dropped entries make the list differ from the file, yet the script still counts as saved
    // until the next edit.
    current = fileName;
    list.clear();
    for (const ScriptEntry &entry : ScriptFile::read(scriptsFolder() + fileName))
        if (QFileInfo::exists(ObjectFiles::path(folder, entry.name)))
            list << entry;
    unsaved = false;
    rebuild();
    Q_EMIT entriesChanged();
}

void ScriptLibrary::newScript()
{
    current.clear();
    list.clear();
    unsaved = false;
    rebuild();
    Q_EMIT entriesChanged();
}

bool ScriptLibrary::save(const QString &fileName, QString *error)
{
    // On a failed write the current name and the unsaved mark stay as they were.
    if (!ScriptFile::write(scriptsFolder() + fileName, list, error))
        return false;
    current = fileName;
    unsaved = false;
    Q_EMIT entriesChanged();
    return true;
}

bool ScriptLibrary::saveIfChanged(QString *error)
{
    // A script that was never named is not saved here, and the call still reports success.
    if (!unsaved || current.isEmpty())
        return true;
    return save(current, error);
}

bool ScriptLibrary::lists(const QString &name) const
{
    // The comparison is exact; `rename` matches names in script files without case.
    return std::any_of(list.cbegin(), list.cend(), [&name](const ScriptEntry &e) { return e.name == name; });
}

QString ScriptLibrary::addObject(const QString &objectName)
{
    // A name not yet listed is added switched off, without checking that its object file exists.
    if (objectName.isEmpty())
        return {};
    if (!lists(objectName)) {
        list << ScriptEntry{objectName, false};
        changed();
        return objectName;
    }
    // A listed name gets a new object file of the same type. It holds that type's default values,
    // not the listed object's values: "greet" with "greet1" already listed creates and adds
    // "greet2".
    const std::optional<ObjectType> type = ObjectFiles::typeOf(folder, objectName);
    if (!type)
        return {};
    for (int n = 1; n <= maxCopyNumber; ++n) {
        const QString name = objectName + QString::number(n);
        if (lists(name))
            continue;
        if (!ObjectFiles::create(folder, name, *type))
            return {};
        list << ScriptEntry{name, false};
        changed();
        return name;
    }
    // All 999 suffixed names are already listed.
    return {};
}

void ScriptLibrary::removeObject(int row)
{
    if (row < 0 || row >= list.size())
        return;
    list.removeAt(row);
    changed();
}

void ScriptLibrary::setEnabled(int row, bool enabled)
{
    // Setting the value the entry already has changes nothing and emits nothing.
    if (row < 0 || row >= list.size() || list.at(row).enabled == enabled)
        return;
    list[row].enabled = enabled;
    changed();
}

bool ScriptLibrary::move(int row, int step)
{
    const int to = row + step;
    // Any step that keeps the target inside the list is accepted, not only -1 and +1.
    if (row < 0 || row >= list.size() || to < 0 || to >= list.size())
        return false;
    list.move(row, to);
    changed();
    return true;
}

ScriptLibrary::RenameResult ScriptLibrary::rename(int row, const QString &newName)
{
    const QString name = newName.trimmed();
    if (row < 0 || row >= list.size() || name.isEmpty())
        return RenameResult::Unchanged;
    const QString oldName = list.at(row).name;
    const QString target = ObjectFiles::path(folder, name);
    // An existing object file of the new name blocks the rename before anything is moved.
    if (QFileInfo::exists(target))
        return RenameResult::NameTaken;
    // A name holding a folder separator would move the file out of the objects folder.
    if (name.contains(QLatin1Char('/')) || !QFile::rename(ObjectFiles::path(folder, oldName), target))
        return RenameResult::Invalid;
    list[row].name = name;
    // Every script naming the object follows the new name, keeping its switch.
    const QDir scripts(scriptsFolder());
    for (const QString &file : scripts.entryList({QStringLiteral("*.sct")}, QDir::Files)) {
        QList<ScriptEntry> entries = ScriptFile::read(scripts.filePath(file));
        bool touched = false;
        for (ScriptEntry &entry : entries) {
            if (entry.name.compare(oldName, Qt::CaseInsensitive) == 0) {
                entry.name = name;
                touched = true;
            }
        }
        if (touched)
            ScriptFile::write(scripts.filePath(file), entries);
    }
    changed();
    return RenameResult::Renamed;
}

QStringList ScriptLibrary::starterNames()
{
    // The order matches `ObjectTypes::all`, so `createStarterObjects` pairs each name with the
    // type at the same index.
    return {QStringLiteral("greet"),   QStringLiteral("farewell"), QStringLiteral("autoop"),  QStringLiteral("autovoice"),
            QStringLiteral("protect"), QStringLiteral("autosend"), QStringLiteral("autotext")};
}

void ScriptLibrary::createStarterObjects()
{
    // Starter objects are created only when the objects folder has no ".obj" file at all.
    if (!QDir(objectsFolder()).entryList({QStringLiteral("*.obj")}, QDir::Files).isEmpty())
        return;
    const QList<ObjectType> types = ObjectTypes::all();
    for (qsizetype n = 0; n < types.size(); ++n)
        ObjectFiles::create(folder, starterNames().at(n), types.at(n));
}

void ScriptLibrary::rebuild()
{
    // Objects load in entry order; switched-off entries and files whose type is unknown add
    // nothing.
    loaded.clear();
    for (const ScriptEntry &entry : list) {
        if (!entry.enabled)
            continue;
        const IniFile file(ObjectFiles::path(folder, entry.name));
        if (std::optional<ScriptObject> object = ScriptObject::read(file, entry.name))
            loaded.push_back(std::move(*object));
    }
}

void ScriptLibrary::changed()
{
    unsaved = true;
    rebuild();
    Q_EMIT entriesChanged();
}

} // namespace halyx
