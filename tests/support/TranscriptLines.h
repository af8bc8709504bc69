#pragma once

#include "themes/Theme.h"

#include <QStringList>

namespace halyx {
class Transcript;
}

namespace halyx::test {

// The text of every line of a transcript, formatting codes left out, oldest first.
QStringList transcriptLines(const Transcript &transcript);

// The status chat view's theme with every kind in DejaVu Sans, so widths and layouts are the
// same on every machine the tests run on.
Theme dejaVuTheme();

} // namespace halyx::test
