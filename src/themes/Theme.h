#pragma once

#include "base/LineKind.h"
#include "themes/Colour.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>

namespace halyx {

// The base look of one kind of transcript line. Underline is never a base style.
struct KindLook
{
    QString fontName;
    int size = 8;
    ColourValue colour = Colours::black;
    bool bold = false;
    bool italic = false;
    bool operator==(const KindLook &) const = default;
};

// Edges of the text area in thousandths of the view's width (left, right) and height (top, bottom).
struct Margins
{
    int left = 5;
    int top = 5;
    int right = 995;
    int bottom = 995;
    bool operator==(const Margins &) const = default;
};

// Formatting codes whose effect is switched off; the codes are still removed from the text.
struct IgnoredCodes
{
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool textColour = false;
    bool backColour = false;
    bool operator==(const IgnoredCodes &) const = default;
};

struct BackgroundPicture
{
    bool on = false;
    bool stretch = false;
    QString name = QStringLiteral("l");
    QImage image; // loaded when the theme is read with the picture on
    bool operator==(const BackgroundPicture &) const = default;
};

struct EntryLook
{
    ColourValue textColour = Colours::black;
    ColourValue backColour = Colours::black;
    int fontSize = 8;
    QString fontName = QStringLiteral("MS SANS SERIF");
    QFont font() const;
    bool operator==(const EntryLook &) const = default;
};

struct NickListLook
{
    ColourValue backColour = Colours::black;
    ColourValue selectBackColour = Colours::black;
    ColourValue selectTextColour = Colours::black;
    ColourValue opBackColour = Colours::black;
    ColourValue opTextColour = Colours::black;
    ColourValue voiceBackColour = Colours::black;
    ColourValue voiceTextColour = Colours::black;
    ColourValue slimeBackColour = Colours::black;
    ColourValue slimeTextColour = Colours::black;
    ColourValue meTextColour = Colours::black;
    int fontSize = 8;
    QString fontName = QStringLiteral("MS SANS SERIF");
    QFont font() const;
    // Entries are the height of the letter "A" in the list font plus 4 pixels.
    int rowHeight() const;
    bool operator==(const NickListLook &) const = default;
};

// Everything a theme fixes about one chat: the transcript's look, its entry line's and its nick
// list's. A plain value: reading a theme file yields one, and views copy what they need.
struct Theme
{
    static QString newThemeName() { return QStringLiteral("NewTheme1"); }
    static QString defaultFontName() { return QStringLiteral("MS Sans Serif"); }
    // A face name keeps at most this many characters; longer names are cut when used for drawing.
    static constexpr int maxFaceNameLength = 31;

    QString name;
    QString author;
    QString description;
    // Problems found while loading, in the order found, each one line of the theme report.
    QStringList errors;

    ColourValue backColour = Colours::black;
    ColourValue linkColour = Colours::black;
    ColourValue selectBackColour = Colours::black;
    ColourValue selectTextColour = Colours::black;
    std::array<KindLook, lineKindCount> kinds{};
    Margins margins;
    IgnoredCodes ignored;
    BackgroundPicture picture;
    EntryLook entry;
    NickListLook nickList;

    KindLook &kind(LineKind which) { return kinds[std::size_t(indexOf(which))]; }
    const KindLook &kind(LineKind which) const { return kinds[std::size_t(indexOf(which))]; }

    // The errors as one text, each followed by the byte 0x01.
    QString errorText() const;

    // The name the drawing font really gets for a kind: at most 31 characters, and an empty
    // name keeps the name the font had before (the previous kind's, in the order You, Other,
    // Server; the default font's before the first).
    QString drawingFontName(LineKind which) const;
    // The base font of a kind, as the transcript draws and measures it.
    QFont baseFont(LineKind which) const;

    // Every value a theme file with no keys yields.
    static Theme fileDefaults();
    // The reserved "NewTheme1": white text on black.
    static Theme newTheme();
    // The fixed look of the status chat view ("Message of the Day"): navy server text on white.
    static Theme statusChatView();

    bool operator==(const Theme &) const = default;
};

// A font by face name and point size as the themes give them; sizes below 1 take the usual 8.
QFont themeFont(const QString &faceName, int pointSize, bool bold = false, bool italic = false);

} // namespace halyx
