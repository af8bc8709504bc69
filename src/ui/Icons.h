#pragma once

#include <QIcon>

namespace halyx::Icons {

// An icon from the desktop's icon theme by its standard name, or a small drawn one when the theme
// has none, so buttons never end up blank.
QIcon named(const QString &themeName);

} // namespace halyx::Icons
