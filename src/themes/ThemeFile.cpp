/*
 * Reads and writes themes as sectioned settings files in the program's themes folder, and finds
 * theme and picture files by name without regard to letter case. read starts from
 * Theme::fileDefaults, takes each key with its own fallback, and appends a line to Theme::errors
 * for each font name, margin or picture it has to replace. The small key tables drive read and
 * write alike, so both use the same key names. write erases the THEMEDATA, TEXT and IMAGES
 * sections and writes every key again in a fixed order. Names pass isValidName or
 * isSafePictureName before any path is built.
 */
#include "themes/ThemeFile.h"

#include "base/IniFile.h"
#include "base/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace halyx {

namespace {

const QString THEMEDATA = QStringLiteral("THEMEDATA");
const QString TEXT = QStringLiteral("TEXT");
const QString IMAGES = QStringLiteral("IMAGES");
const QString FALSE_TEXT = QStringLiteral("false");
const QString TRUE_TEXT = QStringLiteral("true");

struct KindKeys
{
    LineKind kind;
    const char *prefix;     // "you", "other", "server"
    const char *errorName;  // as the font error names the key
};

// Listed in the order You, Other, Server, the same order drawingFontName walks, so when read
// checks a kind's font the kinds before it already hold their file values.
constexpr KindKeys kindKeys[] = {
    {LineKind::You, "you", "YOUFONT"},
    {LineKind::Other, "other", "OTHERFONT"},
    {LineKind::Server, "server", "SERVERFONT"},
};

QString key(const char *prefix, const char *suffix)
{
    return QLatin1String(prefix) + QLatin1String(suffix);
}

// Flags count as set unless they say exactly "false".
bool readFlag(const IniFile &file, const QString &section, const QString &name)
{
    return file.readString(section, name, FALSE_TEXT) != FALSE_TEXT;
}

QString flagText(bool on)
{
    return on ? TRUE_TEXT : FALSE_TEXT;
}

// A file inside dir named relative without regard to letter case, or the plain path when no
// such file exists. Relative may hold sub-folders ("/" or "\").
QString findIgnoringCase(const QString &dir, const QString &relative)
{
    // Parts are appended to dir and to each found folder with no separator of their own, so dir
    // must end with one. Example: dir "/p/themes/" and "Pics\Sky.BMP" give parts Pics and Sky.BMP;
    // if only "pics/sky.bmp" exists, the result is "/p/themes/pics/sky.bmp".
    QString current = dir;
    const QStringList parts = QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/'))
                                  .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString exact = current + part;
        QString found;
        // The exact spelling is tried first; only when it fails is the folder listed, and the
        // first listed entry equal to the part ignoring case is taken.
        if (QFileInfo::exists(exact)) {
            found = exact;
        } else {
            const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString &entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    found = current + entry;
                    break;
                }
            }
        }
        // One unmatched part ends the search, and the result is dir with all parts joined by "/"
        // as written.
        if (found.isEmpty())
            return dir + parts.join(QLatin1Char('/'));
        current = found + QLatin1Char('/');
    }
    current.chop(1);
    return current;
}

// A picture name may name sub-folders of the themes folder but never reach outside it: themes
// are passed between users, and a received theme must not make the program open other files.
bool isSafePictureName(const QString &name)
{
    // Backslashes become slashes first so both separators are checked alike. Rejected are empty
    // names, names starting with "/", any ":" and any part exactly ".."; "pics\..\x" fails, while
    // "a..b" and "./x" pass.
    const QString normal = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (normal.isEmpty() || normal.startsWith(QLatin1Char('/')) || normal.contains(QLatin1Char(':')))
        return false;
    const QStringList parts = normal.split(QLatin1Char('/'));
    return std::none_of(parts.begin(), parts.end(), [](const QString &part) { return part == QLatin1String(".."); });
}

void readFontName(const IniFile &file, Theme &theme, const KindKeys &keys)
{
    // The asked name is stored as the file gives it, even when drawing uses another, so write
    // saves it back unchanged.
    theme.kind(keys.kind).fontName = file.readString(TEXT, key(keys.prefix, "font"), Theme::defaultFontName());
    const QString &asked = theme.kind(keys.kind).fontName;
    const QString used = theme.drawingFontName(keys.kind);
    // An error is listed only when the used name differs beyond letter case: an empty name (the
    // previous kind's or the default name is used) or one longer than 31 characters (cut). "ms
    // sans serif" against "MS Sans Serif" gives no error.
    if (asked.compare(used, Qt::CaseInsensitive) != 0)
        theme.errors << QStringLiteral("THEME ERROR - Can't use %1 for %2.  Using %3 instead.")
                            .arg(asked, QLatin1String(keys.errorName), used);
}

void readPicture(const IniFile &file, const ProgramFolder &folder, Theme &theme)
{
    BackgroundPicture &picture = theme.picture;
    // All three keys are read even with the picture off, so a later write keeps them.
    picture.stretch = readFlag(file, IMAGES, QStringLiteral("tilestretch"));
    picture.on = readFlag(file, IMAGES, QStringLiteral("tileon"));
    picture.name = file.readString(IMAGES, QStringLiteral("tilename"), QStringLiteral("l"));
    if (!picture.on)
        return;
    picture.image = ThemeFile::loadPicture(folder, picture.name);
    // The error names the picture first; then the name is cleared and the flag turned off, so
    // saving this theme writes an empty tilename and tileon false.
    if (picture.image.isNull()) {
        theme.errors << QStringLiteral("THEME ERROR - Can't find %1 for Background.").arg(picture.name);
        picture.name.clear();
        picture.on = false;
        picture.image = QImage();
    }
}

// A margin is a thousandth of the view's size; a theme from someone else may hold anything, and a
// value outside 0..1000 would cut every line or stop wrapping. Such a value is clamped and the
// clamp listed like any other theme error.
int readMargin(const IniFile &file, Theme &theme, const char *name, int fallback)
{
    // Example: textscalex2=1200 is held to 1000 and listed as "Can't use 1200 for TEXTSCALEX2.
    // Using 1000 instead."
    const int value = file.readInt(TEXT, QLatin1String(name), fallback);
    const int clamped = std::clamp(value, 0, 1000);
    if (clamped != value)
        theme.errors << QStringLiteral("THEME ERROR - Can't use %1 for %2.  Using %3 instead.")
                            .arg(QString::number(value), QString::fromLatin1(name).toUpper(), QString::number(clamped));
    return clamped;
}

// An edge pair that leaves no room between its edges (left at or right of right) shows nothing:
// the pair takes its defaults.
void keepEdgesApart(Theme &theme, int &low, int &high, const char *lowName, const char *highName, int lowDefault,
                    int highDefault)
{
    // Equal edges also count as no room. Example: left 700 and right 300 become 5 and 995, with
    // one error naming both keys.
    if (low < high)
        return;
    theme.errors << QStringLiteral("THEME ERROR - Can't use %1 and %2 for %3 and %4.  Using %5 and %6 instead.")
                        .arg(QString::number(low), QString::number(high), QString::fromLatin1(lowName).toUpper(),
                             QString::fromLatin1(highName).toUpper(), QString::number(lowDefault),
                             QString::number(highDefault));
    low = lowDefault;
    high = highDefault;
}

void readMargins(const IniFile &file, Theme &theme)
{
    Margins &margins = theme.margins;
    margins.left = readMargin(file, theme, "textscalex1", 5);
    margins.top = readMargin(file, theme, "textscaley1", 5);
    margins.right = readMargin(file, theme, "textscalex2", 995);
    margins.bottom = readMargin(file, theme, "textscaley2", 995);
    // The pairs are checked after clamping, so the error shows clamped values; the defaults passed
    // here match the fallbacks above.
    keepEdgesApart(theme, margins.left, margins.right, "textscalex1", "textscalex2", 5, 995);
    keepEdgesApart(theme, margins.top, margins.bottom, "textscaley1", "textscaley2", 5, 995);
}

void readEntry(const IniFile &file, EntryLook &entry)
{
    // Entry values are stored as read, with no check and no error; a size below 1 or above the
    // largest is handled only when themeFont builds the font.
    entry.textColour = file.readInt(TEXT, QStringLiteral("textentrytextcolor"), 0);
    entry.backColour = file.readInt(TEXT, QStringLiteral("textentrybackcolor"), 0);
    entry.fontSize = file.readInt(TEXT, QStringLiteral("textentryfontsize"), 8);
    entry.fontName = file.readString(TEXT, QStringLiteral("textentryfont"), QStringLiteral("MS SANS SERIF"));
}

// Ties a key name to a NickListLook field by member pointer, so one table serves both readNickList
// and write, and write emits the keys in table order.
struct NickColourKey
{
    const char *name;
    ColourValue NickListLook::*field;
};

constexpr NickColourKey nickColourKeys[] = {
    {"nicklistbackcolor", &NickListLook::backColour},
    {"nicklistselectbackcolor", &NickListLook::selectBackColour},
    {"nicklistselecttextcolor", &NickListLook::selectTextColour},
    {"nicklistopbackcolor", &NickListLook::opBackColour},
    {"nicklistoptextcolor", &NickListLook::opTextColour},
    {"nicklistvoicebackcolor", &NickListLook::voiceBackColour},
    {"nicklistvoicetextcolor", &NickListLook::voiceTextColour},
    {"nicklistslimebackcolor", &NickListLook::slimeBackColour},
    {"nicklistslimetextcolor", &NickListLook::slimeTextColour},
    {"nicklistmetextcolor", &NickListLook::meTextColour},
};

void readNickList(const IniFile &file, NickListLook &list)
{
    for (const NickColourKey &colour : nickColourKeys)
        list.*colour.field = file.readInt(TEXT, QLatin1String(colour.name), 0);
    list.fontSize = file.readInt(TEXT, QStringLiteral("nicklistfontsize"), 8);
    list.fontName = file.readString(TEXT, QStringLiteral("nicklistfont"), QStringLiteral("MS SANS SERIF"));
}

// The same scheme for the five ignored-code flags, read with readFlag and written as "true" or
// "false".
struct IgnoreKey
{
    const char *name;
    bool IgnoredCodes::*field;
};

constexpr IgnoreKey ignoreKeys[] = {
    {"ignoremircbold", &IgnoredCodes::bold},
    {"ignoremircunderline", &IgnoredCodes::underline},
    {"ignoremircreverse", &IgnoredCodes::reverse},
    {"ignoremirctextcolor", &IgnoredCodes::textColour},
    {"ignoremircbackcolor", &IgnoredCodes::backColour},
};

} // namespace

bool ThemeFile::isValidName(const QString &name)
{
    // A name is used as a single file name in the themes folder, so any separator and the dot
    // names are rejected; other characters pass.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString ThemeFile::pathFor(const ProgramFolder &folder, const QString &name)
{
    if (!isValidName(name))
        return QString();
    // Example: "Dark" looks for "Dark.hth" in the themes folder and takes "dark.hth" if only that
    // exists.
    return findIgnoringCase(folder.filePath(folderName()), name + extension());
}

QString ThemeFile::picturePath(const ProgramFolder &folder, const QString &pictureName)
{
    if (!isSafePictureName(pictureName))
        return QString();
    return findIgnoringCase(folder.filePath(folderName()), pictureName);
}

QImage ThemeFile::loadPicture(const ProgramFolder &folder, const QString &pictureName)
{
    const QString path = picturePath(folder, pictureName);
    // A refused name and an unreadable file both come out as a null QImage, which readPicture
    // treats as a failure.
    return path.isEmpty() ? QImage() : QImage(path);
}

Theme ThemeFile::read(const ProgramFolder &folder, const QString &name)
{
    // This name is answered from Theme::newTheme even when a file of that name exists.
    if (name == Theme::newThemeName())
        return Theme::newTheme();

    Theme theme = Theme::fileDefaults();
    // The theme keeps the name as asked, not the spelling found on disk.
    theme.name = name;
    const QString path = pathFor(folder, name);
    const IniFile file(path.isEmpty() ? QString() : path);

    theme.author = file.readString(THEMEDATA, QStringLiteral("Author"), QString());
    theme.description = file.readString(THEMEDATA, QStringLiteral("Description"), QString());
    theme.backColour = file.readInt(TEXT, QStringLiteral("backcolor"), 0);
    for (const KindKeys &keys : kindKeys)
        theme.kind(keys.kind).colour = file.readInt(TEXT, key(keys.prefix, "color"), 0);
    theme.linkColour = file.readInt(TEXT, QStringLiteral("linkcolor"), 0);
    theme.selectBackColour = file.readInt(TEXT, QStringLiteral("selectbackcolor"), 0);
    theme.selectTextColour = file.readInt(TEXT, QStringLiteral("selectfontcolor"), 0);
    for (const KindKeys &keys : kindKeys)
        theme.kind(keys.kind).size = file.readInt(TEXT, key(keys.prefix, "size"), 8);
    // Fonts are read after sizes and colours and in kindKeys order, since readFontName looks back
    // at the fonts of the kinds before the current one.
    for (const KindKeys &keys : kindKeys)
        readFontName(file, theme, keys);
    for (const KindKeys &keys : kindKeys) {
        theme.kind(keys.kind).bold = readFlag(file, TEXT, key(keys.prefix, "bold"));
        theme.kind(keys.kind).italic = readFlag(file, TEXT, key(keys.prefix, "italic"));
    }
    // Errors arrive in the order found: fonts, then margins, then the picture.
    readMargins(file, theme);
    for (const IgnoreKey &ignore : ignoreKeys)
        theme.ignored.*ignore.field = readFlag(file, TEXT, QLatin1String(ignore.name));
    readPicture(file, folder, theme);
    readEntry(file, theme.entry);
    readNickList(file, theme.nickList);
    return theme;
}

bool ThemeFile::write(const ProgramFolder &folder, const Theme &theme, QString *errorMessage)
{
    // The same name check as read; an invalid name fails here, with the message built from the raw
    // name.
    const QString path = pathFor(folder, theme.name);
    if (path.isEmpty()) {
        if (errorMessage)
            *errorMessage = QStringLiteral("Unable to write to %1").arg(folder.filePath(folderName()) + theme.name + extension());
        return false;
    }
    QDir().mkpath(folder.filePath(folderName()));
    // The theme's own sections are written afresh in the editor's order; anything else in the
    // file is kept.
    IniFile file(path);
    for (const QString &section : {THEMEDATA, TEXT, IMAGES})
        file.eraseSection(section);
    file.writeString(THEMEDATA, QStringLiteral("Author"), theme.author);
    file.writeString(THEMEDATA, QStringLiteral("Description"), theme.description);
    file.writeInt(TEXT, QStringLiteral("textscalex1"), theme.margins.left);
    file.writeInt(TEXT, QStringLiteral("textscaley1"), theme.margins.top);
    file.writeInt(TEXT, QStringLiteral("textscalex2"), theme.margins.right);
    file.writeInt(TEXT, QStringLiteral("textscaley2"), theme.margins.bottom);
    file.writeInt(TEXT, QStringLiteral("backcolor"), theme.backColour);
    // You, then Server, then Other: the order the editor has always written them in.
    for (const char *prefix : {"you", "server", "other"}) {
        // The lookup always finds an entry, as each of the three prefixes appears once in
        // kindKeys.
        const KindKeys &keys = *std::find_if(std::begin(kindKeys), std::end(kindKeys),
                                             [&](const KindKeys &k) { return qstrcmp(k.prefix, prefix) == 0; });
        const KindLook &look = theme.kind(keys.kind);
        // Font names are the stored asked names, not the drawing names, so an empty or long name
        // read from a file is written back as it was.
        file.writeString(TEXT, key(prefix, "font"), look.fontName);
        file.writeInt(TEXT, key(prefix, "color"), look.colour);
        file.writeInt(TEXT, key(prefix, "size"), look.size);
        // readFlag counts anything but "false" as set, so a written theme reads back the same
        // flags.
        file.writeString(TEXT, key(prefix, "bold"), flagText(look.bold));
        file.writeString(TEXT, key(prefix, "italic"), flagText(look.italic));
    }
    file.writeInt(TEXT, QStringLiteral("linkcolor"), theme.linkColour);
    file.writeInt(TEXT, QStringLiteral("selectfontcolor"), theme.selectTextColour);
    file.writeInt(TEXT, QStringLiteral("selectbackcolor"), theme.selectBackColour);
    for (const IgnoreKey &ignore : ignoreKeys)
        file.writeString(TEXT, QLatin1String(ignore.name), flagText(theme.ignored.*ignore.field));
    file.writeString(IMAGES, QStringLiteral("tileon"), flagText(theme.picture.on));
    file.writeString(IMAGES, QStringLiteral("tilename"), theme.picture.name);
    file.writeString(IMAGES, QStringLiteral("tilestretch"), flagText(theme.picture.stretch));
    file.writeInt(TEXT, QStringLiteral("textentrytextcolor"), theme.entry.textColour);
    file.writeInt(TEXT, QStringLiteral("textentrybackcolor"), theme.entry.backColour);
    file.writeInt(TEXT, QStringLiteral("textentryfontsize"), theme.entry.fontSize);
    file.writeString(TEXT, QStringLiteral("textentryfont"), theme.entry.fontName);
    for (const NickColourKey &colour : nickColourKeys)
        file.writeInt(TEXT, QLatin1String(colour.name), theme.nickList.*colour.field);
    file.writeInt(TEXT, QStringLiteral("nicklistfontsize"), theme.nickList.fontSize);
    file.writeString(TEXT, QStringLiteral("nicklistfont"), theme.nickList.fontName);
    return file.save(errorMessage);
}

} // namespace halyx
