#pragma once

#include <QString>

namespace halyx {

class DccTransfers;
class ProgramFolder;
struct Theme;

namespace ThemeSending {

// Offers a theme to nick over DCC, flagged as a theme so the receiver keeps it with its themes:
// its file from the themes folder and, when the theme shows a background picture, that picture
// too. Returns whether the theme file's offer went out (a reason is on the status list if not).
bool offerTheme(DccTransfers &transfers, const ProgramFolder &folder, const Theme &theme, const QString &nick);

// What the user is told before a theme goes out.
inline QString notice()
{
    return QStringLiteral("You are about to send this Theme to the Nickname listed below.  HalyxIRC Themes can "
                          "only be used by other HalyxIRC v2.00+ users.");
}

} // namespace ThemeSending
} // namespace halyx
