#pragma once

#include <QStringList>

namespace halyx {
class Transcript;
}

namespace halyx::test {

// The text of every line of a transcript, formatting codes left out, oldest first.
QStringList transcriptLines(const Transcript &transcript);

} // namespace halyx::test
