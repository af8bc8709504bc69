/*
 * Saves a file through a temporary sibling made by mkstemp: it gets the final mode, is written
 * whole, synced, closed and only then renamed over the target, and the folder is synced
 * afterwards. Any failed step unlinks the temporary and returns false. The shared name marker lets
 * removeAtomicSaveLeftovers find temporaries a killed process left behind.
 */
#include "base/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace halyx {

namespace {

// The mode a new file gets from open(2) with 0666: what the umask allows.
mode_t usualMode()
{
    // The umask can only be read by setting it, so it is set to 0 and put back on the next line.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 this gives 0644.
    return 0666 & ~mask;
}

bool writeWhole(int descriptor, const QByteArray &contents)
{
    const char *next = contents.constData();
    qsizetype left = contents.size();
    // write may take fewer bytes than asked, so the loop goes on from where it stopped; a zero
    // return counts as failure, so the loop cannot spin forever.
    while (left > 0) {
        const ssize_t written = ::write(descriptor, next, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        left -= written;
    }
    return true;
}

} // namespace

QString atomicSaveMarker()
{
    return QStringLiteral(".halyx-save-");
}

bool saveFileAtomically(const QString &path, const QByteArray &contents)
{
    const QByteArray target = QFile::encodeName(path);
    // The temporary sits in the target's own folder, so the rename never crosses file systems.
    QByteArray temporary = target + QFile::encodeName(atomicSaveMarker()) + "XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        return false;

    // mkstemp makes the file private; the saved file keeps the mode the replaced one had.
    struct stat existing = {};
    // Masking with 07777 keeps the permission bits, setuid, setgid and sticky included, and drops
    // the file-type bits.
    const mode_t mode = ::stat(target.constData(), &existing) == 0 ? existing.st_mode & 07777 : usualMode();
    bool complete = ::fchmod(descriptor, mode) == 0 && writeWhole(descriptor, contents) && ::fsync(descriptor) == 0;
    // The descriptor is closed even after a failure, and a failing close also fails the save.
    complete = ::close(descriptor) == 0 && complete;
    if (complete)
        complete = ::rename(temporary.constData(), target.constData()) == 0;
    if (!complete) {
        ::unlink(temporary.constData());
        return false;
    }
    // The rename itself reaches the disk with its folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int folderDescriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    return true;
}

int removeAtomicSaveLeftovers(const QString &folder)
{
    int removed = 0;
    const QStringList leftovers =
        QDir(folder).entryList({QStringLiteral("*") + atomicSaveMarker() + QStringLiteral("??????")}, QDir::Files | QDir::Hidden);
    for (const QString &name : leftovers)
        removed += QFile::remove(QDir(folder).filePath(name)) ? 1 : 0;
    return removed;
}

} // namespace halyx
