#pragma once

#include <QString>

#include <functional>

// Received file names come from another user and are not trusted: only a plain file name is
// kept, and a fresh download never replaces a file that is already there.
namespace halyx::ReceivedFileNames {

// The last path part of an offered name, without control characters and without leading dots
// and blanks (so no hidden files, no "." or ".."); empty when nothing usable is left.
QString safeName(const QString &offered);

// folder + name, or, when that file exists (or taken() says another download holds it),
// "name (1).ext", "name (2).ext" and so on. folder ends in "/".
QString freshPath(const QString &folder, const QString &name, const std::function<bool(const QString &path)> &taken = {});

// Whether path lies inside folder (after resolving "." and "..").
bool isInside(const QString &path, const QString &folder);

} // namespace halyx::ReceivedFileNames
