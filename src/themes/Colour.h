#pragma once

#include <QColor>
#include <QtGlobal>

namespace halyx {

// A colour as theme and settings files store it: 0x00BBGGRR, red in the low byte, written as a
// signed decimal. A negative value 0x80000000 | n names the desktop's system colour n, which is
// taken from the application palette so such themes follow the desktop.
using ColourValue = qint32;

namespace Colours {

inline constexpr ColourValue black = 0x000000;
inline constexpr ColourValue white = 0xFFFFFF;
inline constexpr ColourValue navy = 0x800000;

// The sixteen colours of the IRC colour code, indexed by the code's number.
inline constexpr int paletteSize = 16;
ColourValue palette(int code);

QColor toQColor(ColourValue value);
ColourValue fromQColor(const QColor &colour);

// Whether the value names a system colour rather than a plain one.
bool isSystemColour(ColourValue value);

} // namespace Colours
} // namespace halyx
