#pragma once

#include "scripting/ScriptFile.h"
#include "scripting/ScriptObject.h"

#include <QObject>
#include <QString>

#include <vector>

namespace halyx {

// The current script: its name, its ordered entries (object names, each switched on or off)
// and the objects of the switched-on entries, loaded in order for the engine. Every change of
// the entries rebuilds the loaded objects. Files live under the program folder's "scripts/".
class ScriptLibrary : public QObject
{
    Q_OBJECT
public:
    enum class RenameResult { Renamed, Unchanged, NameTaken, Invalid };

    explicit ScriptLibrary(const QString &programFolder, QObject *parent = nullptr);

    QString scriptsFolder() const { return folder + QStringLiteral("scripts/"); }
    QString objectsFolder() const { return folder + QStringLiteral("scripts/objects/"); }
    QString objectPath(const QString &name) const { return ObjectFiles::path(folder, name); }

    // The script's file name (with ".sct"), empty for a new unsaved one.
    QString currentName() const { return current; }
    // "Current Script is: " + name ("NewScript" for a new one).
    QString caption() const;
    const QList<ScriptEntry> &entries() const { return list; }
    const std::vector<ScriptObject> &loadedObjects() const { return loaded; }

    // While disabled no object acts.
    bool isDisabled() const { return disabled; }
    void setDisabled(bool on);

    // Loads "scripts/" + fileName; entries whose object file is missing are left out.
    void load(const QString &fileName);
    void newScript();
    // Writes the entries to "scripts/" + fileName and makes it the current script.
    bool save(const QString &fileName, QString *error = nullptr);
    // Saves under the current name when the entries changed since the last load or save.
    bool saveIfChanged(QString *error = nullptr);

    // Adds the object named by an object file; a name the script lists already gets a new
    // object of the same type (name + 1, 2, ...). Returns the added name, empty on failure.
    QString addObject(const QString &objectName);
    void removeObject(int row);
    void setEnabled(int row, bool enabled);
    // Moves the entry one place up (-1) or down (+1); false at either end.
    bool move(int row, int step);
    RenameResult rename(int row, const QString &newName);

    // An empty objects folder gets one object of each type with the values a new object
    // starts with, so "Add Script Object" has something to copy from on a fresh install.
    void createStarterObjects();
    static QStringList starterNames();

    // Reads the object files of the switched-on entries again (after an editor saved one).
    void rebuild();

Q_SIGNALS:
    void entriesChanged();
    void disabledChanged(bool disabled);

private:
    bool lists(const QString &name) const;
    void changed();

    QString folder;
    QString current;
    QList<ScriptEntry> list;
    std::vector<ScriptObject> loaded;
    bool disabled = false;
    bool unsaved = false;
};

} // namespace halyx
