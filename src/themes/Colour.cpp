#include "themes/Colour.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace halyx::Colours {

namespace {

constexpr std::array<ColourValue, paletteSize> ircPalette{
    0xFFFFFF, // white
    0x000000, // black
    0x800000, // navy
    0x008000, // green
    0x0000FF, // red
    0x07548D, // brown
    0x800080, // purple
    0x0575FF, // orange
    0x00FFFF, // yellow
    0x00FF00, // lime
    0x808000, // teal
    0xFFFF00, // cyan
    0xFF0000, // blue
    0xCAB1F3, // pink
    0x808080, // grey
    0xC0C0C0, // silver
};

constexpr quint32 systemFlag = 0x80000000u;

struct SystemRole
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The desktop's system colour numbers, each with the palette role that plays the same part.
SystemRole roleForSystemColour(quint32 index)
{
    using P = QPalette;
    switch (index) {
    case 0: return {P::Active, P::Button};             // scroll bar
    case 1: return {P::Active, P::Window};             // desktop
    case 2: return {P::Active, P::Highlight};          // active caption
    case 3: return {P::Inactive, P::Mid};              // inactive caption
    case 4: return {P::Active, P::Window};             // menu
    case 5: return {P::Active, P::Base};               // window background
    case 6: return {P::Active, P::Shadow};             // window frame
    case 7: return {P::Active, P::WindowText};         // menu text
    case 8: return {P::Active, P::Text};               // window text
    case 9: return {P::Active, P::HighlightedText};    // caption text
    case 10:                                           // active border
    case 11: return {P::Active, P::Window};            // inactive border
    case 12: return {P::Active, P::Dark};              // application workspace
    case 13: return {P::Active, P::Highlight};         // highlight
    case 14: return {P::Active, P::HighlightedText};   // highlighted text
    case 15: return {P::Active, P::Button};            // button face
    case 16: return {P::Active, P::Dark};              // button shadow
    case 17: return {P::Disabled, P::Text};            // grey text
    case 18: return {P::Active, P::ButtonText};        // button text
    case 19: return {P::Disabled, P::WindowText};      // inactive caption text
    case 20: return {P::Active, P::Light};             // button highlight
    case 21: return {P::Active, P::Shadow};            // dark 3-D shadow
    case 22: return {P::Active, P::Midlight};          // 3-D light
    case 23: return {P::Active, P::ToolTipText};       // tooltip text
    case 24: return {P::Active, P::ToolTipBase};       // tooltip background
    case 26: return {P::Active, P::Link};              // hot-tracked item
    case 27:                                           // caption gradients
    case 28:
    case 29: return {P::Active, P::Highlight};         // menu highlight
    case 30: return {P::Active, P::Window};            // menu bar
    default: return {P::Active, P::WindowText};
    }
}

} // namespace

ColourValue palette(int code)
{
    return code >= 0 && code < paletteSize ? ircPalette[std::size_t(code)] : black;
}

bool isSystemColour(ColourValue value)
{
    return (quint32(value) & 0xFF000000u) == systemFlag;
}

QColor toQColor(ColourValue value)
{
    if (isSystemColour(value)) {
        const SystemRole system = roleForSystemColour(quint32(value) & 0xFFu);
        const QPalette palette = qGuiApp ? QGuiApplication::palette() : QPalette();
        return palette.color(system.group, system.role);
    }
    const quint32 bits = quint32(value);
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

ColourValue fromQColor(const QColor &colour)
{
    return ColourValue(quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16));
}

} // namespace halyx::Colours
