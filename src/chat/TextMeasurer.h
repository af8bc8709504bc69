#pragma once

#include "chat/TextFormat.h"

#include <QFont>
#include <QFontMetrics>
#include <QStringView>

#include <array>
#include <optional>

namespace halyx {

struct Theme;

// Measures words in the fonts of a theme. ASCII is measured from a table of glyph advances built
// once per font (the fonts draw without kerning, so a word's width is the sum of its glyphs), the
// control characters among it only where the engine agrees; anything else is measured by the
// font engine.
class TextMeasurer
{
public:
    void setTheme(const Theme &theme);

    const QFont &font(WordStyle style) const { return entry(style).font; }
    int ascent(WordStyle style) const { return entry(style).ascent; }

    int width(WordStyle style, QStringView text) const;

    // The length of the longest start of text (whole characters, at least one) that is at most
    // maxWidth pixels wide and at most maxLength code units long; its width goes to *fittingWidth.
    qsizetype fit(WordStyle style, QStringView text, int maxWidth, qsizetype maxLength, int *fittingWidth) const;

private:
    static constexpr char16_t firstPrintable = 0x20;
    static constexpr char16_t lastTabled = 0x7E;

    struct FontEntry
    {
        QFont font;
        std::optional<QFontMetrics> metrics;
        std::array<qreal, lastTabled + 1> advances{};
        std::array<bool, lastTabled + 1> tabled{}; // measured from advances
        int ascent = 0;
    };

    const FontEntry &entry(WordStyle style) const { return fonts[std::size_t(style.fontIndex())]; }
    static bool isTabled(const FontEntry &font, QStringView text);
    qreal tabledWidth(const FontEntry &font, QStringView text) const;

    std::array<FontEntry, WordStyle::fontCount> fonts;
};

} // namespace halyx
