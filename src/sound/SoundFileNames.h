#pragma once

#include <QString>

namespace halyx::SoundFileNames {

// Whether name, as another user (or a typed command) gives it, is a plain file name: not empty,
// no folder separators, not "." or "..", no control characters. Only such a name is looked up.
bool isPlainName(const QString &name);

// The file called name inside folder, matched without case when no file has exactly that name;
// empty when name is not a plain name or no such file is there.
QString findInFolder(const QString &folder, const QString &name);

// Whether the file is of a kind the sound players take (by its suffix); only such files are
// handed out to other users who ask for a sound.
bool isSoundFile(const QString &path);

// Whether the file goes to the wave player rather than the player for everything else.
bool isWave(const QString &path);

} // namespace halyx::SoundFileNames
