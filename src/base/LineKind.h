#pragma once

#include <QtGlobal>

namespace halyx {

// The kind a transcript line is added with; it picks the line's base font, size, colour and style.
enum class LineKind : quint8 { Server = 0, Other = 1, You = 2 };

inline constexpr int lineKindCount = 3;

inline constexpr int indexOf(LineKind kind)
{
    return int(kind);
}

} // namespace halyx
