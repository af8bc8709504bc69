#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace halyx {

// A folder tree shared with file-server visitors. Every folder it enters and every file it hands
// out is checked on its resolved path (symbolic links followed), so no name a visitor types
// reaches anything above the root. Names are matched without regard to letter case, but the
// real names on disk are used, so names with capitals can be listed, entered and fetched.
class SharedFolder
{
public:
    struct Entry
    {
        QString name;
        bool folder = false;
        qint64 size = 0;
        bool operator==(const Entry &) const = default;
    };

    // The tree below root; valid() is false when root is not a readable folder.
    explicit SharedFolder(const QString &root);

    bool valid() const { return !rootPath.isEmpty(); }
    bool atRoot() const { return currentPath == rootPath; }
    // The current folder as a visitor sees it: "/" at the root, "/Music/Live/" below it.
    QString shownFolder() const;

    // The current folder's entries: the parent ("..", below the root only) and the folders,
    // then the files, each in alphabetical order. Hidden entries and links that lead outside
    // the root are left out.
    QList<Entry> entries() const;
    // Enters the sub-folder name of the current folder; false (nothing changes) when there is
    // none inside the root.
    bool enter(const QString &name);
    // Goes one level up; at the root it stays.
    void up();
    // The resolved path of the file name in the current folder, if it lies inside the root.
    std::optional<QString> file(const QString &name) const;

    // One line of a listing: " [folder]" or "  file - size".
    static QString listingLine(const Entry &entry);
    // A name a visitor may use: not empty, no folder separators, no "." or "..", no control
    // characters.
    static bool isPlainName(const QString &name);

private:
    bool inside(const QString &resolved) const;
    std::optional<QString> find(const QString &name, bool folder) const;

    QString rootPath;    // resolved, without a trailing separator (except "/" itself)
    QString currentPath; // resolved
};

} // namespace halyx
