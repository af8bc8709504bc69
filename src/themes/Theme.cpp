#include "themes/Theme.h"

#include <QFontMetrics>

namespace halyx {

namespace {

constexpr int defaultPointSize = 8;
// Sizes beyond this make single glyphs wider than any screen; they are held to it.
constexpr int largestPointSize = 400;

// The order the drawing font is given the kinds' names when a theme is read.
constexpr std::array<LineKind, lineKindCount> fontCheckOrder{LineKind::You, LineKind::Other, LineKind::Server};

} // namespace

QFont themeFont(const QString &faceName, int pointSize, bool bold, bool italic)
{
    QFont font(faceName.left(Theme::maxFaceNameLength));
    font.setPointSize(pointSize >= 1 ? qMin(pointSize, largestPointSize) : defaultPointSize);
    font.setBold(bold);
    font.setItalic(italic);
    // Words are measured once and drawn one by one; without kerning the measured widths of
    // neighbouring words add up to exactly what is drawn.
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QFont EntryLook::font() const
{
    return themeFont(fontName, fontSize);
}

QFont NickListLook::font() const
{
    return themeFont(fontName, fontSize);
}

int NickListLook::rowHeight() const
{
    // The height a line of text in the list font takes (what measuring "A" as text gives), so
    // letters with descenders are not cut by the next row.
    return QFontMetrics(font()).height() + 4;
}

QString Theme::errorText() const
{
    QString text;
    for (const QString &error : errors)
        text += error + QChar(0x01);
    return text;
}

QString Theme::drawingFontName(LineKind which) const
{
    QString current = defaultFontName();
    for (LineKind step : fontCheckOrder) {
        const QString &asked = kind(step).fontName;
        if (!asked.isEmpty())
            current = asked.left(maxFaceNameLength);
        if (step == which)
            break;
    }
    return current;
}

QFont Theme::baseFont(LineKind which) const
{
    const KindLook &look = kind(which);
    return themeFont(drawingFontName(which), look.size, look.bold, look.italic);
}

Theme Theme::fileDefaults()
{
    Theme theme;
    for (KindLook &look : theme.kinds)
        look.fontName = defaultFontName();
    return theme;
}

Theme Theme::newTheme()
{
    Theme theme;
    theme.name = newThemeName();
    theme.author = QStringLiteral("You");
    theme.description = QStringLiteral("New Theme");
    theme.backColour = Colours::black;
    theme.linkColour = Colours::white;
    theme.selectBackColour = Colours::navy;
    theme.selectTextColour = Colours::white;
    for (KindLook &look : theme.kinds)
        look = {QStringLiteral("MS SANS SERIF"), 8, Colours::white, false, false};
    theme.margins = {0, 0, 995, 995};
    theme.picture = {};
    theme.entry = {Colours::white, Colours::black, 8, QStringLiteral("MS SANS SERIF")};
    NickListLook &list = theme.nickList;
    list.backColour = Colours::black;
    list.selectBackColour = Colours::navy;
    list.selectTextColour = Colours::white;
    list.opBackColour = list.voiceBackColour = list.slimeBackColour = Colours::black;
    list.opTextColour = list.voiceTextColour = list.slimeTextColour = list.meTextColour = Colours::white;
    list.fontSize = 8;
    list.fontName = QStringLiteral("MS SANS SERIF");
    return theme;
}

Theme Theme::statusChatView()
{
    Theme theme;
    theme.backColour = Colours::white;
    theme.linkColour = 0x06981D;
    theme.selectTextColour = Colours::white;
    theme.selectBackColour = Colours::navy;
    for (KindLook &look : theme.kinds)
        look = {QStringLiteral("terminal"), 9, Colours::black, false, false};
    theme.kind(LineKind::Server).colour = Colours::navy;
    theme.margins = {5, 5, 995, 995};
    return theme;
}

} // namespace halyx
