#pragma once

#include "base/LineKind.h"

#include <QChar>
#include <QStringView>

#include <optional>

namespace halyx {

struct IgnoredCodes;

// The IRC formatting codes a transcript interprets.
namespace IrcCodes {
inline constexpr char16_t Bold = 0x02;
inline constexpr char16_t Colour = 0x03;
inline constexpr char16_t Plain = 0x0F;
inline constexpr char16_t Reverse = 0x16;
inline constexpr char16_t Underline = 0x1F;

inline bool isCode(QChar c)
{
    const char16_t u = c.unicode();
    return u == Bold || u == Colour || u == Plain || u == Reverse || u == Underline;
}
} // namespace IrcCodes

// A word's style in 16 bits: the line kind, bold, underline, a text colour and (when the cell is
// filled) a background colour. Colours are named, not stored: one of the sixteen colour-code
// colours, the kind's own colour, or the view's background colour, so a packed style means the
// same under any theme and needs no table of its own.
class WordStyle
{
public:
    enum ColourRef : quint8 { KindColour = 16, ViewBackground = 17 }; // 0..15: the colour-code palette

    constexpr WordStyle() = default;
    static constexpr WordStyle make(LineKind kind, bool bold, bool underline, quint8 text, bool opaque, quint8 back)
    {
        WordStyle style;
        style.bits = quint16(quint16(kind) | (bold ? 1u << 2 : 0u) | (underline ? 1u << 3 : 0u)
                             | (quint16(text & 0x1F) << 4) | (opaque ? 1u << 9 : 0u)
                             | (opaque ? quint16(back & 0x1F) << 10 : 0u));
        return style;
    }
    static constexpr WordStyle fromBits(quint16 bits)
    {
        WordStyle style;
        style.bits = bits;
        return style;
    }

    constexpr LineKind kind() const { return LineKind(bits & 0x3); }
    constexpr bool bold() const { return bits & (1u << 2); }
    constexpr bool underline() const { return bits & (1u << 3); }
    constexpr quint8 textColour() const { return quint8((bits >> 4) & 0x1F); }
    constexpr bool opaque() const { return bits & (1u << 9); }
    constexpr quint8 backColour() const { return quint8((bits >> 10) & 0x1F); }
    // The font of the style: kind, bold and underline; 0 .. fontCount - 1.
    constexpr int fontIndex() const { return int(bits & 0xF); }
    static constexpr int fontCount = 16;

    constexpr quint16 toBits() const { return bits; }
    constexpr bool operator==(const WordStyle &) const = default;

private:
    quint16 bits = 0;
};

// The running style while a line is cut into words: each formatting code at the start of a word
// changes it. Switched-off codes are still taken out of the text but change nothing.
class FormatState
{
public:
    FormatState(LineKind kind, bool baseBold, const IgnoredCodes &ignored);

    // Applies code and removes from rest whatever the code takes with it (the colour digits and commas).
    void apply(QChar code, QStringView &rest);
    WordStyle style() const;

private:
    void applyReverse();
    void applyPlain();
    void applyColour(QStringView &rest);

    const LineKind kind;
    const bool baseBold;
    const IgnoredCodes &ignored;
    bool bold;
    bool underline = false;
    bool reversed = false;
    bool opaque = false;
    quint8 text = WordStyle::KindColour;
    std::optional<quint8> background;
    std::optional<quint8> backgroundOverride;
};

} // namespace halyx
