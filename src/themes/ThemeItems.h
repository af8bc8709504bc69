#pragma once

#include "themes/Theme.h"

#include <QList>
#include <QStringList>
#include <QString>

namespace halyx {

// The rows of the theme editor's item list: what each one edits, with which kind of control, and
// the tip shown under it. Reading and writing a value goes through the item, so the editor, its
// tests and anything else that edits themes agree on which key an item stands for.
namespace ThemeItems {

enum class Editor {
    Separator, // selects nothing
    Uses,      // the theme's rows in the uses table
    Text,      // one-line text (author, description)
    Colour,    // palette, "Mix" and picking from the preview
    Flag,      // "Yes" / "No"
    Font,      // installed fonts
    Size,      // slider 8..24
    Margin,    // slider 0..1000 with "View Margins"
    Picture,   // the pictures in the themes folder
};

// What changes in the preview when the item changes (so the preview redoes only that part).
enum class Part { None, Transcript, NickList, Entry };

struct Item
{
    QString caption;
    Editor editor = Editor::Separator;
    Part part = Part::None;
    QString tip;
    // Exactly one of these is set, matching the editor (none for separators, uses and pictures).
    int &(*number)(Theme &) = nullptr;    // colours, sizes, margins
    bool &(*flag)(Theme &) = nullptr;
    QString &(*text)(Theme &) = nullptr;  // author, description, font names
};

// Every row, in the list's order.
const QList<Item> &all();
// The row with that caption, or null.
const Item *find(const QString &caption);

inline constexpr int smallestSize = 8;
inline constexpr int largestSize = 24;
inline constexpr int largestMargin = 1000;

// The text entry can only take these fonts; any other choice leaves its font as it was.
QStringList entryFonts();
bool isEntryFont(const QString &family);

// The text area the margins leave in a view of that size must be at least this large.
inline constexpr int narrowestTextArea = 90;
inline constexpr int lowestTextArea = 60;
// Whether margins leave a text area at least 90 pixels wide and 60 high in a view whose text may
// use width by height pixels (the width without the scroll bar while it shows).
bool marginsFit(const Margins &margins, int width, int height);

} // namespace ThemeItems
} // namespace halyx
