#pragma once

#include <QByteArray>
#include <QString>

namespace halyx {

// Replaces the file at path with contents, or leaves it untouched: the contents go to a temporary
// file beside it, are checked to be written whole and synced, and only then renamed over it.
// The replaced file's permissions are kept; a new file gets the usual ones (the umask's).
// (QSaveFile was seen to report success after a short write on a full disk, so it is not used.)
bool saveFileAtomically(const QString &path, const QByteArray &contents);

// The temporary files a save leaves when the program is killed between writing and renaming
// end in this marker and six random characters.
QString atomicSaveMarker();
// Removes such leftovers from folder (not its sub-folders); returns how many were removed.
int removeAtomicSaveLeftovers(const QString &folder);

} // namespace halyx
