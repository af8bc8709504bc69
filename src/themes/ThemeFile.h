#pragma once

#include "themes/Theme.h"

#include <QString>

namespace halyx {

class ProgramFolder;

// Theme files: "themes/<name>.hth" in the program folder, in the sectioned settings format.
// Names are matched without letter case, as theme names are kept in lower case by the uses table.
class ThemeFile
{
public:
    static QString folderName() { return QStringLiteral("themes/"); }
    static QString extension() { return QStringLiteral(".hth"); }

    // A theme name must stay inside the themes folder: no path separators, not empty, not "." or "..".
    static bool isValidName(const QString &name);

    // The file's path for a theme name (an existing file whose name differs only in case is
    // preferred), or an empty string for a name that is not valid.
    static QString pathFor(const ProgramFolder &folder, const QString &name);

    // The path of a background picture in the themes folder (matched without letter case), or an
    // empty string for a name that would reach outside the folder.
    static QString picturePath(const ProgramFolder &folder, const QString &pictureName);
    // Loads a background picture; a null image when it can't be read or the name is not allowed.
    static QImage loadPicture(const ProgramFolder &folder, const QString &pictureName);

    // Reads a theme. "NewTheme1" yields the built-in new-theme values without a file. A missing
    // file reads as one with no keys (every value its default, no error). Fonts whose names can't
    // be used and a background picture that can't be opened are recorded in Theme::errors.
    static Theme read(const ProgramFolder &folder, const QString &name);

    // Writes every key in the theme editor's order. On failure returns false and says why in
    // errorMessage ("Unable to write to <file>").
    static bool write(const ProgramFolder &folder, const Theme &theme, QString *errorMessage = nullptr);
};

} // namespace halyx
