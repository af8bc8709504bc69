/*
 * Keeps a visitor's place in a shared folder tree and answers listings, moves and file look-ups
 * without leaving the root. The constructor resolves the root once; every entry found later is
 * resolved too and passed through inside(), which compares resolved paths as text against
 * rootPath. find() serves both enter() and file(), so folders and files are matched by the same
 * rules. currentPath only takes values that find() or up() checked, or the root itself.
 */
#include "dcc/SharedFolder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace halyx {

SharedFolder::SharedFolder(const QString &root)
{
    const QFileInfo info(root);
    // A root that is empty, missing, unreadable or not searchable leaves rootPath empty. valid()
    // then reports false, entries() and find() return nothing, and up() stays put.
    if (root.trimmed().isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable())
        return;
    rootPath = info.canonicalFilePath();
    currentPath = rootPath;
}

bool SharedFolder::inside(const QString &resolved) const
{
    if (resolved.isEmpty())
        return false;
    // A root of "/" cannot take an added slash: every absolute resolved path lies inside it.
    if (rootPath == QLatin1String("/"))
        return resolved.startsWith(QLatin1Char('/'));
    // The slash keeps "/srv/share2" from counting as inside "/srv/share".
    return resolved == rootPath || resolved.startsWith(rootPath + QLatin1Char('/'));
}

QString SharedFolder::shownFolder() const
{
    if (atRoot())
        return QStringLiteral("/");
    // Example: root "/srv/share" and current "/srv/share/Music/Live" give "/Music/Live/"; with
    // root "/" the whole path is kept.
    const QString relative = currentPath.mid(rootPath == QLatin1String("/") ? 0 : rootPath.size());
    return relative + QLatin1Char('/');
}

bool SharedFolder::isPlainName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
}

QList<SharedFolder::Entry> SharedFolder::entries() const
{
    QList<Entry> folders;
    QList<Entry> files;
    if (!valid())
        return folders;
    // A broken link has an empty canonicalFilePath, which inside() rejects, so it never reaches
    // the listing.
    const QFileInfoList found = QDir(currentPath).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo &info : found) {
        const QString resolved = info.canonicalFilePath();
        if (!inside(resolved))
            continue;
        const QFileInfo target(resolved);
        // Type and size come from the resolved target, while the listed name stays the entry's
        // own.
        if (target.isDir())
            folders.append({info.fileName(), true, 0});
        else
            files.append({info.fileName(), false, target.size()});
    }
    const auto byName = [](const Entry &a, const Entry &b) {
        const int order = a.name.compare(b.name, Qt::CaseInsensitive);
        // Names equal apart from case fall back to case-sensitive order, so "Readme" sorts before
        // "readme" every time.
        return order != 0 ? order < 0 : a.name < b.name;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    if (!atRoot())
        folders.prepend({QStringLiteral(".."), true, 0});
    return folders + files;
}

std::optional<QString> SharedFolder::find(const QString &name, bool folder) const
{
    if (!valid() || !isPlainName(name))
        return std::nullopt;
    // The name as written wins over another that differs only in letter case.
    std::optional<QString> caseless;
    const QFileInfoList found = QDir(currentPath).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo &info : found) {
        if (info.fileName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QString resolved = info.canonicalFilePath();
        // A match of the wrong kind, such as a file when a folder was asked for, is skipped, so a
        // same-named entry of the right kind can still win.
        if (!inside(resolved) || QFileInfo(resolved).isDir() != folder)
            continue;
        if (info.fileName() == name)
            return resolved;
        if (!caseless)
            caseless = resolved;
    }
    return caseless;
}

bool SharedFolder::enter(const QString &name)
{
    const std::optional<QString> folder = find(name, true);
    if (!folder)
        return false;
    currentPath = *folder;
    return true;
}

void SharedFolder::up()
{
    if (atRoot())
        return;
    // If the parent fails inside(), the visitor goes to the root instead of above it.
    const QString parent = QFileInfo(currentPath).absolutePath();
    currentPath = inside(parent) ? parent : rootPath;
}

std::optional<QString> SharedFolder::file(const QString &name) const
{
    return find(name, false);
}

QString SharedFolder::listingLine(const Entry &entry)
{
    if (entry.folder)
        return QStringLiteral(" [") + entry.name + QLatin1Char(']');
    // Example: "a.mp3" of 5120 bytes gives "  a.mp3 - 5120"; the size is in plain bytes.
    return QStringLiteral("  ") + entry.name + QStringLiteral(" - ") + QString::number(entry.size);
}

} // namespace halyx
