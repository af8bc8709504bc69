#pragma once

#include <QIcon>

namespace halyx::Icons {

// The icon theme installed with the client; it fills in whatever the desktop's theme lacks.
inline constexpr const char *installedThemeName = "Adwaita";

// Makes the installed theme the fallback (and the theme itself on a desktop that names none).
// Runs once; every window calls it before asking for icons.
void useInstalledTheme();

// An icon from the icon theme by its freedesktop name (a few common names the installed theme
// spells differently are looked up by its spelling), or a small drawn one when no theme has it,
// so buttons never end up blank.
QIcon named(const QString &themeName);

} // namespace halyx::Icons
