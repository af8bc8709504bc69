#pragma once

#include <QByteArray>
#include <QString>

namespace halyx {

// Replaces the file at path with contents, or leaves it untouched: the contents go to a temporary
// file beside it, are checked to be written whole and synced, and only then renamed over it.
// (QSaveFile was seen to report success after a short write on a full disk, so it is not used.)
bool saveFileAtomically(const QString &path, const QByteArray &contents);

} // namespace halyx
