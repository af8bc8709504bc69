#pragma once

#include <QStringList>

namespace halyx {

class Transcript;
struct Theme;

namespace ThemeReport {

// The lines "Show Theme Info" writes: name, author, description and every loading error.
QStringList lines(const Theme &theme);

// Writes the report into a transcript as server lines.
void show(Transcript &transcript);

// Writes each loading error of the transcript's theme as a server line (a new chat shows them).
void showErrors(Transcript &transcript);

} // namespace ThemeReport
} // namespace halyx
