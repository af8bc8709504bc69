// The theme editor's core: every item edits its own key and survives a save and a reopen, saves
// replace the file whole or not at all, and the uses table is edited as the Themes page needs.
#include "app/Client.h"
#include "app/ThemeEditor.h"
#include "chat/ChatWindow.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "support/ClientFixture.h"
#include "support/FullDisk.h"
#include "themes/ThemeFile.h"
#include "themes/ThemeItems.h"
#include "themes/UsesTable.h"

#include <QFontDatabase>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

using namespace halyx;
using halyx::test::ClientFixture;
using ThemeItems::Editor;

namespace {

// Starts a client on the given settings at construction; the default ini sets only a nick list.
struct Running : ClientFixture
{
    explicit Running(const QByteArray &ini = "[USER]\r\nnicks=Halyx,\r\n")
    {
        useSettings(ini);
        start();
    }
    // folder() is reached through a const_cast from this const method; the theme files live in its
    // themes sub-folder.
    QString themesPath() const { return const_cast<Running *>(this)->folder().path() + QStringLiteral("themes/"); }
};

void writePicture(const QString &path, QColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    // QVERIFY in a void helper returns from the helper only, so a failed save does not by itself
    // stop the calling test.
    QVERIFY(image.save(path, "BMP"));
}

// A value for an item that differs from the new-theme values, chosen from the item's position so
// no two items get the same one.
struct Edit
{
    // number serves the colour and size items, flag the flag items, and text the text and font
    // items.
    int number = 0;
    bool flag = false;
    QString text;
};

Edit editFor(int index, const ThemeItems::Item &item)
{
    Edit edit;
    switch (item.editor) {
    // Colours step by 0x010203: index 0 gives 0x010203 and index 2 gives 0x030609.
    case Editor::Colour: edit.number = 0x010203 * (index + 1); break;
    // Sizes cycle through 9 to 23: index 20 gives 9 + 5 = 14.
    case Editor::Size: edit.number = 9 + index % 15; break;
    case Editor::Flag: edit.flag = true; break;
    case Editor::Text: edit.text = QStringLiteral("text of ") + item.caption; break;
    // The entry accepts only its own fonts, and Courier passes; every other font gets a name
    // unique to its index, such as "Font 7".
    case Editor::Font: edit.text = item.part == ThemeItems::Part::Entry ? QStringLiteral("Courier")
                                                                         : QStringLiteral("Font %1").arg(index);
        break;
    // Margins, the picture, uses and separators get an empty Edit; the test sets them separately
    // or not at all.
    default: break;
    }
    return edit;
}

} // namespace

class ThemeEditorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyItemSurvivesSaveAndReopenKeyByKey()
    {
        Running run;
        ThemeEditor editor(run.client());
        // The new-theme name opens a theme of default values to edit.
        editor.open(Theme::newThemeName());
        QVERIFY(editor.isOpen());
        // The picture has to be in the themes folder before setPicture can read it.
        writePicture(run.themesPath() + QStringLiteral("tile.bmp"), Qt::darkCyan);

        const QList<ThemeItems::Item> &items = ThemeItems::all();
        for (int n = 0; n < items.size(); ++n) {
            const ThemeItems::Item &item = items.at(n);
            const Edit edit = editFor(n, item);
            switch (item.editor) {
            case Editor::Colour:
            // Each setter takes the item's caption, which is also the failure message, so a
            // failure names the item.
            case Editor::Size: QVERIFY2(editor.setNumber(item.caption, edit.number), qPrintable(item.caption)); break;
            case Editor::Flag: QVERIFY2(editor.setFlag(item.caption, edit.flag), qPrintable(item.caption)); break;
            case Editor::Text: QVERIFY2(editor.setText(item.caption, edit.text), qPrintable(item.caption)); break;
            case Editor::Font: QVERIFY2(editor.setFont(item.caption, edit.text), qPrintable(item.caption)); break;
            case Editor::Margin: break;
            case Editor::Picture: QVERIFY(editor.setPicture(QStringLiteral("tile.bmp"))); break;
            case Editor::Uses:
            case Editor::Separator: break;
            }
        }
        // Margins need the caption and a window size, so all four are set here after the loop, at
        // 800 by 600.
        QVERIFY(editor.setMargin(QStringLiteral("Left Margin"), 100, 800, 600));
        QVERIFY(editor.setMargin(QStringLiteral("Top Margin"), 50, 800, 600));
        QVERIFY(editor.setMargin(QStringLiteral("Right Margin"), 900, 800, 600));
        QVERIFY(editor.setMargin(QStringLiteral("Bottom Margin"), 950, 800, 600));

        // Taken before saveAs renames the theme, so it still carries the new-theme name; the name
        // is made to match further down.
        const Theme edited = editor.theme();
        QVERIFY(editor.saveAs(QStringLiteral("Round Trip")));
        QVERIFY(QFileInfo::exists(run.themesPath() + QStringLiteral("Round Trip.hth")));
        editor.close();
        editor.open(QStringLiteral("Round Trip"));
        Theme reopened = editor.theme();
        Theme expected = edited;
        QCOMPARE(reopened.name, QStringLiteral("Round Trip"));
        // An item's accessors are optional, so only those present are compared. Comparing item by
        // item names the failing item before the whole themes are compared.
        for (const ThemeItems::Item &item : items) {
            const QByteArray caption = item.caption.toUtf8();
            if (item.number)
                QVERIFY2(item.number(reopened) == item.number(expected), caption.constData());
            if (item.flag)
                QVERIFY2(item.flag(reopened) == item.flag(expected), caption.constData());
            if (item.text)
                QVERIFY2(item.text(reopened) == item.text(expected), caption.constData());
        }
        QVERIFY(reopened.picture.on);
        QCOMPARE(reopened.picture.name, QStringLiteral("tile.bmp"));
        QCOMPARE(reopened.picture.image.pixelColor(0, 0), QColor(Qt::darkCyan));
        // Nothing else differs either (fonts the machine lacks are no error: they are substituted).
        expected.name = reopened.name;
        QCOMPARE(reopened.errors, QStringList());
        QVERIFY(reopened == expected);
        // The open theme is what the settings keep as last open.
        QCOMPARE(run.client().settings().editorTheme, QStringLiteral("Round Trip"));
    }

    void savingTakesTheFileNameAndAlwaysWritesIntoTheThemesFolder_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("name");
        // The name is the file name with a final .hth removed in any case; a folder part is
        // dropped, and .hth inside a name stays.
        QTest::newRow("typed without extension") << QStringLiteral("Sunset") << QStringLiteral("Sunset");
        QTest::newRow("with extension") << QStringLiteral("Sunset.hth") << QStringLiteral("Sunset");
        QTest::newRow("capital extension") << QStringLiteral("Sunset.HTH") << QStringLiteral("Sunset");
        QTest::newRow("another folder") << QStringLiteral("/tmp/elsewhere/Sunset.hth") << QStringLiteral("Sunset");
        QTest::newRow("extension inside the name") << QStringLiteral("my.hth.theme") << QStringLiteral("my.hth.theme");
    }
    void savingTakesTheFileNameAndAlwaysWritesIntoTheThemesFolder()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, name);
        Running run;
        ThemeEditor editor(run.client());
        editor.open(Theme::newThemeName());
        QSignalSpy saved(&editor, &ThemeEditor::saved);
        // saveAs emits saved exactly once, and the file lands in the themes folder under the
        // derived name, never in the folder chosen.
        QVERIFY(editor.saveAs(chosen));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(editor.themeName(), name);
        QVERIFY(QFileInfo::exists(run.themesPath() + name + QStringLiteral(".hth")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/elsewhere/Sunset.hth")));
    }

    void aFailedSaveKeepsTheOldFileAndSaysSo()
    {
        Running run;
        ThemeEditor editor(run.client());
        editor.open(Theme::newThemeName());
        QVERIFY(editor.saveAs(QStringLiteral("Kept")));
        const QString path = run.themesPath() + QStringLiteral("Kept.hth");
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray old = before.readAll();
        before.close();

        // 900 more bytes of description make the new file larger than the figure given to
        // FullDisk, which is the old size plus 100.
        QVERIFY(editor.setText(QStringLiteral("Description"), QString(900, QLatin1Char('x'))));
        {
            // The block ends FullDisk before the file is read back.
            halyx::test::FullDisk full(old.size() + 100);
            QVERIFY(full.isActive());
            QVERIFY(!editor.saveAs(QStringLiteral("Kept")));
        }
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), old);
        QCOMPARE(run.prompts().messages.size(), 1);
        QVERIFY(run.prompts().messages.first().startsWith(QStringLiteral("Unable to write to ")));
        // No half-written temporary file is left beside the theme.
        QCOMPARE(QDir(run.themesPath()).entryList(QDir::Files), QStringList{QStringLiteral("Kept.hth")});
    }

    void theReservedNameIsNeverSavedOver()
    {
        Running run;
        ThemeEditor editor(run.client());
        editor.open(Theme::newThemeName());
        // The reserved new-theme name is refused even with an extension added; nothing is written
        // and one message is shown.
        QVERIFY(!editor.saveAs(QStringLiteral("NewTheme1.hth")));
        QVERIFY(!QFileInfo::exists(run.themesPath() + QStringLiteral("NewTheme1.hth")));
        QCOMPARE(run.prompts().messages.size(), 1);
    }

    void marginsThatLeaveTooLittleRoomAreRefused()
    {
        Running run;
        ThemeEditor editor(run.client());
        editor.open(Theme::newThemeName());
        // 400 by 300 pixels: the text must keep 90 across and 60 down.
        QVERIFY(editor.setMargin(QStringLiteral("Left Margin"), 700, 400, 300)); // 280..398
        QVERIFY(!editor.setMargin(QStringLiteral("Left Margin"), 800, 400, 300)); // 320..398: too narrow
        QCOMPARE(editor.theme().margins.left, 700);
        QVERIFY(editor.setMargin(QStringLiteral("Bottom Margin"), 200, 400, 300)); // 0..60: just high enough
        QVERIFY(!editor.setMargin(QStringLiteral("Bottom Margin"), 150, 400, 300)); // 0..45
        QCOMPARE(editor.theme().margins.bottom, 200);
        // Refused, so top keeps its new-theme value of 0.
        QVERIFY(!editor.setMargin(QStringLiteral("Top Margin"), 990, 400, 300));
        QCOMPARE(editor.theme().margins.top, 0);
    }

    void theEntryTakesOnlyItsFiveFonts()
    {
        Running run;
        ThemeEditor editor(run.client());
        editor.open(Theme::newThemeName());
        // The entry refuses DejaVu Sans and keeps MS SANS SERIF, the new-theme entry font.
        QVERIFY(!editor.setFont(QStringLiteral("Text Entry Font"), QStringLiteral("DejaVu Sans")));
        QCOMPARE(editor.theme().entry.fontName, QStringLiteral("MS SANS SERIF"));
        QVERIFY(editor.setFont(QStringLiteral("Text Entry Font"), QStringLiteral("Fixedsys")));
        QCOMPARE(editor.theme().entry.fontName, QStringLiteral("Fixedsys"));
        // The other fonts take any name.
        QVERIFY(editor.setFont(QStringLiteral("List Font"), QStringLiteral("DejaVu Sans")));
        QCOMPARE(editor.theme().nickList.fontName, QStringLiteral("DejaVu Sans"));
    }

    void aPictureThatCantBeReadIsNotApplied()
    {
        Running run;
        // broken.bmp has a picture's extension but not a picture's bytes.
        run.folder().writeFile(QStringLiteral("themes/broken.bmp"), "not a picture at all");
        writePicture(run.themesPath() + QStringLiteral("good.bmp"), Qt::red);
        ThemeEditor editor(run.client());
        editor.open(Theme::newThemeName());
        QVERIFY(editor.setPicture(QStringLiteral("good.bmp")));
        // The failed picture does not simply leave the good one in place: the checks below show
        // the picture turned off with an empty name.
        QVERIFY(!editor.setPicture(QStringLiteral("broken.bmp")));
        QVERIFY(!editor.theme().picture.on);
        QCOMPARE(editor.theme().picture.name, QString());
        // A name reaching outside the themes folder is refused, and pictures() lists only the two
        // .bmp files there, broken before good.
        QVERIFY(!editor.setPicture(QStringLiteral("../halyx.ini")));
        QCOMPARE(editor.pictures(), (QStringList{QStringLiteral("broken.bmp"), QStringLiteral("good.bmp")}));
    }

    void aSavedThemeWhosePictureIsUnreadableStillApplies()
    {
        Running run;
        writePicture(run.themesPath() + QStringLiteral("gone.bmp"), Qt::blue);
        ThemeEditor editor(run.client());
        editor.open(Theme::newThemeName());
        QVERIFY(editor.setNumber(QStringLiteral("BackColor"), 0x0000FF));
        QVERIFY(editor.setPicture(QStringLiteral("gone.bmp")));
        QVERIFY(editor.saveAs(QStringLiteral("Pictured")));
        // Overwritten after the save, so the saved theme names a picture that can no longer be
        // read.
        run.folder().writeFile(QStringLiteral("themes/gone.bmp"), "garbage");
        const Theme read = ThemeFile::read(run.client().folder(), QStringLiteral("Pictured"));
        // Reading still succeeds: one error line, the back colour as saved, and the picture off.
        QCOMPARE(read.errors, QStringList{QStringLiteral("THEME ERROR - Can't find gone.bmp for Background.")});
        QCOMPARE(read.backColour, 0x0000FF);
        QVERIFY(!read.picture.on);
    }

    void deletingAsksThenRemovesTheFileAndOptionallyItsPicture()
    {
        Running run;
        writePicture(run.themesPath() + QStringLiteral("pic.bmp"), Qt::green);
        ThemeEditor editor(run.client());
        editor.open(Theme::newThemeName());
        QVERIFY(editor.setPicture(QStringLiteral("pic.bmp")));
        QVERIFY(editor.saveAs(QStringLiteral("Doomed")));
        // A use is added so the uses table row can be checked after the file is gone.
        QVERIFY(editor.addUse(UsesTable::UseKind::Channel, QStringLiteral("#keep")));

        // Answering No to the first question cancels: the theme stays open and its file stays.
        run.prompts().answerNext(false);
        editor.deleteTheme();
        QVERIFY(editor.isOpen());
        QVERIFY(QFileInfo::exists(run.themesPath() + QStringLiteral("Doomed.hth")));

        QSignalSpy deleted(&editor, &ThemeEditor::deleted);
        // Two Yes answers: the first for deleting the theme file, the second for its background
        // picture.
        run.prompts().answerNext(true);
        run.prompts().answerNext(true);
        editor.deleteTheme();
        QCOMPARE(deleted.count(), 1);
        QVERIFY(!editor.isOpen());
        QVERIFY(!QFileInfo::exists(run.themesPath() + QStringLiteral("Doomed.hth")));
        QVERIFY(!QFileInfo::exists(run.themesPath() + QStringLiteral("pic.bmp")));
        QCOMPARE(run.prompts().questions.last(),
                 QStringLiteral("You have just deleted the Doomed.hth file for this theme.  Do you want to delete it's "
                                "Background Picture (pic.bmp) too?"));
        // The uses table keeps the theme's row; nothing is open for the settings to remember.
        QCOMPARE(run.client().settings().themeUses, QStringList{QStringLiteral("doomed,CH#keep")});
        QCOMPARE(run.client().settings().editorTheme, QString());
    }

    void createNewAsksWhileAThemeIsOpen()
    {
        Running run;
        ThemeEditor editor(run.client());
        editor.createNew();
        QCOMPARE(editor.themeName(), Theme::newThemeName());
        QVERIFY(run.prompts().questions.isEmpty());
        // From here a theme is open, so createNew asks. No keeps the edited author; Yes replaces
        // it with the new-theme author "You".
        QVERIFY(editor.setText(QStringLiteral("Author"), QStringLiteral("Someone")));
        run.prompts().answerNext(false);
        editor.createNew();
        QCOMPARE(run.prompts().questions, QStringList{QStringLiteral("Create a New Theme?")});
        QCOMPARE(editor.theme().author, QStringLiteral("Someone"));
        run.prompts().answerNext(true);
        editor.createNew();
        QCOMPARE(editor.theme().author, QStringLiteral("You"));
    }

    void theLastOpenThemeOpensAgainAtStart()
    {
        // recent names the theme last open; in the first client no file stands behind it.
        const QByteArray ini = "[USER]\r\nnicks=Halyx,\r\n[DISPLAY]\r\nrecent=ocean\r\n";
        Running missing(ini);
        ThemeEditor none(missing.client());
        QVERIFY(!none.isOpen());

        // The name is kept in lower case; the file keeps the case it was saved with.
        ClientFixture present;
        present.useSettings(ini);
        // The file is written before the client starts, with a capital O that the opened name
        // keeps.
        present.folder().writeFile(QStringLiteral("themes/Ocean.hth"), "[THEMEDATA]\r\nAuthor=Sea\r\n");
        present.start();
        ThemeEditor editor(present.client());
        QVERIFY(editor.isOpen());
        QCOMPARE(editor.theme().author, QStringLiteral("Sea"));
        QCOMPARE(editor.themeName(), QStringLiteral("Ocean"));
    }

    void usesAreListedAddedMovedAndDeleted()
    {
        // Row 0 belongs to theme first: CH!unused! stands for the channel default and CH#abc for
        // channel #abc. Row 1 holds a private-chat use of bob.
        Running run("[USER]\r\nnicks=Halyx,\r\n[DISPLAY]\r\nlasttheme=1\r\n0=first,CH!unused!,CH#abc\r\n1=second,PCbob\r\n");
        ThemeEditor editor(run.client());
        // The row is found from First, though it is stored as first.
        editor.open(QStringLiteral("First"));
        QCOMPARE(editor.uses(), (QStringList{QStringLiteral("Channel Default"), QStringLiteral("Channel #abc")}));

        // A kind that needs a name does nothing without one.
        QVERIFY(!editor.addUse(UsesTable::UseKind::Channel, QStringLiteral("   ")));
        // "#ab" is a use of its own: "#abc" stays where it is.
        QVERIFY(editor.addUse(UsesTable::UseKind::Channel, QStringLiteral(" #ab ")));
        // Stored as PCBob, keeping the case typed. The PCbob use leaves row second, so a use
        // belongs to one theme, and names match without regard to case.
        QVERIFY(editor.addUse(UsesTable::UseKind::PrivateChat, QStringLiteral("Bob")));
        QCOMPARE(run.client().settings().themeUses,
                 (QStringList{QStringLiteral("first,CH!unused!,CH#abc,CH#ab,PCBob"), QStringLiteral("second")}));
        QCOMPARE(editor.uses(), (QStringList{QStringLiteral("Channel Default"), QStringLiteral("Channel #abc"),
                                             QStringLiteral("Channel #ab"), QStringLiteral("Private: Bob")}));

        // The channel default moves to a second theme, which gets a row of its own.
        editor.open(QStringLiteral("Third"));
        // The channel default needs no name; it leaves row first, and a new row third is added at
        // the end.
        QVERIFY(editor.addUse(UsesTable::UseKind::ChannelDefault, QString()));
        QCOMPARE(run.client().settings().themeUses,
                 (QStringList{QStringLiteral("first,CH#abc,CH#ab,PCBob"), QStringLiteral("second"),
                              QStringLiteral("third,CH!unused!")}));

        // Defaults can't be deleted from the list; named uses can.
        QVERIFY(!editor.deleteUse(QStringLiteral("Channel Default")));
        // Opened in lower case, the same row is reached.
        editor.open(QStringLiteral("first"));
        QVERIFY(editor.deleteUse(QStringLiteral("Channel #ab")));
        QCOMPARE(run.client().settings().themeUses.first(), QStringLiteral("first,CH#abc,PCBob"));
        // A use the list does not hold is refused.
        QVERIFY(!editor.deleteUse(QStringLiteral("DCC: nobody")));
    }

    void changedUsesReachOpenChatsAtOnce()
    {
        // Row 0 gives theme plain the channel default, so both channels start on plain and its
        // back colour of 255.
        Running run("[USER]\r\nnicks=Halyx,\r\n[DISPLAY]\r\nlasttheme=0\r\n0=plain,CH!unused!\r\n");
        run.folder().writeFile(QStringLiteral("themes/plain.hth"), "[TEXT]\r\nbackcolor=255\r\n");
        run.folder().writeFile(QStringLiteral("themes/loud.hth"), "[TEXT]\r\nbackcolor=65280\r\n");
        ChatWindow *chat = run.client().windows().createChannel(QStringLiteral("#Party"));
        ChatWindow *other = run.client().windows().createChannel(QStringLiteral("#quiet"));
        QCOMPARE(chat->transcript().theme().backColour, 255);
        QSignalSpy retheme(&chat->transcript(), &Transcript::themeChanged);
        QSignalSpy untouched(&other->transcript(), &Transcript::themeChanged);

        ThemeEditor editor(run.client());
        editor.open(QStringLiteral("loud"));
        // #party matches #Party without regard to case; only that channel's transcript is
        // re-themed, with one themeChanged signal.
        QVERIFY(editor.addUse(UsesTable::UseKind::Channel, QStringLiteral("#party")));
        QCOMPARE(retheme.count(), 1);
        QCOMPARE(chat->transcript().theme().name, QStringLiteral("loud"));
        QCOMPARE(chat->transcript().theme().backColour, 65280);
        QCOMPARE(untouched.count(), 0);
        // Taking the use away again gives the channel the default back.
        QVERIFY(editor.deleteUse(QStringLiteral("Channel #party")));
        QCOMPARE(chat->transcript().theme().backColour, 255);
    }
};

QTEST_MAIN(ThemeEditorTest)
#include "tst_themeeditor.moc"
