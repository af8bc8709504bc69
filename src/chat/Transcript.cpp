/*
 * Keeps a chat's lines as packed byte records and lays them out as wrapped rows of styled words.
 * addLine cuts a line into words at formatting codes and spaces, cuts words that are too wide with
 * the measurer, gathers them in a per-thread scratch and packs them with storeRecord; each line
 * keeps its record handle, word offset, rows and kind. Lines form blocks of 2^blockBits, each
 * holding its first word, row and y, so lookups search the blocks and then walk within one block.
 * Word, row and y indices given out are counted from headStart, the start of the oldest kept line.
 * A theme change remeasures and lays out again; an edge change only lays out again.
 */
#include "chat/Transcript.h"

#include <QFontMetrics>
#include <QHash>

#include <algorithm>

namespace halyx {

namespace {

// Stored widths are clamped to this so each fits in 16 bits; a wider word is laid out with this
// width.
constexpr quint16 maxStoredWidth = 0xFFFF;

// Appends text as UTF-8; a lone surrogate (which has no UTF-8 form) becomes U+FFFD. The bytes
// are written through a pointer into room made once: a flood stores a hundred characters a line.
qsizetype appendUtf8(QByteArray &out, QStringView text)
{
    const qsizetype before = out.size();
    // At most three bytes a code unit (a surrogate pair's four bytes stand for two units).
    out.resize(before + 3 * text.size());
    char *const start = out.data() + before;
    char *at = start;
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
    while (unit != end) {
        // ASCII takes one byte on the fast path; everything else goes through the multibyte forms
        // below.
        char32_t c = *unit++;
        if (c < 0x80) {
            *at++ = char(c);
            continue;
        }
        // A high surrogate followed by a low one is joined into one code point and both units are
        // consumed; any other surrogate is replaced.
        if (QChar::isHighSurrogate(c) && unit != end && QChar::isLowSurrogate(*unit))
            c = QChar::surrogateToUcs4(char16_t(c), *unit++);
        else if (QChar::isSurrogate(c))
            c = 0xFFFD;
        // Example: U+00E9 is below 0x800, so it becomes 0xC3 (0xC0 | 3) then 0xA9 (0x80 | 0x29); a
        // joined pair is at least 0x10000 and takes four bytes.
        if (c < 0x800) {
            *at++ = char(0xC0 | (c >> 6));
            *at++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *at++ = char(0xE0 | (c >> 12));
            *at++ = char(0x80 | ((c >> 6) & 0x3F));
            *at++ = char(0x80 | (c & 0x3F));
        } else {
            *at++ = char(0xF0 | (c >> 18));
            *at++ = char(0x80 | ((c >> 12) & 0x3F));
            *at++ = char(0x80 | ((c >> 6) & 0x3F));
            *at++ = char(0x80 | (c & 0x3F));
        }
    }
    // Cut back to the bytes actually written; the returned count is the word's byte length, which
    // appendWord stores.
    out.resize(before + (at - start));
    return at - start;
}

// Writes value as a varint at `at`, returning the end; at most five bytes.
char *writeVarint(char *at, quint32 value)
{
    // Seven bits per byte, lowest first, with the top bit marking that more bytes follow: 300
    // becomes 0xAC then 0x02.
    while (value >= 0x80) {
        *at++ = char(0x80 | (value & 0x7F));
        value >>= 7;
    }
    *at++ = char(value);
    return at;
}

// Lines dropped at a time once a chat is over its limit: a small share of the limit, so
// dropping is rare and each drop is short.
qsizetype dropStep(qsizetype limit)
{
    // For a limit of 1000 this is 31; limits below 32 still drop one line, and very large limits
    // drop at most 8192.
    return qBound(qsizetype(1), limit / 32, qsizetype(8192));
}

} // namespace

// The hook lets the text store call adoptPacked when block packing finishes; it is shared so that
// remeasure can hand the same hook to the store it builds.
Transcript::Transcript(const Theme &theme, QObject *parent)
    : QObject(parent)
    , packedHook(std::make_shared<PackedBlock::Finished>([this] { text.adoptPacked(); }))
{
    text.setPackedHook(packedHook);
    setTheme(theme);
}

void Transcript::setTheme(const Theme &theme)
{
    currentTheme = theme;
    // Reset before remeasure, which calls fonts() and so builds fonts from the new theme; the
    // colours are resolved here once, so look() only indexes arrays.
    madeFonts.reset();
    for (int kind = 0; kind < lineKindCount; ++kind)
        kindColours[std::size_t(kind)] = Colours::toQColor(theme.kinds[std::size_t(kind)].colour);
    for (int code = 0; code < Colours::paletteSize; ++code)
        paletteColours[std::size_t(code)] = Colours::toQColor(Colours::palette(code));
    viewBackground = Colours::toQColor(theme.backColour);
    // Word widths and line heights may both change, so records are remeasured before rows are laid
    // out again from the oldest kept line.
    if (lineCount() > 0) {
        remeasure();
        layoutFrom(head);
    }
    Q_EMIT themeChanged();
}

Transcript::Scratch &Transcript::scratch()
{
    // One scratch per thread, shared by every transcript on that thread; its buffers keep their
    // capacity between lines. lineBytes and lineWords carry a line's words, while storeRecord
    // writes through recordBytes and extraBytes, so passing the first two into it does not alias.
    static thread_local Scratch shared;
    return shared;
}

const Transcript::Fonts &Transcript::fonts() const
{
    // Built on first use after each theme change.
    if (!madeFonts)
        madeFonts = sharedFonts(currentTheme);
    return *madeFonts;
}

std::shared_ptr<const Transcript::Fonts> Transcript::sharedFonts(const Theme &theme)
{
    // Fonts stay while a transcript uses them; the GUI thread alone draws and measures.
    static QHash<QString, std::weak_ptr<const Fonts>> made;
    // The key joins every kind's base font key, so transcripts whose themes use the same fonts
    // share one measurer and height table even if their colours differ.
    QString key;
    for (int kind = 0; kind < lineKindCount; ++kind)
        key += theme.baseFont(LineKind(kind)).key() + QLatin1Char('\n');
    // Only weak pointers are held, so a Fonts lives only while some transcript holds it; a live
    // one is reused.
    if (std::shared_ptr<const Fonts> found = made.value(key).lock())
        return found;
    auto fonts = std::make_shared<Fonts>();
    fonts->measurer.setTheme(theme);
    for (int kind = 0; kind < lineKindCount; ++kind)
        fonts->lineHeights[std::size_t(kind)] = QFontMetrics(theme.baseFont(LineKind(kind))).height();
    // Expired entries are purged before each insert, so the cache does not grow with every theme
    // ever loaded.
    made.removeIf([](const auto &entry) { return entry.value().expired(); });
    made.insert(key, fonts);
    return fonts;
}

Transcript::Look Transcript::look(WordStyle style) const
{
    // Colour references 0..15 index the palette, KindColour picks the colour of the style's line
    // kind, and any other value gives the view background.
    const auto colour = [&](quint8 ref) {
        if (ref < Colours::paletteSize)
            return paletteColours[ref];
        if (ref == WordStyle::KindColour)
            return kindColours[std::size_t(indexOf(style.kind()))];
        return viewBackground;
    };
    Look result;
    result.font = &fonts().measurer.font(style);
    result.ascent = fonts().measurer.ascent(style);
    result.text = colour(style.textColour());
    result.opaque = style.opaque();
    // A background colour is resolved only for opaque styles; otherwise back keeps its default.
    if (result.opaque)
        result.back = colour(style.backColour());
    return result;
}

void Transcript::addLine(LineKind kind, const QString &line)
{
    // At the limit, drop down to it and a step more: with a limit of 1000 and 1000 lines, 31 go,
    // so this line and the next 30 are added without another drop.
    if (maxLines > 0 && lineCount() >= maxLines)
        dropOldest(qMin(lineCount(), lineCount() - maxLines + dropStep(maxLines)));

    QStringView rest(line);
    // A code at the very end has nothing to act on.
    if (!rest.isEmpty() && IrcCodes::isCode(rest.back()))
        rest.chop(1);

    // The word count before this line; it is sent with wordsAdded so views know where the new
    // words begin.
    const qsizetype firstNew = wordCount();
    Scratch &work = scratch();
    // resize(0), not clear(): the buffers keep their memory from line to line.
    work.lineBytes.resize(0);
    work.lineWords.clear();
    // The state starts from the kind's bold setting in the theme and leaves ignored codes without
    // effect, though they are still stripped from the text.
    FormatState state(kind, currentTheme.kind(kind).bold, currentTheme.ignored);
    // An empty line still gets one empty word, since rowsOf and the row walks always read a first
    // width.
    if (rest.isEmpty())
        appendWord({}, state.style(), 0);
    while (!rest.isEmpty()) {
        // A word is its first character and what follows up to the next code or through the
        // next space, so every code starts a word of its own.
        qsizetype end = 1;
        // Example: "hi there" gives "hi " and "there"; for a, a bold code, then b, the pieces are
        // "a" and the code followed by "b".
        while (end < rest.size()) {
            const QChar c = rest[end];
            if (IrcCodes::isCode(c))
                break;
            ++end;
            if (c == QLatin1Char(' '))
                break;
        }
        QStringView piece = rest.left(end);
        rest = rest.mid(end);
        // The code is taken off the piece, and apply also removes any colour digits; a code with
        // nothing after it, as with two codes in a row, leaves an empty piece that still becomes a
        // zero-width word.
        if (IrcCodes::isCode(piece.front())) {
            const QChar code = piece.front();
            piece = piece.mid(1);
            state.apply(code, piece);
        }
        cutIntoWords(piece, state.style());
    }

    // Counted from the first line since clear, dropped lines included, because lines keeps
    // absolute indices.
    const qint64 index = qint64(lines.size());
    // Every 2^blockBits lines a block starts, recording the absolute word, row and y where it
    // begins.
    if ((index & ((1 << blockBits) - 1)) == 0)
        blocks.push_back({endStart.word, endStart.row, endStart.y});
    const Block &block = blocks[std::size_t(index >> blockBits)];
    const TextStore::Handle record = storeRecord(work.lineBytes, work.lineWords, index);
    // The word offset is relative to the block's first word; rows are filled in below, because
    // rowsOf reads the line's stored record.
    lines.push_back({record, quint32(endStart.word - block.firstWord), quint32(kind)});
    endStart.word += qint64(work.lineWords.size());
    // The new line starts where the last one ended.
    Line &added = lines.back();
    const int rows = rowsOf(added, qint64(work.lineWords.size()));
    // The row count sits above the two low bits, which hold the kind.
    added.rowsAndKind = (quint32(rows) << 2) | quint32(kind);
    endStart.row += rows;
    // The next line starts below this one's rows, each as tall as this kind's line height.
    endStart.y += qint64(rows) * lineHeight(kind);
    Q_EMIT wordsAdded(firstNew);
}

// A word wider than maxWordWidth is cut into pieces of at most that width (at least one
// character each), which then wrap like any other words.
void Transcript::cutIntoWords(QStringView piece, WordStyle style)
{
    // A zero-width empty word keeps the place of a code that had no text after it.
    if (piece.isEmpty()) {
        appendWord({}, style, 0);
        return;
    }
    while (!piece.isEmpty()) {
        int width = 0;
        // fit takes at least one character, so the loop ends; each piece keeps the width fit
        // measured for it.
        const qsizetype length = fonts().measurer.fit(style, piece, maxWordWidth, maxWordLength, &width);
        appendWord(piece.left(length), style, width);
        piece = piece.mid(length);
    }
}

void Transcript::appendWord(QStringView wordText, WordStyle style, int width)
{
    Scratch &work = scratch();
    // The stored length is in UTF-8 bytes, not UTF-16 units, and the width is clamped to 0..65535.
    const qsizetype bytes = appendUtf8(work.lineBytes, wordText);
    work.lineWords.push_back({bytes, qBound(0, width, int(maxStoredWidth)), style.toBits()});
}

// A record is a varint of the text's byte count, one header byte per word (its width, or widthMask
// with a varint width after the byte, plus flags), then the UTF-8 text, then the extras: two style
// bytes, low byte first, for each word whose style differs from the word before, and a varint byte
// length for each word whose length plainLength does not give.
TextStore::Handle Transcript::storeRecord(const QByteArray &utf8, const std::vector<PendingWord> &pending, qint64 line)
{
    using namespace TranscriptRecord;
    Scratch &work = scratch();
    QByteArray &recordBytes = work.recordBytes;
    QByteArray &extras = work.extraBytes;
    // Room for the worst case (every word with its own width, style and length), written
    // through pointers and cut to what was used.
    const qsizetype words = qsizetype(pending.size());
    // Worst case: five bytes for the text size, a header byte and a five-byte width per word, the
    // text, and per word two style bytes and a five-byte length.
    recordBytes.resize(5 + 6 * words + utf8.size() + 7 * words);
    extras.resize(7 * words);
    char *out = recordBytes.data();
    char *extra = extras.data();
    out = writeVarint(out, quint32(utf8.size()));
    const char *at = utf8.constData();
    const char *end = at + utf8.size();
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const PendingWord &word = pending[i];
        // The first word always carries its style; later words carry one only when it changes.
        const bool newStyle = i == 0 || word.style != pending[i - 1].style;
        // A length is written only when it differs from what plainLength gives for the text at
        // this point.
        const bool ownLength = plainLength(at, end) != word.length;
        const bool bigWidth = word.width >= int(widthMask);
        *out++ = char((bigWidth ? widthMask : unsigned(word.width)) | (ownLength ? lengthFollows : 0u)
                      | (newStyle ? styleFollows : 0u));
        if (bigWidth)
            out = writeVarint(out, quint32(word.width));
        if (newStyle) {
            *extra++ = char(word.style & 0xFF);
            *extra++ = char(word.style >> 8);
        }
        if (ownLength)
            extra = writeVarint(extra, quint32(word.length));
        // The next word's plainLength check starts at that word's own bytes.
        at += word.length;
    }
    out = std::copy(utf8.constData(), utf8.constData() + utf8.size(), out);
    out = std::copy(extras.constData(), static_cast<const char *>(extra), out);
    // The record is stored under its line index, which releaseBefore later uses to drop whole
    // lines.
    return text.append(recordBytes.constData(), std::size_t(out - recordBytes.constData()), line);
}

void Transcript::clear()
{
    lines.clear();
    blocks.clear();
    text.clear();
    head = 0;
    headStart = endStart = Start();
    Q_EMIT cleared();
}

void Transcript::setLineLimit(qsizetype limit)
{
    // A negative limit counts as 0, which means no limit; here only the excess is dropped, without
    // the extra step addLine uses.
    maxLines = qMax<qsizetype>(0, limit);
    if (maxLines > 0 && lineCount() > maxLines)
        dropOldest(lineCount() - maxLines);
}

void Transcript::dropOldest(qsizetype count)
{
    if (count <= 0)
        return;
    // When every line goes, the new start is the end position.
    const qint64 newHead = head + count;
    const Start newStart = newHead < qint64(lines.size()) ? startOf(newHead) : endStart;
    // How many words, rows and y units left the front; the signal carries these so views can shift
    // their indices.
    const Start dropped{newStart.word - headStart.word, newStart.row - headStart.row, newStart.y - headStart.y};
    head = newHead;
    headStart = newStart;
    // The lines of the oldest kept block stay: finding where a line starts walks from there.
    const qint64 firstBlockLine = (head >> blockBits) << blockBits;
    lines.releaseBefore(std::size_t(firstBlockLine));
    blocks.releaseBefore(std::size_t(head >> blockBits));
    text.releaseBefore(head);
    Q_EMIT linesDropped(qsizetype(dropped.word), qsizetype(dropped.row), dropped.y);
}

bool Transcript::setTextEdges(int newLeft, int newRight)
{
    // Unchanged edges return false and leave the layout alone; otherwise every kept line is
    // wrapped again.
    if (newLeft == left && newRight == right)
        return false;
    left = newLeft;
    right = newRight;
    if (lineCount() > 0)
        layoutFrom(head);
    return true;
}

// Each line starts a row at the left edge; a word that would pass the right edge starts a new row
// indented by wrapIndent. Widths include trailing spaces, so a space can cause a wrap.
int Transcript::rowsOf(const Line &line, qint64 words) const
{
    WidthReader reader(text.record(line.record));
    int rows = 1;
    // The first word always sits on the first row, however wide. Example: left 0, right 100,
    // widths 60, 30, 20: x reaches 60, then 90, then 110, which passes 100, so the third word
    // opens row 2 at wrapIndent + 20.
    int x = left + reader.next();
    for (qint64 w = 1; w < words; ++w) {
        const int width = reader.next();
        x += width;
        if (x > right) {
            ++rows;
            x = left + wrapIndent + width;
        }
    }
    return rows;
}

void Transcript::layoutFrom(qint64 firstLine)
{
    // The walk starts from firstLine's stored position, so its block and the lines before it in
    // that block must already be laid out.
    Start at = startOf(firstLine);
    const qint64 lineTotal = qint64(lines.size());
    const std::array<int, lineKindCount> heights = fonts().lineHeights;
    for (qint64 index = firstLine; index < lineTotal; ++index) {
        // A block's first line refreshes the block's row and y; its first word does not change.
        if ((index & ((1 << blockBits) - 1)) == 0) {
            Block &block = blocks[std::size_t(index >> blockBits)];
            block.firstRow = at.row;
            block.y = at.y;
        }
        Line &line = lines[std::size_t(index)];
        // Word counts do not change: the next line's first word ends this one.
        const qint64 nextWord = index + 1 < lineTotal
                                    ? blocks[std::size_t((index + 1) >> blockBits)].firstWord + lineAt(index + 1).wordOffset
                                    : endStart.word;
        // Rows come from the stored widths and the current edges, so only the row and y totals
        // shift.
        const int rows = rowsOf(line, nextWord - at.word);
        line.rowsAndKind = (quint32(rows) << 2) | quint32(line.kind());
        at.word = nextWord;
        at.row += rows;
        at.y += qint64(rows) * heights[std::size_t(indexOf(line.kind()))];
    }
    endStart = at;
}

// Every word is measured again in the theme's fonts, so every record is written again.
void Transcript::remeasure()
{
    // The new store shares the packing hook, so adoptPacked keeps working after it replaces text.
    TextStore measured;
    measured.setPackedHook(packedHook);
    const qint64 lineTotal = qint64(lines.size());
    for (qint64 index = head; index < lineTotal; ++index) {
        Line &line = lines[std::size_t(index)];
        const qint64 words = wordsIn(index);
        WordReader reader(text.record(line.record), words);
        Scratch &work = scratch();
        work.lineBytes.resize(0);
        work.lineWords.clear();
        for (qint64 w = 0; w < words; ++w) {
            const StoredWord &word = reader.next();
            // Each word's bytes are copied unchanged and its style is kept; only the width comes
            // from the new fonts.
            const QString wordText = QString::fromUtf8(word.text, word.length);
            work.lineBytes.append(word.text, word.length);
            const int width = fonts().measurer.width(WordStyle::fromBits(word.style), wordText);
            work.lineWords.push_back({word.length, qBound(0, width, int(maxStoredWidth)), word.style});
        }
        // storeRecord appends to text, so the new store is swapped in only for this write and
        // swapped back so the next line is read from the old records; only lines from head on are
        // copied.
        std::swap(text, measured);
        line.record = storeRecord(work.lineBytes, work.lineWords, index);
        std::swap(text, measured);
    }
    text = std::move(measured);
}

Transcript::Start Transcript::startOf(qint64 line) const
{
    // The block gives the row and y of its first line; the lines before this one in its block are
    // walked, so the cost is at most one block.
    const qint64 first = (line >> blockBits) << blockBits;
    const Block &block = blocks[std::size_t(line >> blockBits)];
    // The first word needs no walk: it is the block's first word plus the line's stored offset.
    Start at{block.firstWord + lineAt(line).wordOffset, block.firstRow, block.y};
    for (qint64 index = first; index < line; ++index) {
        const Line &before = lineAt(index);
        at.row += before.rows();
        at.y += qint64(before.rows()) * lineHeightOf(before);
    }
    return at;
}

qint64 Transcript::wordsIn(qint64 line) const
{
    // A line's word count is where the next line starts minus where this one does; the last line
    // ends at endStart.
    const qint64 begin = blocks[std::size_t(line >> blockBits)].firstWord + lineAt(line).wordOffset;
    if (line + 1 >= qint64(lines.size()))
        return endStart.word - begin;
    return blocks[std::size_t((line + 1) >> blockBits)].firstWord + lineAt(line + 1).wordOffset - begin;
}

namespace {

// The last index in [low, high) whose key is at most value (low when none is); keys ascend.
template <typename Key>
qint64 lastAtMost(qint64 low, qint64 high, qint64 value, Key key)
{
    // Example: keys 0, 5, 9 and value 6 give index 1; a value below every key gives low.
    qint64 first = low;
    while (low < high) {
        const qint64 middle = low + (high - low) / 2;
        if (key(middle) <= value)
            low = middle + 1;
        else
            high = middle;
    }
    return qMax(first, low - 1);
}

} // namespace

qint64 Transcript::lineOfWord(qint64 word) const
{
    const qint64 lineTotal = qint64(lines.size());
    // Find the last kept block starting at or before the word, then the last line inside it,
    // clipped to head and to the line count.
    const qint64 block = lastAtMost(head >> blockBits, ((lineTotal - 1) >> blockBits) + 1, word,
                                    [this](qint64 b) { return blocks[std::size_t(b)].firstWord; });
    const qint64 firstLine = qMax(head, block << blockBits);
    const qint64 endLine = qMin(lineTotal, (block + 1) << blockBits);
    const qint64 base = blocks[std::size_t(block)].firstWord;
    return lastAtMost(firstLine, endLine, word, [&](qint64 l) { return base + lineAt(l).wordOffset; });
}

qint64 Transcript::lineOfRow(qint64 row) const
{
    const qint64 lineTotal = qint64(lines.size());
    const qint64 block = lastAtMost(head >> blockBits, ((lineTotal - 1) >> blockBits) + 1, row,
                                    [this](qint64 b) { return blocks[std::size_t(b)].firstRow; });
    qint64 line = block << blockBits;
    qint64 at = blocks[std::size_t(block)].firstRow;
    // The walk starts at the block's first line, even below head, because the block's first row
    // counts those lines; the last line takes any row past the end.
    while (line + 1 < lineTotal && at + lineAt(line).rows() <= row) {
        at += lineAt(line).rows();
        ++line;
    }
    return line;
}

qint64 Transcript::lineOfY(qint64 y) const
{
    const qint64 lineTotal = qint64(lines.size());
    const qint64 block = lastAtMost(head >> blockBits, ((lineTotal - 1) >> blockBits) + 1, y,
                                    [this](qint64 b) { return blocks[std::size_t(b)].y; });
    qint64 line = block << blockBits;
    qint64 at = blocks[std::size_t(block)].y;
    // Same walk as lineOfRow, adding each line's rows times its kind's height.
    while (line + 1 < lineTotal) {
        const Line &current = lineAt(line);
        const qint64 height = qint64(current.rows()) * lineHeightOf(current);
        if (at + height > y)
            break;
        at += height;
        ++line;
    }
    return line;
}

qsizetype Transcript::rowOfWord(qsizetype word) const
{
    // -1 for an index outside the kept words; the result is a row counted from the oldest kept
    // row.
    if (word < 0 || word >= wordCount())
        return -1;
    const qint64 absolute = headStart.word + word;
    const qint64 line = lineOfWord(absolute);
    const Start start = startOf(line);
    WidthReader reader(text.record(lineAt(line).record));
    qint64 row = start.row;
    int x = left + reader.next();
    // The same wrap rule as rowsOf, written as x + width > right, walked only as far as the wanted
    // word.
    for (qint64 w = start.word + 1; w <= absolute; ++w) {
        const int width = reader.next();
        if (x + width > right) {
            ++row;
            x = left + wrapIndent + width;
        } else {
            x += width;
        }
    }
    return qsizetype(row - headStart.row);
}

Transcript::RowInfo Transcript::row(qsizetype index) const
{
    const qint64 absolute = headStart.row + index;
    const qint64 line = lineOfRow(absolute);
    const Start start = startOf(line);
    const Line &stored = lineAt(line);
    const qint64 words = wordsIn(line);
    // wanted is the row's place within its line; the walk records where that row's words begin and
    // stops at the first word of the following row.
    const qint64 wanted = absolute - start.row;
    WidthReader reader(text.record(stored.record));
    qint64 rowNow = 0;
    qint64 first = 0;
    qint64 end = words;
    int x = left + reader.next();
    for (qint64 w = 1; w < words; ++w) {
        const int width = reader.next();
        if (x + width > right) {
            ++rowNow;
            x = left + wrapIndent + width;
            // Row 0 keeps first at 0, and the line's last row keeps end at the line's word count.
            if (rowNow == wanted)
                first = w;
            else if (rowNow == wanted + 1) {
                end = w;
                break;
            }
        } else {
            x += width;
        }
    }
    const int height = lineHeightOf(stored);
    // Positions are relative to headStart, and rowStartX is told whether this row comes after the
    // line's first.
    return {start.y + wanted * height - headStart.y, height, rowStartX(wanted > 0),
            qsizetype(start.word + first - headStart.word), qsizetype(start.word + end - headStart.word), wanted > 0};
}

qsizetype Transcript::rowAt(qint64 y) const
{
    // Out of range gives -1; y is counted from the top of the oldest kept line.
    if (y < 0 || y >= contentHeight())
        return -1;
    const qint64 absolute = headStart.y + y;
    const qint64 line = lineOfY(absolute);
    const Start start = startOf(line);
    // Example: a line whose top is at 100 with height 15 puts y 131 on its third row, since (131 -
    // 100) / 15 = 2.
    return qsizetype(start.row + (absolute - start.y) / lineHeightOf(lineAt(line)) - headStart.row);
}

qsizetype Transcript::firstRowAtOrBelow(qint64 y) const
{
    if (y <= 0)
        return 0;
    if (y - 1 >= contentHeight())
        return rowCount();
    // The first row whose top is at or below y: with rows 15 high, y 30 gives row 2 and y 31 gives
    // row 3; past the content the result is rowCount().
    return rowAt(y - 1) + 1;
}

qsizetype Transcript::wordAt(int x, qint64 y) const
{
    const qsizetype r = rowAt(y);
    if (r < 0)
        return -1;
    qsizetype found = -1;
    // Only the row under y is walked; the first word spanning x wins, and a point between or after
    // words gives -1.
    forEachWord(r, r, [&](const PlacedWord &placed) {
        if (found < 0 && x >= placed.x && x < placed.x + placed.width)
            found = placed.index;
    });
    return found;
}

Transcript::PlacedWord Transcript::word(qsizetype index) const
{
    PlacedWord result;
    const qsizetype r = rowOfWord(index);
    // The word's row is walked and its placement picked out; if nothing matches, a default
    // PlacedWord is returned.
    forEachWord(r, r, [&](const PlacedWord &placed) {
        if (placed.index == index)
            result = placed;
    });
    return result;
}

std::size_t Transcript::memoryBytes() const
{
    // The memory of the line table, the block table and the stored text.
    return lines.memoryBytes() + blocks.memoryBytes() + text.memoryBytes();
}

void Transcript::waitForPacking()
{
    // Waits for outstanding packing, then adopts the packed blocks now rather than when the hook
    // runs.
    BlockPacking::waitForDone();
    text.adoptPacked();
}

} // namespace halyx
