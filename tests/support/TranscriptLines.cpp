/*
 * Helpers for transcript tests: the plain text of each transcript line, and a theme with one font
 * for every kind.
 */
#include "support/TranscriptLines.h"

#include "chat/Transcript.h"

namespace halyx::test {

QStringList transcriptLines(const Transcript &transcript)
{
    QStringList lines;
    transcript.forEachWord(0, transcript.rowCount() - 1, [&](const Transcript::PlacedWord &word) {
        // A word that starts a line, or the very first word, opens a new string; any other word
        // extends the last one.
        if (word.lineStart || lines.isEmpty())
            lines << QString();
        lines.last() += word.text();
    });
    return lines;
}

Theme dejaVuTheme()
{
    Theme theme = Theme::statusChatView();
    for (KindLook &look : theme.kinds)
        look.fontName = QStringLiteral("DejaVu Sans");
    return theme;
}

} // namespace halyx::test
