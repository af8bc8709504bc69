#pragma once

#include "base/LineKind.h"
#include "chat/TextFormat.h"
#include "chat/TextMeasurer.h"
#include "chat/TranscriptStorage.h"
#include "themes/Theme.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace halyx {

// A chat transcript: the words of its lines, their styles and their layout in rows. Words are
// measured once when added; laying out again (after a resize or a margin change) walks the stored
// widths. A line is one packed record: a byte a word for its width, its text once (UTF-8, codes
// taken out), with the style only where it changes and the length only where the word does not
// simply run through the next space. Rows are not stored: a line keeps how many it takes, and
// every 64 lines keep where they start, so finding a row or the word under a point is a binary
// search and a short walk, and a line costs about as much as its text whatever the view's width.
// With a line limit set the oldest lines are dropped in blocks; indices and y then count from the
// oldest line kept.
//
// Coordinates: x in the view's pixels; y from the top of the oldest row kept, growing down.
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
    // Keeps at most limit lines (0: no limit), dropping the oldest in blocks.
    void setLineLimit(qsizetype limit);
    qsizetype lineLimit() const { return maxLines; }
    // Removes every word.
    void clear();

    // The horizontal edges of the text area; changing them lays every word out again (the view
    // that set them knows; no signal). Returns whether they changed.
    bool setTextEdges(int left, int right);
    int leftEdge() const { return left; }
    int rightEdge() const { return right; }

    int lineHeight(LineKind kind) const { return fonts().lineHeights[std::size_t(indexOf(kind))]; }
    Look look(WordStyle style) const;
    // How wide text is drawn in a style: the measure words are laid out with.
    int textWidth(WordStyle style, QStringView characters) const { return fonts().measurer.width(style, characters); }

    qsizetype wordCount() const { return qsizetype(endStart.word - headStart.word); }
    qsizetype lineCount() const { return qsizetype(qint64(lines.size()) - head); }
    qsizetype rowCount() const { return qsizetype(endStart.row - headStart.row); }
    qint64 contentHeight() const { return endStart.y - headStart.y; }

    PlacedWord word(qsizetype index) const;
    RowInfo row(qsizetype index) const;
    qsizetype rowOfWord(qsizetype word) const;
    // The first row whose top is at or below y, or rowCount() when none.
    qsizetype firstRowAtOrBelow(qint64 y) const;
    // The row that holds transcript height y, or -1 when y is above or below every row.
    qsizetype rowAt(qint64 y) const;
    // The word under a point (x in view pixels, y in transcript coordinates), or -1.
    qsizetype wordAt(int x, qint64 y) const;

    // The text of a line (counted from the oldest line kept), formatting codes taken out, as the
    // UTF-8 bytes the transcript holds: valid until lines are added, dropped or cleared, until
    // control returns to the event loop (compressed blocks are taken then), or until lines of a
    // few other blocks were read (only a few decompressed blocks are kept). Copy what is kept.
    QByteArrayView lineText(qsizetype line) const;
    // The line that holds a word, and the first row of a line.
    qsizetype lineOfWordIndex(qsizetype word) const { return qsizetype(lineOfWord(headStart.word + word) - head); }
    qsizetype firstRowOfLine(qsizetype line) const { return qsizetype(startOf(head + line).row - headStart.row); }

    // Calls visit(const PlacedWord &) for every word of rows first to last, in order.
    template <typename Visit>
    void forEachWord(qsizetype firstRow, qsizetype lastRow, Visit &&visit) const;

    // Bytes held by the stored lines and their records.
    std::size_t memoryBytes() const;
    // Waits for the worker to compress the full blocks handed to it so far and takes the results
    // (otherwise taken from the event loop): for tests and benchmarks.
    void waitForPacking();

Q_SIGNALS:
    // New words were added and laid out, from index firstWord to the end.
    void wordsAdded(qsizetype firstWord);
    // Every word was removed.
    void cleared();
    // A new theme was taken; every word was measured and laid out again.
    void themeChanged();
    // The oldest lines were dropped: words, rows and the height they took; every index and y
    // is now smaller by as much.
    void linesDropped(qsizetype words, qsizetype rows, qint64 height);

private:
    struct Line
    {
        TextStore::Handle record;
        quint32 wordOffset;    // the first word, counted from the first word of its block
        quint32 rowsAndKind;   // rows in the current layout (above 2 bits), the kind (2 bits)
        int rows() const { return int(rowsAndKind >> 2); }
        LineKind kind() const { return LineKind(rowsAndKind & 0x3); }
    };
    // Where every 64th line starts; counts run from the first line ever added (until clear()).
    struct Block
    {
        qint64 firstWord;
        qint64 firstRow;
        qint64 y;
    };
    static constexpr int blockBits = 6;
    // Where a line starts (absolute counts).
    struct Start
    {
        qint64 word = 0;
        qint64 row = 0;
        qint64 y = 0;
    };
    // A word as its line's record holds it.
    struct StoredWord
    {
        const char *text = nullptr;
        int length = 0; // UTF-8 bytes
        int width = 0;
        quint16 style = 0;
    };
    // Walks the words of one record in order.
    class WordReader
    {
    public:
        // words: how many the record holds (every line has at least one).
        WordReader(const char *record, qint64 words);
        const StoredWord &next();

    private:
        const unsigned char *token;
        const unsigned char *extra;
        const char *text;
        const char *textEnd;
        StoredWord current;
    };
    // Walks only the widths of one record's words: what laying out needs, without the text.
    class WidthReader
    {
    public:
        explicit WidthReader(const char *record);
        int next();

    private:
        const unsigned char *token;
    };
    struct PendingWord
    {
        qsizetype length;
        int width;
        quint16 style;
    };

    // The line being added (or measured again), its words and its record: one set reused by
    // every transcript, so a flood over many chats keeps working in the same warm memory.
    struct Scratch
    {
        QByteArray lineBytes;
        std::vector<PendingWord> lineWords;
        QByteArray recordBytes;
        QByteArray extraBytes;
    };
    static Scratch &scratch();

    void appendWord(QStringView text, WordStyle style, int width);
    void cutIntoWords(QStringView text, WordStyle style);
    // Packs the words of the line being added (or re-measured) into a record in the store.
    TextStore::Handle storeRecord(const QByteArray &utf8, const std::vector<PendingWord> &pending, qint64 line);
    // Lays out the lines from the one with absolute index firstLine to the end.
    void layoutFrom(qint64 firstLine);
    int rowsOf(const Line &line, qint64 words) const;
    void remeasure();
    void dropOldest(qsizetype count);
    Start startOf(qint64 line) const;
    qint64 wordsIn(qint64 line) const;
    // The absolute line that holds an absolute word, row or height (which must be kept).
    qint64 lineOfWord(qint64 word) const;
    qint64 lineOfRow(qint64 row) const;
    qint64 lineOfY(qint64 y) const;
    const Line &lineAt(qint64 line) const { return lines[std::size_t(line)]; }
    int lineHeightOf(const Line &line) const { return lineHeight(line.kind()); }
    int rowStartX(bool wrapped) const { return wrapped ? left + wrapIndent : left; }

    Theme currentTheme;
    // The theme's fonts and line heights, made when first needed: a transcript that has shown
    // nothing yet needs no font system (a headless client may hold one before any GUI exists).
    // Transcripts in the same fonts share them: making them measures every printable character
    // in each font, which a client with a thousand chats would otherwise do a thousand times.
    struct Fonts
    {
        TextMeasurer measurer;
        std::array<int, lineKindCount> lineHeights{};
    };
    const Fonts &fonts() const;
    static std::shared_ptr<const Fonts> sharedFonts(const Theme &theme);
    mutable std::shared_ptr<const Fonts> madeFonts;
    std::array<QColor, 16> paletteColours;
    std::array<QColor, lineKindCount> kindColours;
    QColor viewBackground;

    ChunkedVector<Line> lines;
    ChunkedVector<Block> blocks;
    TextStore text;
    // Lets finished compressions reach this transcript (through the event loop) while it exists.
    std::shared_ptr<PackedBlock::Finished> packedHook;
    qint64 head = 0;                     // the oldest line kept (absolute)
    Start headStart;                     // where it starts
    Start endStart;                      // where a next line would start
    qsizetype maxLines = 0;

    int left = 0;
    int right = 0;
};

template <typename Visit>
void Transcript::forEachWord(qsizetype firstRow, qsizetype lastRow, Visit &&visit) const
{
    if (firstRow < 0 || firstRow >= rowCount())
        return;
    lastRow = qMin(lastRow, rowCount() - 1);
    const qint64 firstAbsolute = headStart.row + firstRow;
    const qint64 lastAbsolute = headStart.row + lastRow;
    qint64 line = lineOfRow(firstAbsolute);
    Start start = startOf(line);
    PlacedWord placed;
    while (start.row <= lastAbsolute) {
        const Line &stored = lineAt(line);
        const qint64 words = wordsIn(line);
        const int height = lineHeightOf(stored);
        WordReader reader(text.record(stored.record), words);
        qint64 row = start.row;
        int x = left;
        for (qint64 w = 0; w < words; ++w) {
            const StoredWord &word = reader.next();
            if (w > 0 && x + word.width > right) {
                ++row;
                x = left + wrapIndent;
            }
            if (row > lastAbsolute)
                break;
            if (row >= firstAbsolute) {
                placed.index = qsizetype(start.word + w - headStart.word);
                placed.row = qsizetype(row - headStart.row);
                placed.x = x;
                placed.y = start.y + (row - start.row) * height - headStart.y;
                placed.width = word.width;
                placed.height = height;
                placed.lineStart = w == 0;
                placed.style = WordStyle::fromBits(word.style);
                placed.utf8 = word.text;
                placed.utf8Length = word.length;
                visit(std::as_const(placed));
            }
            x += word.width;
        }
        start = {start.word + words, start.row + stored.rows(), start.y + qint64(stored.rows()) * height};
        ++line;
    }
}

namespace TranscriptRecord {

inline quint32 readVarint(const unsigned char *&at)
{
    quint32 value = 0;
    int shift = 0;
    while (*at & 0x80) {
        value |= quint32(*at++ & 0x7F) << shift;
        shift += 7;
    }
    return value | (quint32(*at++) << shift);
}

// How far a word runs when its record gives no length: its first byte, then through the next
// space or to the end of the text.
inline int plainLength(const char *at, const char *end)
{
    if (at == end)
        return 0;
    const char *cursor = at + 1;
    while (cursor < end)
        if (*cursor++ == ' ')
            break;
    return int(cursor - at);
}

// A record: the text's length in bytes, then a token a word, then the text, then what some words
// add (a style, a length) in word order. Laying out reads the tokens alone.
// A word's token byte: the width (63: a number follows in the tokens), whether a length follows
// in the additions, whether a style does.
inline constexpr unsigned widthMask = 0x3F;
inline constexpr unsigned lengthFollows = 0x40;
inline constexpr unsigned styleFollows = 0x80;

} // namespace TranscriptRecord

inline Transcript::WordReader::WordReader(const char *record, qint64 words)
{
    using namespace TranscriptRecord;
    auto *at = reinterpret_cast<const unsigned char *>(record);
    const quint32 textBytes = readVarint(at);
    token = at;
    for (qint64 w = 0; w < words; ++w)
        if ((*at++ & widthMask) == widthMask)
            readVarint(at);
    text = reinterpret_cast<const char *>(at);
    textEnd = text + textBytes;
    extra = reinterpret_cast<const unsigned char *>(textEnd);
}

inline Transcript::WidthReader::WidthReader(const char *record)
{
    auto *at = reinterpret_cast<const unsigned char *>(record);
    TranscriptRecord::readVarint(at);
    token = at;
}

inline int Transcript::WidthReader::next()
{
    using namespace TranscriptRecord;
    const unsigned width = *token++ & widthMask;
    if (width == widthMask) [[unlikely]]
        return int(readVarint(token));
    return int(width);
}

inline const Transcript::StoredWord &Transcript::WordReader::next()
{
    using namespace TranscriptRecord;
    const unsigned flags = *token++;
    current.width = (flags & widthMask) == widthMask ? int(readVarint(token)) : int(flags & widthMask);
    if (flags & styleFollows) {
        current.style = quint16(extra[0] | (extra[1] << 8));
        extra += 2;
    }
    current.length = flags & lengthFollows ? int(readVarint(extra)) : plainLength(text, textEnd);
    current.text = text;
    text += current.length;
    return current;
}

} // namespace halyx
