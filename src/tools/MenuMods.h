#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace halyx {

// One entry line of a menu mod: its caption, the command text it runs (empty for an entry that
// only holds deeper ones) and its depth (the number of leading dots).
struct MenuModEntry
{
    QString caption;
    QString command;
    int depth = 0;
    bool operator==(const MenuModEntry &) const = default;
};

// An entry placed in the user's sub-menu, with the entries under it.
struct MenuModNode
{
    QString caption;
    QString command;
    std::vector<MenuModNode> children;
};

// A menu mod compiled from its text: the sub-menu's caption (empty: no sub-menu) and its entries.
struct CompiledMenuMod
{
    QString caption;
    std::vector<MenuModEntry> entries; // every entry line, in line order
    std::vector<MenuModNode> items;    // the entries as placed in the sub-menu
    bool hasMenu() const { return !caption.isEmpty(); }
};

// The user's own sub-menu of the chat menu: its text as edited on the "Menu Mod" page, the file
// it was loaded from or saved to (in "Menu Mods/"), and the menu compiled from it. Editing the
// text changes nothing until it is compiled, saved or loaded.
class MenuMods : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxDepth = 14;

    // folder: the "Menu Mods/" folder, ending in "/".
    explicit MenuMods(const QString &folder, QObject *parent = nullptr);

    static CompiledMenuMod compile(const QStringList &lines);
    // The lines of a menu mod file (MOD/maxmod and one key per line; empty lines skipped).
    // found: whether the file exists.
    static QStringList readFile(const QString &path, bool *found = nullptr);
    // Writes lines into the file at path (keys past the new count stay, as maxmod hides them);
    // false with errorMessage set when it could not be written (the old file stays whole).
    static bool writeFile(const QString &path, const QStringList &lines, QString *errorMessage = nullptr);

    QString folder() const { return modFolder; }
    QString currentName() const { return name; }
    QString currentLabel() const { return QStringLiteral("Current Menu Mod is :") + name; }
    QStringList text() const { return lines; }
    void setText(const QStringList &text) { lines = text; }
    const CompiledMenuMod &compiled() const { return menu; }

    // Start-up: the menu mod of that name in the folder; a missing file leaves the text empty.
    void loadCurrent(const QString &fileName);
    // "Load a Menu Mod": path becomes the current menu mod; its text is read and compiled.
    bool load(const QString &path);
    // "Save this Menu Mod": the text goes to path, which becomes current; compiled. False (and
    // errorMessage) when the file could not be written; the name then stays as it was.
    bool save(const QString &path, QString *errorMessage = nullptr);
    void compile();

Q_SIGNALS:
    void compiledChanged();
    void currentNameChanged(const QString &label);
    void textChanged(const QStringList &text);

private:
    // A file named without a folder is looked for in the menu mod folder.
    QString pathOf(const QString &fileName) const;
    // The name a chosen file is kept under: its file name inside the folder, else its path.
    QString nameFor(const QString &path) const;

    QString modFolder;
    QString name;
    QStringList lines;
    CompiledMenuMod menu;
};

} // namespace halyx
