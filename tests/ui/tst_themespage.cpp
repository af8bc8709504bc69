// The Themes page: every control changes what the live preview draws, the preview shows the
// theme's colours where they belong, and the preview's right button picks colours.
#include "app/Client.h"
#include "app/ThemeEditor.h"
#include "chat/ChatWindow.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "support/ClientFixture.h"
#include "themes/Colour.h"
#include "ui/ChatEntry.h"
#include "ui/ChatTextView.h"
#include "ui/ChatWindowView.h"
#include "ui/ColourPalette.h"
#include "ui/NickListView.h"
#include "ui/ThemePreview.h"
#include "ui/ThemesPage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

using namespace halyx;
using halyx::test::ClientFixture;

namespace {

// A started client with a Themes page shown at a fixed 1000×700. Every test builds its own, so no
// edits carry over between tests.
struct Shown : ClientFixture
{
    std::unique_ptr<ThemesPage> page;

    Shown()
    {
        // The user's nick is Halyx; the preview's member list counts the user among its thirteen
        // members.
        useSettings("[USER]\r\nnicks=Halyx,\r\nlastnick=Halyx\r\n");
        // Pixel (x, y) gets red x*30 and green y*30, so each channel runs 0 to 210 with blue fixed
        // at 128. Stretching the picture therefore visibly changes the drawn pixels.
        QImage picture(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                picture.setPixelColor(x, y, QColor(x * 30, y * 30, 128));
        QDir().mkpath(folder().path() + QStringLiteral("themes"));
        picture.save(folder().path() + QStringLiteral("themes/gradient.bmp"), "BMP");
        // The client starts only after the picture is written, so the page can list gradient.bmp.
        start();
        page = std::make_unique<ThemesPage>(client());
        // A fixed size keeps positions stable, and showing the page lets the preview lay out
        // before it is grabbed.
        page->resize(1000, 700);
        page->show();
    }
    ThemePreview &preview() { return *page->preview(); }
    // Renders the preview widget into an image for pixel comparisons.
    QImage shot() { return preview().grab().toImage(); }
};

// A font that draws visibly unlike the substitute for the themes' default font.
QString fixedPitchFamily()
{
    // Returns the first fixed-pitch family that isn't private, otherwise the first family.
    // value(0) gives an empty string when no families exist.
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families)
        if (QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family))
            return family;
    return families.value(0);
}

void clickListItem(QListWidget *list, const QString &text)
{
    // MatchFixedString compares the whole text without regard to case.
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchFixedString);
    // A failed QVERIFY2 here returns from this helper only, but the failure is still recorded for
    // the test.
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    // The item is scrolled into view first, so its visual rectangle lies on the viewport before it
    // is clicked.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// Counts exact colour matches in the area. QRect's right and bottom are inclusive, so a 10×10
// rectangle at (0,0) covers x and y from 0 to 9, which is 100 pixels.
int pixelsOf(const QImage &image, const QRect &area, const QColor &colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++count;
    return count;
}

// Maps a point local to widget into the preview's coordinates, so it can index an image grabbed
// from the preview. The widget must be inside the preview.
QPoint inPreview(ThemePreview &preview, QWidget *widget, QPoint point)
{
    return widget->mapTo(&preview, point);
}

// Drive says how a row operates the control for its item. Check says whether pixels or the
// transcript's theme fields must change.
enum class Drive { PaletteClick, Yes, FontClick, Slider, PictureClick };
enum class Check { Drawing, TranscriptTheme };

} // namespace

// Registers both enums so QTest data columns can hold them.
Q_DECLARE_METATYPE(Drive)
Q_DECLARE_METATYPE(Check)

class ThemesPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsEmptyAndOpensANewTheme()
    {
        Shown shown;
        // With no theme open, nothing can be saved or deleted.
        QVERIFY(!shown.page->saveButton()->isEnabled());
        QVERIFY(!shown.page->deleteButton()->isEnabled());
        shown.page->editor().createNew();
        QCOMPARE(shown.page->themeLabel()->text(), QStringLiteral("Theme: NewTheme1"));
        QVERIFY(shown.page->saveButton()->isEnabled());
        QCOMPARE(shown.page->currentItem(), QStringLiteral("What uses this Theme?"));
        QCOMPARE(shown.page->tipLabel()->text(), QStringLiteral("What do you want to use this theme with?"));
        QCOMPARE(shown.preview().entryLine()->toPlainText(), QStringLiteral("This is the Text Entry Box."));
        // Twelve sample lines and thirteen members (the user among them).
        QCOMPARE(shown.preview().transcriptView()->transcript().lineCount(), 12);
        QCOMPARE(shown.preview().nickListView()->model()->rowCount(), 13);
        // Separators can't be chosen.
        shown.page->chooseItem(QStringLiteral("-------------"));
        QCOMPARE(shown.page->currentItem(), QStringLiteral("What uses this Theme?"));
    }

    void everyControlChangesThePreview_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<Drive>("drive");
        QTest::addColumn<Check>("check");
        // One row per theme item, driven by its editor kind. Items whose editor falls to the
        // default case get no row.
        for (const ThemeItems::Item &item : ThemeItems::all()) {
            const QByteArray row = item.caption.toUtf8();
            switch (item.editor) {
            case ThemeItems::Editor::Colour: {
                // "Link Color" and the "Select" colours don't show in the unselected sample, so
                // these rows compare the transcript theme's fields instead of the drawing.
                const bool unseen = item.caption == QLatin1String("Link Color")
                    || item.caption.startsWith(QLatin1String("Select "));
                QTest::newRow(row) << item.caption << Drive::PaletteClick << (unseen ? Check::TranscriptTheme : Check::Drawing);
                break;
            }
            case ThemeItems::Editor::Flag: QTest::newRow(row) << item.caption << Drive::Yes << Check::Drawing; break;
            case ThemeItems::Editor::Font: QTest::newRow(row) << item.caption << Drive::FontClick << Check::Drawing; break;
            // Size and margin items share the slider drive; whichever slider is visible is moved.
            case ThemeItems::Editor::Size:
            case ThemeItems::Editor::Margin: QTest::newRow(row) << item.caption << Drive::Slider << Check::Drawing; break;
            case ThemeItems::Editor::Picture:
                QTest::newRow(row) << item.caption << Drive::PictureClick << Check::Drawing;
                break;
            default: break;
            }
        }
    }
    void everyControlChangesThePreview()
    {
        QFETCH(QString, item);
        QFETCH(Drive, drive);
        QFETCH(Check, check);
        Shown shown;
        ThemesPage &page = *shown.page;
        page.editor().createNew();
        // Some looks only show with something to draw them on.
        if (item == QLatin1String("Background Stretch"))
            QVERIFY(page.editor().setPicture(QStringLiteral("gradient.bmp")));
        // The "List Select" looks only draw when a member is selected, so row 2 is selected first.
        if (item.startsWith(QLatin1String("List Select")))
            shown.preview().nickListView()->setCurrentIndex(shown.preview().nickListView()->model()->index(2, 0));
        page.chooseItem(item);
        QCOMPARE(page.currentItem(), item);
        QVERIFY(!page.tipLabel()->text().isEmpty());
        // The image and the theme are taken before driving the control; both must differ
        // afterwards.
        const QImage before = shown.shot();
        const Theme themeBefore = page.editor().theme();

        switch (drive) {
        case Drive::PaletteClick: {
            auto *palette = page.findChild<ColourPalette *>();
            QVERIFY(palette && palette->isVisible());
            // Clicks a third of the way across and down the palette; the test then requires that
            // the colour actually changed.
            QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(palette->width() / 3, palette->height() / 3));
            break;
        }
        // Clicks the button with id 1 in the yes/no group.
        case Drive::Yes: page.yesNo()->button(1)->click(); break;
        case Drive::FontClick:
            // Text Entry fonts get Courier, which must be in the entry's list. Every other font
            // gets a fixed-pitch family, which draws unlike the default.
            clickListItem(page.fontList(), item.startsWith(QLatin1String("Text Entry")) ? QStringLiteral("Courier")
                                                                                       : fixedPitchFamily());
            break;
        case Drive::Slider: {
            QSlider *slider = page.sizeSlider()->isVisible() ? page.sizeSlider() : page.marginSlider();
            QVERIFY(slider->isVisible());
            // The size slider goes to 16. "Right Margin" goes to 300, and left, top and bottom go
            // to 150.
            const int target = slider == page.sizeSlider() ? 16
                : item.startsWith(QLatin1String("Left")) || item.startsWith(QLatin1String("Top")) ? 150
                : item.startsWith(QLatin1String("Right")) ? 300
                                                           : 150; // bottom: less room than the sample needs
            slider->setValue(target);
            // The slider must hold the value; a margin that left no room would snap back instead.
            QCOMPARE(slider->value(), target);
            break;
        }
        case Drive::PictureClick: clickListItem(page.pictureList(), QStringLiteral("gradient.bmp")); break;
        }

        const Theme &shownTheme = shown.preview().transcriptView()->transcript().theme();
        switch (check) {
        case Check::Drawing: QVERIFY2(shown.shot() != before, "the preview looks the same"); break;
        case Check::TranscriptTheme:
            QVERIFY(shownTheme.linkColour != themeBefore.linkColour || shownTheme.selectBackColour != themeBefore.selectBackColour
                    || shownTheme.selectTextColour != themeBefore.selectTextColour);
            break;
        }
        // Whatever the check, the editor's theme must no longer compare equal to the one taken
        // before.
        QVERIFY(!(page.editor().theme() == themeBefore));
    }

    void thePreviewShowsTheColoursWhereTheyBelong()
    {
        Shown shown;
        ThemeEditor &editor = shown.page->editor();
        editor.createNew();
        // Four clearly distinct colours, so each sampled pixel can be traced to one setting.
        const QColor back(200, 30, 40), opBack(20, 180, 60), entryBack(30, 60, 210), you(250, 240, 10);
        QVERIFY(editor.setNumber(QStringLiteral("BackColor"), Colours::fromQColor(back)));
        QVERIFY(editor.setNumber(QStringLiteral("List Op BackColor"), Colours::fromQColor(opBack)));
        QVERIFY(editor.setNumber(QStringLiteral("Text Entry BackColor"), Colours::fromQColor(entryBack)));
        QVERIFY(editor.setNumber(QStringLiteral("You Font Color"), Colours::fromQColor(you)));
        ThemePreview &preview = shown.preview();
        const QImage image = shown.shot();

        ChatTextView *view = preview.transcriptView();
        // Right of the text area (995 thousandths) only the background shows.
        QCOMPARE(image.pixelColor(inPreview(preview, view, QPoint(view->width() - 1, view->height() / 2))), back);
        NickListView *nicks = preview.nickListView();
        // The first member row must use the op background, so the sample list's first member is an
        // op. The point 2 pixels inside the row's right edge lies clear of the nick text.
        const QRect firstRow = nicks->visualRect(nicks->model()->index(0, 0));
        QCOMPARE(image.pixelColor(inPreview(preview, nicks->viewport(), QPoint(firstRow.right() - 2, firstRow.center().y()))),
                 opBack);
        ChatEntry *entry = preview.entryLine();
        // The point near the entry's right edge, at mid-height, lies past the sample text, where
        // only the background shows.
        QCOMPARE(image.pixelColor(inPreview(preview, entry->viewport(),
                                            QPoint(entry->viewport()->width() - 3, entry->viewport()->height() / 2))),
                 entryBack);
        // The user's own lines are drawn in the You colour, and nothing else is.
        const QRect transcriptArea(inPreview(preview, view, QPoint(0, 0)), view->size());
        // More than 20 exact matches show that text was drawn in the You colour.
        QVERIFY(pixelsOf(image, transcriptArea, you) > 20);
        // After You becomes a dark shade of the background, the old yellow must vanish everywhere.
        // That shows the preview redraws on each change and that no other element used that
        // colour.
        QVERIFY(editor.setNumber(QStringLiteral("You Font Color"), Colours::fromQColor(back.darker())));
        QCOMPARE(pixelsOf(shown.shot(), transcriptArea, you), 0);
    }

    void theRightButtonOnThePreviewPicksAColour()
    {
        Shown shown;
        ThemeEditor &editor = shown.page->editor();
        editor.createNew();
        QVERIFY(editor.setNumber(QStringLiteral("BackColor"), 0x336699));
        shown.page->chooseItem(QStringLiteral("Other Font Color"));
        ChatTextView *view = shown.preview().transcriptView();
        // The right edge shows only the background, so a right click there picks 0x336699 into the
        // chosen "Other Font Color".
        QTest::mouseClick(view, Qt::RightButton, {}, QPoint(view->width() - 1, view->height() / 2));
        QCOMPARE(editor.theme().kind(LineKind::Other).colour, 0x336699);
        QCOMPARE(shown.page->sampleColour(), Colours::toQColor(0x336699));
        // A left press picks nothing.
        QVERIFY(editor.setNumber(QStringLiteral("Other Font Color"), 0xFFFFFF));
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() - 1, view->height() / 2));
        QCOMPARE(editor.theme().kind(LineKind::Other).colour, 0xFFFFFF);
    }

    void theEntryFontListOffersOnlyTheFontsTheEntryTakes()
    {
        Shown shown;
        shown.page->editor().createNew();
        shown.page->chooseItem(QStringLiteral("Text Entry Font"));
        // The entry font list holds exactly five families.
        QCOMPARE(shown.page->fontList()->count(), 5);
        clickListItem(shown.page->fontList(), QStringLiteral("Fixedsys"));
        QCOMPARE(shown.preview().entryLine()->font().family(), QStringLiteral("Fixedsys"));
        shown.page->chooseItem(QStringLiteral("List Font"));
        QVERIFY(shown.page->fontList()->count() > 0);
        // The List Font list may offer Fixedsys only when that family is installed.
        QVERIFY(shown.page->fontList()->findItems(QStringLiteral("Fixedsys"), Qt::MatchFixedString).isEmpty()
                || QFontDatabase::hasFamily(QStringLiteral("Fixedsys")));
    }

    void aMarginThatLeavesNoRoomSnapsBack()
    {
        Shown shown;
        shown.page->editor().createNew();
        shown.page->chooseItem(QStringLiteral("Left Margin"));
        QSlider *slider = shown.page->marginSlider();
        QCOMPARE(slider->value(), 0);
        slider->setValue(300);
        QCOMPARE(shown.page->editor().theme().margins.left, 300);
        // A margin of 999 leaves no room, so the slider returns to the last accepted value, 300,
        // and the theme keeps 300.
        slider->setValue(999);
        QCOMPARE(slider->value(), 300);
        QCOMPARE(shown.page->editor().theme().margins.left, 300);
    }

    void anOpenChatTakesItsNewThemeWholeAtOnce()
    {
        Shown shown;
        ChatWindow *chat = shown.client().windows().createChannel(QStringLiteral("#party"));
        // The view exists before the theme does, so it must take the theme when the use is added.
        ChatWindowView view(*chat, shown.client().windows());
        ThemeEditor &editor = shown.page->editor();
        editor.createNew();
        QVERIFY(editor.setNumber(QStringLiteral("List BackColor"), 0x123456));
        QVERIFY(editor.setNumber(QStringLiteral("Text Entry BackColor"), 0x654321));
        QVERIFY(editor.setNumber(QStringLiteral("Text Entry Font Size"), 20));
        QVERIFY(editor.saveAs(QStringLiteral("Party")));
        // The entry's height is taken before the use is added, so the 20-point font must make the
        // entry taller afterwards.
        const int entryHeight = view.entryLine()->height();
        QVERIFY(editor.addUse(UsesTable::UseKind::Channel, QStringLiteral("#party")));
        // Adding the use applies the member-list background, the entry background and the entry
        // font to the open view at once.
        QCOMPARE(view.nickListView()->look().backColour, 0x123456);
        QCOMPARE(view.entryLine()->palette().color(QPalette::Base), Colours::toQColor(0x654321));
        QVERIFY(view.entryLine()->height() > entryHeight);
    }

    void usesPanelAddsAndDeletes()
    {
        Shown shown;
        ThemesPage &page = *shown.page;
        page.editor().createNew();
        QVERIFY(page.editor().saveAs(QStringLiteral("Mine")));
        QVERIFY(!page.useArgument()->isVisible());
        // The argument field stays hidden until a kind that takes one is chosen. Index 3 is the
        // channel kind, listed as "Channel #halyx".
        page.useKindList()->setCurrentIndex(3);
        QVERIFY(page.useArgument()->isVisible());
        page.useArgument()->setText(QStringLiteral("#halyx"));
        // The buttons are found by their visible text, not by object name.
        for (QPushButton *button : page.findChildren<QPushButton *>())
            if (button->text() == QLatin1String("Add It"))
                button->click();
        QCOMPARE(page.useList()->count(), 1);
        QCOMPARE(page.useList()->item(0)->text(), QStringLiteral("Channel #halyx"));
        // Each use is stored as the lower-cased theme name, then a comma, then "CH" and the
        // channel.
        QCOMPARE(shown.client().settings().themeUses, QStringList{QStringLiteral("mine,CH#halyx")});
        page.useList()->setCurrentRow(0);
        for (QPushButton *button : page.findChildren<QPushButton *>())
            if (button->text() == QLatin1String("Delete Use"))
                button->click();
        QCOMPARE(page.useList()->count(), 0);
    }
};

QTEST_MAIN(ThemesPageTest)
#include "tst_themespage.moc"
