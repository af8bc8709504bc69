#pragma once

#include "base/LineKind.h"
#include "chat/TextFormat.h"
#include "chat/TextMeasurer.h"
#include "chat/TranscriptStorage.h"
#include "themes/Theme.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

namespace halyx {

// A chat transcript: the words of every line ever added, their styles and their layout in rows.
// Words are measured once when added; laying out again (after a resize or a margin change) walks
// the stored widths. Storage is compact because there is no scroll-back limit: the text of each
// line is kept once (UTF-8), a word is three 16-bit numbers (length, width, packed style), and
// rows are kept in a table by y so that finding the word under a point is a binary search.
//
// Coordinates: x in the view's pixels; y from the top of the first row ever added, growing down.
class Transcript : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxWordWidth = 80;
    static constexpr int wrapIndent = 10;
    // A longer word (only possible with zero-width characters) is cut, keeping lengths in 16 bits.
    static constexpr qsizetype maxWordLength = 2000;

    struct RowInfo
    {
        qint64 y = 0;
        int height = 0;
        int x = 0;             // left end of the row's first word
        qsizetype firstWord = 0;
        qsizetype endWord = 0; // one past the row's last word
        bool wrapped = false;  // continues the line of the row above
    };

    // A word as laid out.
    struct PlacedWord
    {
        qsizetype index = 0;
        qsizetype row = 0;
        int x = 0;
        qint64 y = 0;
        int width = 0;
        int height = 0;
        bool lineStart = false;
        WordStyle style;
        const char *utf8 = nullptr;
        int utf8Length = 0;
        QString text() const { return QString::fromUtf8(utf8, utf8Length); }
    };

    // What a style looks like under the current theme.
    struct Look
    {
        const QFont *font = nullptr;
        QColor text;
        QColor back;
        bool opaque = false;
        int ascent = 0;
    };

    explicit Transcript(const Theme &theme = Theme::statusChatView(), QObject *parent = nullptr);

    const Theme &theme() const { return currentTheme; }
    // Takes a new theme: every word is measured again in the new fonts and laid out again.
    void setTheme(const Theme &theme);

    // Appends one line, cutting it into words and interpreting its formatting codes.
    void addLine(LineKind kind, const QString &text);
    // Removes every word.
    void clear();

    // The horizontal edges of the text area; changing them lays every word out again (the view
    // that set them knows; no signal). Returns whether they changed.
    bool setTextEdges(int left, int right);
    int leftEdge() const { return left; }
    int rightEdge() const { return right; }

    int lineHeight(LineKind kind) const { return fonts().lineHeights[std::size_t(indexOf(kind))]; }
    Look look(WordStyle style) const;

    qsizetype wordCount() const { return qsizetype(words.size()); }
    qsizetype lineCount() const { return qsizetype(lines.size()); }
    qsizetype rowCount() const { return qsizetype(rows.size()); }
    qint64 contentHeight() const;

    PlacedWord word(qsizetype index) const;
    RowInfo row(qsizetype index) const;
    qsizetype rowOfWord(qsizetype word) const;
    // The first row whose top is at or below y, or rowCount() when none.
    qsizetype firstRowAtOrBelow(qint64 y) const;
    // The row that holds transcript height y, or -1 when y is above or below every row.
    qsizetype rowAt(qint64 y) const;
    // The word under a point (x in view pixels, y in transcript coordinates), or -1.
    qsizetype wordAt(int x, qint64 y) const;

    // Calls visit(const PlacedWord &) for every word of rows first to last, in order.
    template <typename Visit>
    void forEachWord(qsizetype firstRow, qsizetype lastRow, Visit &&visit) const;

    // Bytes held by the stored words, lines, rows and text.
    std::size_t memoryBytes() const;

Q_SIGNALS:
    // New words were added and laid out, from index firstWord to the end.
    void wordsAdded(qsizetype firstWord);
    // Every word was removed.
    void cleared();
    // A new theme was taken; every word was measured and laid out again.
    void themeChanged();

private:
    struct Word
    {
        quint16 length; // UTF-8 bytes
        quint16 width;
        quint16 style;
    };
    struct Line
    {
        const char *text;
        quint32 firstWord;
        LineKind kind;
    };
    struct Row
    {
        qint64 y;
        quint32 firstWord;
        quint16 height;
        bool wrapped;
    };

    void appendWord(QStringView text, WordStyle style, int width);
    void cutIntoWords(QStringView text, WordStyle style);
    // Lays out the lines from the one starting at word firstWord to the end.
    void layoutFrom(qsizetype firstWord);
    void remeasure();
    qsizetype lineOfWord(qsizetype word) const;
    qsizetype rowEnd(qsizetype row) const;
    int rowStartX(const Row &row) const { return row.wrapped ? left + wrapIndent : left; }

    Theme currentTheme;
    // The theme's fonts and line heights, made when first needed: a transcript that has shown
    // nothing yet needs no font system (a headless client may hold one before any GUI exists).
    // No default member initializers here: clang cannot construct a nested class that has them
    // through the std::optional below. emplace() value-initializes, so the heights start at 0.
    struct Fonts
    {
        TextMeasurer measurer;
        std::array<int, lineKindCount> lineHeights;
    };
    const Fonts &fonts() const;
    mutable std::optional<Fonts> madeFonts;
    std::array<QColor, 16> paletteColours;
    std::array<QColor, lineKindCount> kindColours;
    QColor viewBackground;

    ChunkedVector<Word> words;
    ChunkedVector<Line> lines;
    ChunkedVector<Row> rows;
    TextStore text;
    QByteArray lineBytes; // the line being added, reused

    int left = 0;
    int right = 0;
};

template <typename Visit>
void Transcript::forEachWord(qsizetype firstRow, qsizetype lastRow, Visit &&visit) const
{
    if (firstRow < 0 || firstRow >= rowCount())
        return;
    lastRow = qMin(lastRow, rowCount() - 1);
    const qsizetype first = qsizetype(rows[std::size_t(firstRow)].firstWord);
    qsizetype lineIndex = lineOfWord(first);
    const char *cursor = lines[std::size_t(lineIndex)].text;
    for (qsizetype w = lines[std::size_t(lineIndex)].firstWord; w < first; ++w)
        cursor += words[std::size_t(w)].length;
    qsizetype nextLineStart = lineIndex + 1 < lineCount() ? lines[std::size_t(lineIndex + 1)].firstWord : wordCount();

    PlacedWord placed;
    for (qsizetype r = firstRow; r <= lastRow; ++r) {
        const Row &current = rows[std::size_t(r)];
        const qsizetype end = rowEnd(r);
        placed.row = r;
        placed.x = rowStartX(current);
        placed.y = current.y;
        placed.height = current.height;
        for (qsizetype w = current.firstWord; w < end; ++w) {
            if (w == nextLineStart) {
                ++lineIndex;
                cursor = lines[std::size_t(lineIndex)].text;
                nextLineStart = lineIndex + 1 < lineCount() ? lines[std::size_t(lineIndex + 1)].firstWord : wordCount();
            }
            const Word &stored = words[std::size_t(w)];
            placed.index = w;
            placed.width = stored.width;
            placed.lineStart = w == lines[std::size_t(lineIndex)].firstWord;
            placed.style = WordStyle::fromBits(stored.style);
            placed.utf8 = cursor;
            placed.utf8Length = stored.length;
            visit(std::as_const(placed));
            cursor += stored.length;
            placed.x += stored.width;
        }
    }
}

} // namespace halyx
