#include "chat/Transcript.h"

#include <QFontMetrics>

namespace halyx {

namespace {

constexpr quint16 maxStoredWidth = 0xFFFF;

// Appends text as UTF-8; a lone surrogate (which has no UTF-8 form) becomes U+FFFD.
qsizetype appendUtf8(QByteArray &out, QStringView text)
{
    const qsizetype before = out.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(char16_t(c), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.append(char(c));
        } else if (c < 0x800) {
            out.append(char(0xC0 | (c >> 6)));
            out.append(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.append(char(0xE0 | (c >> 12)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        } else {
            out.append(char(0xF0 | (c >> 18)));
            out.append(char(0x80 | ((c >> 12) & 0x3F)));
            out.append(char(0x80 | ((c >> 6) & 0x3F)));
            out.append(char(0x80 | (c & 0x3F)));
        }
    }
    return out.size() - before;
}

// The index of the last element whose key is at most value, or -1; keys ascend.
template <typename Container, typename Key>
qsizetype lastAtMost(const Container &items, qsizetype count, qint64 value, Key key)
{
    qsizetype low = 0;
    qsizetype high = count; // first index whose key is above value
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (qint64(key(items[std::size_t(middle)])) <= value)
            low = middle + 1;
        else
            high = middle;
    }
    return low - 1;
}

} // namespace

Transcript::Transcript(const Theme &theme, QObject *parent)
    : QObject(parent)
{
    setTheme(theme);
}

void Transcript::setTheme(const Theme &theme)
{
    currentTheme = theme;
    madeFonts.reset();
    for (int kind = 0; kind < lineKindCount; ++kind)
        kindColours[std::size_t(kind)] = Colours::toQColor(theme.kinds[std::size_t(kind)].colour);
    for (int code = 0; code < Colours::paletteSize; ++code)
        paletteColours[std::size_t(code)] = Colours::toQColor(Colours::palette(code));
    viewBackground = Colours::toQColor(theme.backColour);
    if (!words.empty()) {
        remeasure();
        layoutFrom(0);
    }
    Q_EMIT themeChanged();
}

const Transcript::Fonts &Transcript::fonts() const
{
    if (!madeFonts) {
        Fonts &made = madeFonts.emplace();
        made.measurer.setTheme(currentTheme);
        for (int kind = 0; kind < lineKindCount; ++kind)
            made.lineHeights[std::size_t(kind)] = QFontMetrics(currentTheme.baseFont(LineKind(kind))).height();
    }
    return *madeFonts;
}

Transcript::Look Transcript::look(WordStyle style) const
{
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
    if (result.opaque)
        result.back = colour(style.backColour());
    return result;
}

void Transcript::addLine(LineKind kind, const QString &line)
{
    QStringView rest(line);
    // A code at the very end has nothing to act on.
    if (!rest.isEmpty() && IrcCodes::isCode(rest.back()))
        rest.chop(1);

    const qsizetype firstNew = wordCount();
    lineBytes.clear();
    FormatState state(kind, currentTheme.kind(kind).bold, currentTheme.ignored);
    if (rest.isEmpty())
        appendWord({}, state.style(), 0);
    while (!rest.isEmpty()) {
        // A word is its first character and what follows up to the next code or through the
        // next space, so every code starts a word of its own.
        qsizetype end = 1;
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
        if (IrcCodes::isCode(piece.front())) {
            const QChar code = piece.front();
            piece = piece.mid(1);
            state.apply(code, piece);
        }
        cutIntoWords(piece, state.style());
    }
    lines.push_back({text.append(lineBytes.constData(), std::size_t(lineBytes.size())), quint32(firstNew), kind});
    layoutFrom(firstNew);
    Q_EMIT wordsAdded(firstNew);
}

// A word wider than maxWordWidth is cut into pieces of at most that width (at least one
// character each), which then wrap like any other words.
void Transcript::cutIntoWords(QStringView piece, WordStyle style)
{
    if (piece.isEmpty()) {
        appendWord({}, style, 0);
        return;
    }
    while (!piece.isEmpty()) {
        int width = 0;
        const qsizetype length = fonts().measurer.fit(style, piece, maxWordWidth, maxWordLength, &width);
        appendWord(piece.left(length), style, width);
        piece = piece.mid(length);
    }
}

void Transcript::appendWord(QStringView wordText, WordStyle style, int width)
{
    const qsizetype bytes = appendUtf8(lineBytes, wordText);
    words.push_back({quint16(bytes), quint16(qBound(0, width, int(maxStoredWidth))), style.toBits()});
}

void Transcript::clear()
{
    words.clear();
    lines.clear();
    rows.clear();
    text.clear();
    lineBytes = QByteArray();
    Q_EMIT cleared();
}

bool Transcript::setTextEdges(int newLeft, int newRight)
{
    if (newLeft == left && newRight == right)
        return false;
    left = newLeft;
    right = newRight;
    if (!words.empty())
        layoutFrom(0);
    return true;
}

// Each line starts a row at the left edge; a word that would pass the right edge starts a new row
// indented by wrapIndent. Widths include trailing spaces, so a space can cause a wrap.
void Transcript::layoutFrom(qsizetype firstWord)
{
    qsizetype lineIndex = lineOfWord(firstWord);
    rows.truncate(firstWord == 0 ? 0 : std::size_t(rowOfWord(firstWord - 1) + 1));
    qint64 y = rows.empty() ? 0 : rows.back().y + rows.back().height;
    const qsizetype lineTotal = lineCount();
    for (; lineIndex < lineTotal; ++lineIndex) {
        const Line &line = lines[std::size_t(lineIndex)];
        const qsizetype end = lineIndex + 1 < lineTotal ? qsizetype(lines[std::size_t(lineIndex + 1)].firstWord) : wordCount();
        const quint16 height = quint16(lineHeight(line.kind));
        rows.push_back({y, line.firstWord, height, false});
        int x = left + words[line.firstWord].width;
        for (qsizetype w = line.firstWord + 1; w < end; ++w) {
            const int width = words[std::size_t(w)].width;
            if (x + width > right) {
                y += height;
                rows.push_back({y, quint32(w), height, true});
                x = left + wrapIndent + width;
            } else {
                x += width;
            }
        }
        y += height;
    }
}

void Transcript::remeasure()
{
    const qsizetype lineTotal = lineCount();
    for (qsizetype lineIndex = 0; lineIndex < lineTotal; ++lineIndex) {
        const Line &line = lines[std::size_t(lineIndex)];
        const qsizetype end = lineIndex + 1 < lineTotal ? qsizetype(lines[std::size_t(lineIndex + 1)].firstWord) : wordCount();
        const char *cursor = line.text;
        for (qsizetype w = line.firstWord; w < end; ++w) {
            Word &stored = words[std::size_t(w)];
            const QString wordText = QString::fromUtf8(cursor, stored.length);
            stored.width = quint16(qBound(0, fonts().measurer.width(WordStyle::fromBits(stored.style), wordText), int(maxStoredWidth)));
            cursor += stored.length;
        }
    }
}

qint64 Transcript::contentHeight() const
{
    return rows.empty() ? 0 : rows.back().y + rows.back().height;
}

qsizetype Transcript::lineOfWord(qsizetype word) const
{
    return qMax<qsizetype>(0, lastAtMost(lines, lineCount(), word, [](const Line &line) { return line.firstWord; }));
}

qsizetype Transcript::rowOfWord(qsizetype word) const
{
    if (word < 0 || word >= wordCount())
        return -1;
    return lastAtMost(rows, rowCount(), word, [](const Row &row) { return row.firstWord; });
}

qsizetype Transcript::rowEnd(qsizetype row) const
{
    return row + 1 < rowCount() ? qsizetype(rows[std::size_t(row + 1)].firstWord) : wordCount();
}

Transcript::RowInfo Transcript::row(qsizetype index) const
{
    const Row &stored = rows[std::size_t(index)];
    return {stored.y, stored.height, rowStartX(stored), stored.firstWord, rowEnd(index), stored.wrapped};
}

qsizetype Transcript::firstRowAtOrBelow(qint64 y) const
{
    return lastAtMost(rows, rowCount(), y - 1, [](const Row &row) { return row.y; }) + 1;
}

qsizetype Transcript::rowAt(qint64 y) const
{
    const qsizetype found = lastAtMost(rows, rowCount(), y, [](const Row &row) { return row.y; });
    if (found < 0)
        return -1;
    const Row &candidate = rows[std::size_t(found)];
    return y < candidate.y + candidate.height ? found : -1;
}

qsizetype Transcript::wordAt(int x, qint64 y) const
{
    const qsizetype r = rowAt(y);
    if (r < 0)
        return -1;
    int wordLeft = rowStartX(rows[std::size_t(r)]);
    if (x < wordLeft)
        return -1;
    const qsizetype end = rowEnd(r);
    for (qsizetype w = rows[std::size_t(r)].firstWord; w < end; ++w) {
        const int wordRight = wordLeft + words[std::size_t(w)].width;
        if (x < wordRight)
            return w;
        wordLeft = wordRight;
    }
    return -1;
}

Transcript::PlacedWord Transcript::word(qsizetype index) const
{
    PlacedWord result;
    const qsizetype r = rowOfWord(index);
    forEachWord(r, r, [&](const PlacedWord &placed) {
        if (placed.index == index)
            result = placed;
    });
    return result;
}

std::size_t Transcript::memoryBytes() const
{
    return words.memoryBytes() + lines.memoryBytes() + rows.memoryBytes() + text.memoryBytes()
        + std::size_t(lineBytes.capacity());
}

} // namespace halyx
