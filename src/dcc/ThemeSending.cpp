/*
 * Sends a theme by offering up to two files through DccTransfers: the theme file first and, only
 * when that offer is accepted, its background picture.
 */
#include "dcc/ThemeSending.h"

#include "base/ProgramFolder.h"
#include "dcc/DccTransfers.h"
#include "themes/Theme.h"
#include "themes/ThemeFile.h"

namespace halyx::ThemeSending {

bool offerTheme(DccTransfers &transfers, const ProgramFolder &folder, const Theme &theme, const QString &nick)
{
    QString themePath = ThemeFile::pathFor(folder, theme.name);
    // When pathFor finds nothing, the expected path is built from the themes folder, the theme
    // name and the extension, and the offer is still tried.
    if (themePath.isEmpty())
        themePath = folder.filePath(ThemeFile::folderName()) + theme.name + ThemeFile::extension();
    if (!transfers.offerFile(nick, themePath, true))
        return false;
    if (theme.picture.on && !theme.picture.name.isEmpty()) {
        const QString picturePath = ThemeFile::picturePath(folder, theme.picture.name);
        if (!picturePath.isEmpty())
            transfers.offerFile(nick, picturePath, true);
    }
    return true;
}

} // namespace halyx::ThemeSending
