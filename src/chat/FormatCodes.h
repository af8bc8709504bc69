#pragma once

#include <QChar>
#include <QString>

namespace halyx {

// The user's own format characters, held in typed text and settings as the code points
// U+0081..U+0085 and turned into the IRC codes only when a line is sent.
namespace FormatCodes {

inline constexpr char16_t Bold = 0x81;
inline constexpr char16_t Underline = 0x82;
inline constexpr char16_t Reverse = 0x83;
inline constexpr char16_t Colour = 0x84;
inline constexpr char16_t Plain = 0x85;

// The format character a Ctrl+letter stores (B, U, R, K, O), or a null QChar for any other letter.
QChar forControlLetter(QChar letter);

// Replaces each U+0081..U+0085 by its IRC code (0x02, 0x1F, 0x16, 0x03, 0x0F); nothing else changes.
QString toWire(const QString &text);

// Removes the IRC codes from text shown without formatting (topic bars, lists): 0x02, 0x1F, 0x16,
// 0x0F, and 0x03 with up to five digits or commas after it.
QString strip(const QString &text);

} // namespace FormatCodes
} // namespace halyx
