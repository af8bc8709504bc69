/*
 * Keeps the user's menu mod text, reads and writes it as an INI file with one MOD key per line,
 * and compiles it into a sub-menu caption, a flat list of entries and a tree of nodes.
 * loadCurrent, load and save set the current name and signal it, set or keep the lines, and then
 * call compile. compile replaces the compiled menu and emits compiledChanged, while setText
 * changes only the lines and signals nothing.
 */
#include "tools/MenuMods.h"

#include "base/IniFile.h"
#include "chat/FormatCodes.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace halyx {

namespace {

const QString modSection = QStringLiteral("MOD");
const QString countKey = QStringLiteral("maxmod");

// Leading dots give the depth, and the rest splits at its first colon into caption and command.
// For example, "..Kick:/kick" gives depth 2, caption "Kick" and command "/kick". A line without a
// colon is all caption.
MenuModEntry entryFromLine(const QString &line)
{
    MenuModEntry entry;
    while (entry.depth < line.size() && line.at(entry.depth) == QLatin1Char('.'))
        ++entry.depth;
    const QString rest = line.mid(entry.depth);
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    entry.caption = colon < 0 ? rest : rest.left(colon);
    entry.command = colon < 0 ? QString() : rest.mid(colon + 1);
    return entry;
}

} // namespace

MenuMods::MenuMods(const QString &folder, QObject *parent)
    : QObject(parent)
    , modFolder(folder)
{
}

CompiledMenuMod MenuMods::compile(const QStringList &text)
{
    CompiledMenuMod result;
    QStringList kept;
    for (const QString &line : text) {
        // Lines are trimmed and passed through FormatCodes::toWire, and any line left empty is
        // dropped before the caption is chosen.
        const QString trimmed = FormatCodes::toWire(line.trimmed());
        if (!trimmed.isEmpty())
            kept << trimmed;
    }
    // The first kept line is the caption unless it starts with '.' or '-'. In that case the result
    // has no menu and no entries.
    if (kept.isEmpty() || kept.first().startsWith(QLatin1Char('.')) || kept.first().startsWith(QLatin1Char('-')))
        return result;
    result.caption = kept.first();
    for (qsizetype i = 1; i < kept.size(); ++i)
        result.entries.push_back(entryFromLine(kept.at(i)));

    // Place depth by depth: an entry goes under the nearest earlier entry one level up. An entry
    // with no such parent ends the building; what was placed stays.
    const std::vector<MenuModEntry> &entries = result.entries;
    std::vector<std::vector<std::size_t>> children(entries.size());
    std::vector<std::size_t> topLevel;
    bool stopped = false;
    // For example, depths 1, 2, 2, 1, 3 give entries 0 and 3 at the top and entries 1 and 2 under
    // 0. Entry 4 goes under entry 2, the nearest earlier depth-2 entry, not under entry 3. Entries
    // of depth 0 or deeper than maxDepth are never placed.
    for (int depth = 1; depth <= maxDepth && !stopped; ++depth) {
        for (std::size_t i = 0; i < entries.size() && !stopped; ++i) {
            if (entries[i].depth != depth)
                continue;
            if (depth == 1) {
                topLevel.push_back(i);
                continue;
            }
            std::size_t parent = i;
            // Walks back from i until the entry just before parent is one level up; reaching the
            // start means there is no parent.
            while (parent > 0 && entries[parent - 1].depth != depth - 1)
                --parent;
            if (parent == 0) {
                stopped = true;
                break;
            }
            children[parent - 1].push_back(i);
        }
    }
    const std::function<MenuModNode(std::size_t)> build = [&](std::size_t index) {
        MenuModNode node{entries[index].caption, entries[index].command, {}};
        for (std::size_t child : children[index])
            node.children.push_back(build(child));
        return node;
    };
    for (std::size_t index : topLevel)
        result.items.push_back(build(index));
    return result;
}

QStringList MenuMods::readFile(const QString &path, bool *found)
{
    if (found)
        *found = QFileInfo::exists(path);
    const IniFile file(path);
    QStringList text;
    // Keys 0 to maxmod are read, inclusive; without a maxmod key only key 0 is tried.
    const int top = file.readInt(modSection, countKey, 0);
    for (int index = 0; index <= top; ++index) {
        const QString line = file.readString(modSection, QString::number(index), QString());
        if (!line.isEmpty())
            text << line;
    }
    return text;
}

bool MenuMods::writeFile(const QString &path, const QStringList &text, QString *errorMessage)
{
    IniFile file(path);
    // An empty list stores maxmod as -1, which readFile reads back as no lines.
    file.writeInt(modSection, countKey, text.size() - 1);
    for (qsizetype index = 0; index < text.size(); ++index)
        file.writeString(modSection, QString::number(index), text.at(index));
    return file.save(errorMessage);
}

QString MenuMods::pathOf(const QString &fileName) const
{
    return QFileInfo(fileName).isAbsolute() ? fileName : modFolder + fileName;
}

QString MenuMods::nameFor(const QString &path) const
{
    const QFileInfo file(path);
    // Compared as directories rather than as strings, so a path to the menu mod folder written
    // another way still yields the bare file name.
    if (QDir(file.absolutePath()) == QDir(modFolder))
        return file.fileName();
    // A menu mod kept elsewhere is remembered by its whole path, so the next start finds it too.
    return file.absoluteFilePath();
}

void MenuMods::loadCurrent(const QString &fileName)
{
    name = fileName;
    Q_EMIT currentNameChanged(currentLabel());
    lines = readFile(pathOf(fileName));
    Q_EMIT textChanged(lines);
    compile();
}

bool MenuMods::load(const QString &path)
{
    bool found = false;
    const QStringList read = readFile(path, &found);
    if (!found)
        return false;
    name = nameFor(path);
    Q_EMIT currentNameChanged(currentLabel());
    lines = read;
    Q_EMIT textChanged(lines);
    compile();
    return true;
}

bool MenuMods::save(const QString &path, QString *errorMessage)
{
    if (!writeFile(path, lines, errorMessage))
        return false;
    // Saving leaves the lines as they were, so textChanged is not emitted.
    name = nameFor(path);
    Q_EMIT currentNameChanged(currentLabel());
    compile();
    return true;
}

void MenuMods::compile()
{
    menu = compile(lines);
    Q_EMIT compiledChanged();
}

} // namespace halyx
