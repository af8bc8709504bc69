// Lines as strangers write them, into a transcript: word cutting, formatting and colour codes,
// widths, wrapping at changing edges, dropping the oldest lines at a limit, the text kept per
// line (TranscriptText) and the search over it. Properties: the rows cover every word once and in
// order; each kept line's text is whole UTF-8; a search match lies inside its line.

#include "FuzzSupport.h"

#include "base/LineKind.h"
#include "chat/Transcript.h"
#include "chat/TranscriptSearch.h"
#include "themes/Theme.h"

using namespace halyx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    if (size < 2)
        return 0;
    // The themes are made once: making one costs more than the lines of an input.
    static const Theme channelTheme = [] {
        Theme theme = Theme::newTheme();
        theme.ignored = {};
        return theme;
    }();
    static const Theme statusTheme = Theme::statusChatView();
    Transcript transcript(data[0] & 1 ? channelTheme : statusTheme);
    transcript.setLineLimit(1 + data[1] % 8);
    transcript.setTextEdges(0, 40 + data[1]);
    const QStringList lines = fuzz::linesOf(fuzz::bytesOf(data + 2, size - 2));
    int n = 0;
    for (const QString &line : lines) {
        transcript.addLine(++n % 3 ? LineKind::Other : LineKind::Server, line);
        if (n % 5 == 0)
            transcript.setTextEdges(3, 20 + (n * 37) % 300);
    }

    FUZZ_CHECK(transcript.lineCount() <= qMax<qsizetype>(lines.size(), 0));
    qsizetype nextWord = 0;
    for (qsizetype row = 0; row < transcript.rowCount(); ++row) {
        const Transcript::RowInfo info = transcript.row(row);
        FUZZ_CHECK(info.firstWord == nextWord);
        FUZZ_CHECK(info.endWord >= info.firstWord);
        nextWord = info.endWord;
        for (qsizetype word = info.firstWord; word < info.endWord; ++word)
            FUZZ_CHECK(transcript.rowOfWord(word) == row);
    }
    FUZZ_CHECK(nextWord == transcript.wordCount());
    for (qsizetype line = 0; line < transcript.lineCount(); ++line) {
        const QByteArray text = transcript.lineText(line).toByteArray();
        FUZZ_CHECK(QString::fromUtf8(text).toUtf8() == text);
    }
    (void)transcript.wordAt(10, transcript.contentHeight() / 2);
    const QString needle = lines.value(0).left(3);
    if (!needle.trimmed().isEmpty())
        for (const TextMatch &match : TranscriptSearch::findAll(transcript, needle)) {
            FUZZ_CHECK(match.line >= 0 && match.line < transcript.lineCount());
            FUZZ_CHECK(match.start >= 0 && match.start + match.length <= transcript.lineText(match.line).size());
        }
    return 0;
}
