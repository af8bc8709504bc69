// Theme files, the uses table and the theme report.
#include "base/ProgramFolder.h"
#include "chat/Transcript.h"
#include "support/TempProgramFolder.h"
#include "themes/Colour.h"
#include "themes/ThemeFile.h"
#include "chat/ThemeReport.h"
#include "themes/UsesTable.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPalette>
#include <QtTest>

using namespace halyx;
using halyx::test::TempProgramFolder;

namespace {

// Encodes a 4 by 4 image of one colour as BMP bytes through an in-memory buffer, so a test can
// write a real picture file and then check a pixel of what the theme loaded.
QByteArray pictureBytes(const QColor &colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Rebuilds the transcript's text as one string per line: over every row from 0 to the last, a word
// marked lineStart opens a new entry and each word is appended to the newest entry, so the first
// word visited must start a line.
QStringList transcriptLines(const Transcript &transcript)
{
    QStringList lines;
    transcript.forEachWord(0, transcript.rowCount() - 1, [&](const Transcript::PlacedWord &word) {
        if (word.lineStart)
            lines << QString();
        lines.last() += word.text();
    });
    return lines;
}

} // namespace

// Each slot ending in _data fills the table that the slot of the same name then runs once per row.
class ThemesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chooseTheme_data();
    void chooseTheme();
    void readsEveryKey();
    void missingFileTakesDefaultsWithoutError();
    void flagsAreTrueUnlessExactlyFalse_data();
    void flagsAreTrueUnlessExactlyFalse();
    void numbersThatAreNotNumbersTakeTheDefault();
    void longFontNameIsOneError();
    void emptyFontNameIsAnError();
    void missingPictureSwitchesItOff();
    void pictureOutsideTheThemesFolderIsRefused();
    void pictureAndFileFoundWhateverTheirCase();
    void newThemeNeedsNoFile();
    void writeThenReadGivesTheSameTheme();
    void writeRefusesNamesOutsideTheFolder();
    void reportWithoutErrors();
    void systemColoursFollowThePalette();
    void nickListRowHeight();
};

void ThemesTest::chooseTheme_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("theme");

    // A row is a theme name followed by its uses, comma separated: a two-letter kind (CH channel,
    // PC private chat, DC DCC chat) and a target, where the target !unused! makes that row the
    // kind's default; targets match without regard to case.
    const QStringList twoThemes{"plain,CH!unused!", "dark,CH#Linux"};
    QTest::newRow("channel with its own theme") << twoThemes << int(ChatKind::Channel) << "#linux" << "dark";
    QTest::newRow("own theme whatever the case") << twoThemes << int(ChatKind::Channel) << "#LINUX" << "dark";
    QTest::newRow("other channels get the default") << twoThemes << int(ChatKind::Channel) << "#perl" << "plain";
    // The target #abc matches the earlier row's #abcdef as a prefix, so the first row is chosen
    // before the exact match in the second is reached.
    QTest::newRow("a prefix of an earlier row's channel matches it")
        << QStringList{"first,CH#abcdef", "second,CH#abc", "third,CH!unused!"} << int(ChatKind::Channel) << "#abc" << "first";
    // The only default row here is for private chats, so a channel that matches nothing falls back
    // to the first row of the table.
    QTest::newRow("no default: the first row")
        << QStringList{"one,PC!unused!", "two,CH#x"} << int(ChatKind::Channel) << "#y" << "one";
    QTest::newRow("second use of a row")
        << QStringList{"chat,CH!unused!", "friends,PCalice,PCBob"} << int(ChatKind::PrivateChat) << "bob" << "friends";
    QTest::newRow("kinds don't mix")
        << QStringList{"a,CH!unused!,PCbob", "b,DC!unused!"} << int(ChatKind::DccChat) << "bob" << "b";
    // Both x and y mark themselves as the DCC default and the later one, y, is kept; row z lists
    // no uses and is not chosen.
    QTest::newRow("the last default row is remembered")
        << QStringList{"x,DC!unused!", "y,DC!unused!", "z"} << int(ChatKind::DccChat) << "eve" << "y";
    QTest::newRow("name is lower-cased") << QStringList{"MyTheme,CH!unused!"} << int(ChatKind::Channel) << "#a" << "mytheme";
    // With no rows the choice is NewTheme1, the name Theme::newTheme() carries, as the report test
    // shows.
    QTest::newRow("empty table: the new-theme values") << QStringList{} << int(ChatKind::Channel) << "#a" << "NewTheme1";
}

void ThemesTest::chooseTheme()
{
    QFETCH(QStringList, rows);
    QFETCH(int, kind);
    QFETCH(QString, target);
    QFETCH(QString, theme);
    // Kinds travel through the table as int and are turned back into ChatKind here.
    QCOMPARE(UsesTable(rows).choose(ChatKind(kind), target), theme);
}

void ThemesTest::readsEveryKey()
{
    TempProgramFolder folder;
    // Sets every key of the [THEMEDATA], [TEXT] and [IMAGES] sections in one file, with colours as
    // decimal numbers and flags as true or false, so each key is checked against its field.
    folder.writeFile(QStringLiteral("themes/sea.hth"),
                     "[THEMEDATA]\r\nAuthor=Ann\r\nDescription=Blue and calm\r\n"
                     "[TEXT]\r\nbackcolor=16711680\r\nyoucolor=255\r\nothercolor=65280\r\nservercolor=8388608\r\n"
                     "linkcolor=1\r\nselectbackcolor=2\r\nselectfontcolor=3\r\n"
                     "yousize=10\r\nothersize=11\r\nserversize=12\r\n"
                     "youfont=DejaVu Sans\r\notherfont=DejaVu Serif\r\nserverfont=DejaVu Sans Mono\r\n"
                     "youbold=true\r\nyouitalic=false\r\notherbold=false\r\notheritalic=true\r\nserverbold=false\r\nserveritalic=false\r\n"
                     "textscalex1=10\r\ntextscaley1=20\r\ntextscalex2=900\r\ntextscaley2=950\r\n"
                     "ignoremircbold=true\r\nignoremircunderline=false\r\nignoremircreverse=true\r\n"
                     "ignoremirctextcolor=false\r\nignoremircbackcolor=true\r\n"
                     "textentrytextcolor=4\r\ntextentrybackcolor=5\r\ntextentryfontsize=9\r\ntextentryfont=DejaVu Sans\r\n"
                     "nicklistbackcolor=6\r\nnicklistmetextcolor=7\r\nnicklistfontsize=13\r\nnicklistfont=DejaVu Serif\r\n"
                     "[IMAGES]\r\ntilestretch=true\r\ntileon=false\r\ntilename=waves.bmp\r\n");
    const Theme theme = ThemeFile::read(folder.folder(), QStringLiteral("sea"));
    QCOMPARE(theme.name, QStringLiteral("sea"));
    QCOMPARE(theme.author, QStringLiteral("Ann"));
    QCOMPARE(theme.description, QStringLiteral("Blue and calm"));
    QCOMPARE(theme.backColour, 0xFF0000);
    // A KindLook holds font name, size, colour, bold and italic in that order, so 255 here is
    // youcolor.
    QCOMPARE(theme.kind(LineKind::You), (KindLook{"DejaVu Sans", 10, 255, true, false}));
    QCOMPARE(theme.kind(LineKind::Other), (KindLook{"DejaVu Serif", 11, 65280, false, true}));
    QCOMPARE(theme.kind(LineKind::Server), (KindLook{"DejaVu Sans Mono", 12, 0x800000, false, false}));
    QCOMPARE(theme.linkColour, 1);
    QCOMPARE(theme.selectBackColour, 2);
    QCOMPARE(theme.selectTextColour, 3);
    QCOMPARE(theme.margins, (Margins{10, 20, 900, 950}));
    QCOMPARE(theme.ignored, (IgnoredCodes{true, false, true, false, true}));
    // tileon=false switches the picture off although tilename names waves.bmp, a file never
    // written, and the errors checked below stay empty.
    QVERIFY(!theme.picture.on);
    QVERIFY(theme.picture.stretch);
    QCOMPARE(theme.picture.name, QStringLiteral("waves.bmp"));
    QCOMPARE(theme.entry, (EntryLook{4, 5, 9, "DejaVu Sans"}));
    QCOMPARE(theme.nickList.backColour, 6);
    QCOMPARE(theme.nickList.meTextColour, 7);
    // No optextcolor key is written, so opTextColour keeps 0.
    QCOMPARE(theme.nickList.opTextColour, 0);
    QCOMPARE(theme.nickList.fontSize, 13);
    QCOMPARE(theme.nickList.fontName, QStringLiteral("DejaVu Serif"));
    QVERIFY(theme.errors.isEmpty());
}

void ThemesTest::missingFileTakesDefaultsWithoutError()
{
    TempProgramFolder folder;
    const Theme theme = ThemeFile::read(folder.folder(), QStringLiteral("nothere"));
    // A missing file is no error: the result equals fileDefaults() once the requested name is
    // filled in, and the checks after spell out some of those defaults.
    Theme expected = Theme::fileDefaults();
    expected.name = QStringLiteral("nothere");
    QCOMPARE(theme, expected);
    QVERIFY(theme.errors.isEmpty());
    QCOMPARE(theme.margins, (Margins{5, 5, 995, 995}));
    QCOMPARE(theme.kind(LineKind::Other).fontName, QStringLiteral("MS Sans Serif"));
    QCOMPARE(theme.kind(LineKind::Other).size, 8);
    // The entry font name default is kept exactly as written, in capitals, unlike the Other font's
    // mixed case.
    QCOMPARE(theme.entry.fontName, QStringLiteral("MS SANS SERIF"));
    QCOMPARE(theme.picture.name, QStringLiteral("l"));
}

void ThemesTest::flagsAreTrueUnlessExactlyFalse_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("bold");
    // Only the exact lowercase word false clears a flag; False, 0 and an empty value all leave
    // bold on.
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("False") << QByteArray("False") << true;
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("0") << QByteArray("0") << true;
    QTest::newRow("empty") << QByteArray("") << true;
}

void ThemesTest::flagsAreTrueUnlessExactlyFalse()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, bold);
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("themes/t.hth"), "[TEXT]\r\nyoubold=" + value + "\r\n");
    QCOMPARE(ThemeFile::read(folder.folder(), QStringLiteral("t")).kind(LineKind::You).bold, bold);
}

void ThemesTest::numbersThatAreNotNumbersTakeTheDefault()
{
    TempProgramFolder folder;
    // Each bad value keeps the default: 9x is refused whole rather than read as 9, and red is not
    // a colour number, so backColour stays 0.
    folder.writeFile(QStringLiteral("themes/t.hth"),
                     "[TEXT]\r\nyousize=big\r\ntextscalex2=9x\r\nbackcolor=red\r\nothersize=14\r\n");
    const Theme theme = ThemeFile::read(folder.folder(), QStringLiteral("t"));
    QCOMPARE(theme.kind(LineKind::You).size, 8);
    QCOMPARE(theme.margins.right, 995);
    QCOMPARE(theme.backColour, 0);
    QCOMPARE(theme.kind(LineKind::Other).size, 14); // reading went on after the bad values
}

void ThemesTest::longFontNameIsOneError()
{
    TempProgramFolder folder;
    const QString longName = QStringLiteral("Extraordinarily Long Font Family Name"); // 37
    const QString fortyName = longName + QStringLiteral("XYZ");                     // 40
    // Confirms the name really is 40 characters, so the cut to 31 below is tested well past the
    // limit.
    QCOMPARE(fortyName.size(), 40);
    folder.writeFile(QStringLiteral("themes/long.hth"), "[TEXT]\r\nyoufont=" + fortyName.toUtf8() + "\r\n");
    const Theme theme = ThemeFile::read(folder.folder(), QStringLiteral("long"));
    // The one message quotes the full 40-character name and the 31-character name used instead.
    const QString error = QStringLiteral("THEME ERROR - Can't use %1 for YOUFONT.  Using %2 instead.").arg(fortyName, fortyName.left(31));
    QCOMPARE(theme.errors, QStringList{error});
    // With a single error, errorText() is that message followed by the character 0x01.
    QCOMPARE(theme.errorText(), error + QChar(0x01));
    // The font built from the theme uses the shortened name too.
    QCOMPARE(theme.baseFont(LineKind::You).family(), QFont(fortyName.left(31)).family());

    Transcript transcript(theme);
    transcript.setTextEdges(0, 100000);
    ThemeReport::show(transcript);
    // The report is framed by dashed lines; with no [THEMEDATA] section Author and Description
    // stay blank, and each error gets its own line prefixed with -- under --Errors:.
    QCOMPARE(transcriptLines(transcript),
             (QStringList{"------------------------------", "------ Theme Information -----", "--Name: long",
                          "--Author: ", "--Description: ", "--Errors:", "-- " + error,
                          "------------------------------"}));
}

void ThemesTest::emptyFontNameIsAnError()
{
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("themes/e.hth"), "[TEXT]\r\nyoufont=DejaVu Serif\r\notherfont=\r\n");
    const Theme theme = ThemeFile::read(folder.folder(), QStringLiteral("e"));
    // An empty name leaves the font as it was: the name given just before.
    QCOMPARE(theme.errors, QStringList{"THEME ERROR - Can't use  for OTHERFONT.  Using DejaVu Serif instead."});
    QCOMPARE(theme.drawingFontName(LineKind::Other), QStringLiteral("DejaVu Serif"));
}

void ThemesTest::missingPictureSwitchesItOff()
{
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("themes/p.hth"), "[IMAGES]\r\ntileon=true\r\ntilename=gone.bmp\r\n");
    const Theme theme = ThemeFile::read(folder.folder(), QStringLiteral("p"));
    QCOMPARE(theme.errors, QStringList{"THEME ERROR - Can't find gone.bmp for Background."});
    QVERIFY(!theme.picture.on);
    // After the error the picture is off, its name is cleared and no image is kept.
    QVERIFY(theme.picture.name.isEmpty());
    QVERIFY(theme.picture.image.isNull());

    Transcript transcript(theme);
    transcript.setTextEdges(0, 100000);
    // showErrors writes only the error lines, without the frame and headings that show() adds.
    ThemeReport::showErrors(transcript);
    QCOMPARE(transcriptLines(transcript), QStringList{"THEME ERROR - Can't find gone.bmp for Background."});
}

void ThemesTest::pictureOutsideTheThemesFolderIsRefused()
{
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("secret.bmp"), pictureBytes(Qt::red));
    // secret.bmp exists one folder above themes, but the backslash path climbing out of themes is
    // refused with the same message a missing file gets.
    folder.writeFile(QStringLiteral("themes/p.hth"), "[IMAGES]\r\ntileon=true\r\ntilename=..\\secret.bmp\r\n");
    const Theme theme = ThemeFile::read(folder.folder(), QStringLiteral("p"));
    QVERIFY(!theme.picture.on);
    QCOMPARE(theme.errors, QStringList{"THEME ERROR - Can't find ..\\secret.bmp for Background."});
    // pathFor gives an empty string for a theme name that would leave the themes folder.
    QCOMPARE(ThemeFile::pathFor(folder.folder(), QStringLiteral("../halyx")), QString());
}

void ThemesTest::pictureAndFileFoundWhateverTheirCase()
{
    TempProgramFolder folder;
    // The picture sits in a subfolder whose name and file name differ in case from what the theme
    // file gives, and the theme file itself is written in mixed case.
    folder.writeFile(QStringLiteral("themes/pics/Waves.BMP"), pictureBytes(Qt::blue));
    folder.writeFile(QStringLiteral("themes/OceanBlue.hth"),
                     "[THEMEDATA]\r\nAuthor=Bo\r\n[IMAGES]\r\ntileon=true\r\ntilename=PICS\\waves.bmp\r\n");
    // The uses table keeps theme names in lower case.
    const Theme theme = ThemeFile::read(folder.folder(), QStringLiteral("oceanblue"));
    QCOMPARE(theme.author, QStringLiteral("Bo"));
    QVERIFY(theme.errors.isEmpty());
    QVERIFY(theme.picture.on);
    QCOMPARE(theme.picture.image.size(), QSize(4, 4));
    QCOMPARE(QColor(theme.picture.image.pixel(1, 1)), QColor(Qt::blue));
}

void ThemesTest::newThemeNeedsNoFile()
{
    TempProgramFolder folder;
    // The file exists and names an author, yet reading NewTheme1 gives the built-in newTheme()
    // values, so the file's content is not used.
    folder.writeFile(QStringLiteral("themes/NewTheme1.hth"), "[THEMEDATA]\r\nAuthor=Not used\r\n");
    const Theme theme = ThemeFile::read(folder.folder(), QStringLiteral("NewTheme1"));
    QCOMPARE(theme, Theme::newTheme());
    QCOMPARE(theme.author, QStringLiteral("You"));
    QCOMPARE(theme.description, QStringLiteral("New Theme"));
    QCOMPARE(theme.backColour, 0);
    QCOMPARE(theme.kind(LineKind::Server).colour, 16777215);
    QCOMPARE(theme.selectBackColour, 8388608);
    // Unlike the file defaults of 5, 5, 995, 995, a new theme's left and top margins are 0.
    QCOMPARE(theme.margins, (Margins{0, 0, 995, 995}));
    QCOMPARE(theme.nickList.opTextColour, 16777215);
    QCOMPARE(theme.nickList.selectBackColour, 8388608);
    QCOMPARE(theme.entry.textColour, 16777215);
}

void ThemesTest::writeThenReadGivesTheSameTheme()
{
    TempProgramFolder folder;
    Theme theme = Theme::newTheme();
    theme.name = QStringLiteral("written");
    // The author keeps its leading and trailing spaces and the description its commas and
    // semicolon through the round trip.
    theme.author = QStringLiteral("  Spaced Author ");
    theme.description = QStringLiteral("Colours, fonts; all of it");
    theme.kind(LineKind::Other) = {QStringLiteral("DejaVu Serif"), 12, 0x123456, true, true};
    theme.kind(LineKind::Server).colour = -2147483633; // a system colour
    theme.margins = {1, 2, 998, 999};
    theme.ignored = {false, true, false, true, false};
    // Fields in order are on, stretch, name and image, as the [IMAGES] check at the end confirms
    // with tileon=false and tilestretch=true.
    theme.picture = {false, true, QStringLiteral("tile.bmp"), QImage()};
    theme.nickList.voiceTextColour = 77;
    QString error;
    QVERIFY2(ThemeFile::write(folder.folder(), theme, &error), qPrintable(error));
    QCOMPARE(ThemeFile::read(folder.folder(), QStringLiteral("written")), theme);

    const QByteArray file = folder.readFile(QStringLiteral("themes/written.hth"));
    // The checks below fix the file's layout: [THEMEDATA] first, the margin keys before backcolor,
    // fonts in the order you, server, other, and the [IMAGES] keys as tileon, tilename,
    // tilestretch.
    QVERIFY(file.startsWith("[THEMEDATA]\r\nAuthor="));
    QVERIFY(file.indexOf("textscalex1=1") < file.indexOf("backcolor="));
    QVERIFY(file.indexOf("youfont=") < file.indexOf("serverfont=") && file.indexOf("serverfont=") < file.indexOf("otherfont="));
    QVERIFY(file.indexOf("[IMAGES]\r\ntileon=false\r\ntilename=tile.bmp\r\ntilestretch=true") > 0);
}

void ThemesTest::writeRefusesNamesOutsideTheFolder()
{
    TempProgramFolder folder;
    Theme theme = Theme::newTheme();
    // A name leading out of the themes folder makes write() return false with an error starting
    // Unable to write to, and no escape.hth appears in the program folder.
    theme.name = QStringLiteral("../escape");
    QString error;
    QVERIFY(!ThemeFile::write(folder.folder(), theme, &error));
    QVERIFY(error.startsWith(QStringLiteral("Unable to write to ")));
    QVERIFY(folder.readFile(QStringLiteral("escape.hth")).isEmpty());
}

void ThemesTest::reportWithoutErrors()
{
    Theme theme = Theme::newTheme();
    // With no errors, the report says None. on the --Errors: line instead of listing any.
    QCOMPARE(ThemeReport::lines(theme),
             (QStringList{"------------------------------", "------ Theme Information -----", "--Name: NewTheme1",
                          "--Author: You", "--Description: New Theme", "--Errors: None.",
                          "------------------------------"}));
}

void ThemesTest::systemColoursFollowThePalette()
{
    // Colour values hold red in the low byte, then green, then blue: 0x0000FF is pure red,
    // 0x800000 a dark blue, and QColor(1, 2, 3) becomes 0x030201.
    QCOMPARE(Colours::toQColor(0x0000FF), QColor(255, 0, 0));
    QCOMPARE(Colours::toQColor(0x800000), QColor(0, 0, 128));
    QCOMPARE(Colours::fromQColor(QColor(1, 2, 3)), 0x030201);
    const QPalette palette = QGuiApplication::palette();
    // A value with the top bit set names a palette colour by its low bits: 5 is the Base colour
    // and 15 the Button colour of the active group.
    QCOMPARE(Colours::toQColor(ColourValue(0x80000000u | 5)), palette.color(QPalette::Active, QPalette::Base));
    QCOMPARE(Colours::toQColor(ColourValue(0x80000000u | 15)), palette.color(QPalette::Active, QPalette::Button));
    // -2147483633 is 0x8000000F read as a signed 32-bit int, so it counts as a system colour,
    // while white, 0xFFFFFF, is an ordinary one.
    QVERIFY(Colours::isSystemColour(-2147483633));
    QVERIFY(!Colours::isSystemColour(0xFFFFFF));
}

void ThemesTest::nickListRowHeight()
{
    NickListLook look;
    look.fontName = QStringLiteral("DejaVu Sans");
    look.fontSize = 20;
    const int big = look.rowHeight();
    look.fontSize = 8;
    QVERIFY(big > look.rowHeight());
    // A row is the font's line height plus 4 pixels.
    QCOMPARE(look.rowHeight(), QFontMetrics(look.font()).height() + 4);
}

// QTEST_MAIN sets up the application object that the palette, font and image checks need.
QTEST_MAIN(ThemesTest)
#include "tst_themes.moc"
