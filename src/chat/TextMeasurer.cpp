#include "chat/TextMeasurer.h"

#include "themes/Theme.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <cmath>

namespace halyx {

void TextMeasurer::setTheme(const Theme &theme)
{
    for (int kindIndex = 0; kindIndex < lineKindCount; ++kindIndex) {
        const LineKind kind = LineKind(kindIndex);
        for (bool bold : {false, true}) {
            for (bool underline : {false, true}) {
                const WordStyle style = WordStyle::make(kind, bold, underline, 0, false, 0);
                FontEntry &target = fonts[std::size_t(style.fontIndex())];
                target.font = theme.baseFont(kind);
                target.font.setBold(bold);
                target.font.setUnderline(underline);
                target.metrics.emplace(target.font);
                target.ascent = target.metrics->ascent();
                const QFontMetricsF exact(target.font);
                for (char16_t c = firstPrintable; c <= lastTabled; ++c)
                    target.advances[c] = exact.horizontalAdvance(QChar(c));
                // A control character (the italic code, which this client shows as text, and the
                // like) takes the room it takes between glyphs, which may differ from its room on
                // its own. It is tabled when the font engine agrees at a word's start, inside and
                // before a blank; tabs and whatever else the engine lays out differently stay with
                // the engine, and so does a word of nothing but control characters.
                target.tabled.fill(false);
                const qreal x = target.advances[u'x'];
                const auto agrees = [&](const QString &text, qreal summed) {
                    return std::abs(exact.horizontalAdvance(text) - summed) < 1e-6
                        && target.metrics->horizontalAdvance(text) == int(std::lround(summed));
                };
                for (char16_t c = 1; c <= lastTabled; ++c) {
                    if (c >= firstPrintable) {
                        target.tabled[c] = true;
                        continue;
                    }
                    const QString control(QChar{c});
                    const QString letter = QStringLiteral("x");
                    const qreal inside = exact.horizontalAdvance(letter + control + letter) - 2 * x;
                    if (inside < 0 || !agrees(control + letter, inside + x)
                        || !agrees(letter + control + QStringLiteral(" "), x + inside + target.advances[u' '])
                        || !agrees(letter + control + control + letter, 2 * x + 2 * inside))
                        continue;
                    target.advances[c] = inside;
                    target.tabled[c] = true;
                }
            }
        }
    }
}

bool TextMeasurer::isTabled(const FontEntry &font, QStringView text)
{
    bool printable = false;
    for (QChar c : text) {
        if (c.unicode() > lastTabled || !font.tabled[c.unicode()])
            return false;
        printable = printable || c.unicode() >= firstPrintable;
    }
    return printable;
}

qreal TextMeasurer::tabledWidth(const FontEntry &font, QStringView text) const
{
    qreal sum = 0;
    for (QChar c : text)
        sum += font.advances[c.unicode()];
    return sum;
}

int TextMeasurer::width(WordStyle style, QStringView text) const
{
    const FontEntry &font = entry(style);
    if (isTabled(font, text))
        return int(std::lround(tabledWidth(font, text)));
    return font.metrics->horizontalAdvance(text.toString());
}

qsizetype TextMeasurer::fit(WordStyle style, QStringView text, int maxWidth, qsizetype maxLength, int *fittingWidth) const
{
    const FontEntry &font = entry(style);
    // Tabled characters are whole characters of their own, so the piece may end after any of
    // them when the character behind it is tabled too (nothing can join it to the piece). Only
    // the piece and that one character are looked at: a long word is cut into many pieces.
    {
        // lround(next) > maxWidth, without rounding every character: widths are positive.
        const qreal tooWide = maxWidth + 0.5;
        qreal sum = 0;
        qsizetype length = 0;
        bool tabled = true;
        bool printable = false;
        for (QChar c : text) {
            if (c.unicode() > lastTabled || !font.tabled[c.unicode()]) {
                tabled = false;
                break;
            }
            printable = printable || c.unicode() >= firstPrintable;
            const qreal next = sum + font.advances[c.unicode()];
            if (length == maxLength || (length > 0 && next >= tooWide))
                break;
            sum = next;
            ++length;
        }
        // A run of nothing but control characters is measured alone only as a whole tabled text.
        if (tabled && (printable || (text.size() <= maxLength && isTabled(font, text)))) {
            *fittingWidth = int(std::lround(sum));
            return length;
        }
    }

    // Ends of whole characters (grapheme clusters), so a cut never splits one, found only as far
    // as the search needs them: a long word is cut into many short pieces, and measuring all of
    // what remains for each piece would take time growing with the square of the word's length.
    // Nothing past maxLength + 1 decides a boundary at or before maxLength.
    const QString copy = text.left(maxLength + 1).toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, copy);
    std::vector<qsizetype> ends;
    bool allFound = false;
    // The end of the index-th character, when there is one.
    const auto endAt = [&](std::size_t index) -> std::optional<qsizetype> {
        while (ends.size() <= index && !allFound) {
            const qsizetype at = finder.toNextBoundary();
            if (at <= 0) {
                allFound = true;
            } else if (at > maxLength) {
                // A single character longer than the limit is cut between code points.
                if (ends.empty())
                    ends.push_back(QChar::isHighSurrogate(copy.at(maxLength - 1).unicode()) && maxLength > 1 ? maxLength - 1 : maxLength);
                allFound = true;
            } else {
                ends.push_back(at);
            }
        }
        if (ends.empty() && allFound)
            ends.push_back(copy.size());
        return index < ends.size() ? std::optional<qsizetype>(ends[index]) : std::nullopt;
    };

    const auto widthOf = [&](qsizetype length) { return font.metrics->horizontalAdvance(copy.left(length)); };
    // Widths grow with length: keep the first character whatever its width, then double the
    // count of characters until one does not fit or the text ends, then halve the last step.
    std::size_t low = 0;
    int lowWidth = widthOf(*endAt(0));
    std::size_t step = 1;
    std::optional<std::size_t> high; // known not to fit
    while (!high) {
        const std::optional<qsizetype> end = endAt(low + step);
        if (!end) {
            const std::size_t last = ends.size() - 1;
            if (last == low)
                break;
            const int lastWidth = widthOf(ends[last]);
            if (lastWidth <= maxWidth) {
                low = last;
                lowWidth = lastWidth;
                break;
            }
            high = last;
            break;
        }
        const int width = widthOf(*end);
        if (width > maxWidth) {
            high = low + step;
        } else {
            low += step;
            lowWidth = width;
            step *= 2;
        }
    }
    while (high && *high - low > 1) {
        const std::size_t middle = (low + *high) / 2;
        const int middleWidth = widthOf(ends[middle]);
        if (middleWidth <= maxWidth) {
            low = middle;
            lowWidth = middleWidth;
        } else {
            high = middle;
        }
    }
    *fittingWidth = lowWidth;
    return ends[low];
}

} // namespace halyx
