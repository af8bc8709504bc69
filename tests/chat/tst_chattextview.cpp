// The transcript view rendered offscreen: colours, background pictures, the scroll bar.
#include "app/Client.h"
#include "chat/Transcript.h"
#include "support/TempProgramFolder.h"
#include "ui/ChatTextView.h"
#include "ui/MainWindow.h"

#include <QScrollBar>
#include <QtTest>

using namespace halyx;

namespace {

// Every kind is set to 20-point DejaVu Sans in black on white, so text covers many pixels and any
// other colour stands out plainly.
Theme viewTheme()
{
    Theme theme = Theme::statusChatView();
    for (KindLook &look : theme.kinds)
        look = {QStringLiteral("DejaVu Sans"), 20, Colours::black, true, false};
    theme.backColour = Colours::white;
    return theme;
}

QImage render(ChatTextView &view)
{
    // The grab is converted to RGB32 so that pixelColor compares equal to opaque QColor values.
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int countPixels(const QImage &image, const std::function<bool(QColor)> &matches)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (matches(image.pixelColor(x, y)))
                ++count;
    return count;
}

bool isRed(QColor c)
{
    // Ranges are used rather than exact equality so that antialiased pixels count only when they
    // are strongly red.
    return c.red() > 220 && c.green() < 40 && c.blue() < 40;
}

// A 10 x 10 picture in four quadrants: red, green (top); blue, yellow (bottom).
QImage quadrants()
{
    // Each quadrant is 5 x 5 pixels, so a pixel's colour depends on whether x and y are below 5.
    QImage image(10, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixelColor(x, y, y < 5 ? (x < 5 ? Qt::red : Qt::green) : (x < 5 ? Qt::blue : Qt::yellow));
    return image;
}

} // namespace

class ChatTextViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void colourCodeDrawsRedText();
    void reverseFillsWithTheKindsColour();
    void pictureIsTiled();
    void pictureIsStretched();
    void scrollBarFollowsTheTranscript();
    void userScrollStopsFollowing();
    void hiddenViewCatchesUpWhenShown_data();
    void hiddenViewCatchesUpWhenShown();
    void newThemeRepaints();
    void statusChatViewOnTheServerInfoPage();
};

void ChatTextViewTest::colourCodeDrawsRedText()
{
    Transcript transcript(viewTheme());
    ChatTextView view(transcript);
    view.resize(300, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // A plain first line must leave no red anywhere, so any red found afterwards comes from the
    // colour code.
    transcript.addLine(LineKind::Other, QStringLiteral("MM"));
    QCOMPARE(countPixels(render(view), isRed), 0);
    // The 0x03 byte followed by "04" is the colour code under test; the count of more than 50 red
    // pixels shows that the text really changed colour.
    transcript.addLine(LineKind::Other, QStringLiteral("\x03" "04MM"));
    const QImage image = render(view);
    QVERIFY(countPixels(image, isRed) > 50);
    // The red pixels are within the second line's row.
    const Transcript::PlacedWord red = transcript.word(1);
    // viewY maps a transcript y to view coordinates, giving the top of word 1, the second line's
    // text.
    const int top = view.state().viewY(red.y);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isRed(image.pixelColor(x, y)))
                QVERIFY(y >= top && y < top + red.height && x >= red.x && x < red.x + red.width);
}

void ChatTextViewTest::reverseFillsWithTheKindsColour()
{
    Theme theme = viewTheme();
    theme.kind(LineKind::Other).colour = 0xFF0000; // blue
    Transcript transcript(theme);
    ChatTextView view(transcript);
    view.resize(300, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // 0x16 switches on reverse; the test expects the four spaces to be placed as separate words,
    // with word 0 a single space and the last word " MM".
    transcript.addLine(LineKind::Other, QStringLiteral("\x16" "    MM"));
    const QImage image = render(view);
    const Transcript::PlacedWord space = transcript.word(0);
    QCOMPARE(space.text(), QStringLiteral(" "));
    // The sampled point is the middle of the first space's cell, which reverse fills with the
    // kind's colour.
    const int y = view.state().viewY(space.y) + space.height / 2;
    QCOMPARE(image.pixelColor(space.x + space.width / 2, y), QColor(0, 0, 255));
    // Reversed text is drawn in the view's background colour on the kind's colour.
    const Transcript::PlacedWord text = transcript.word(transcript.wordCount() - 1);
    QCOMPARE(text.text(), QStringLiteral(" MM"));
    const QRect cell(text.x, view.state().viewY(text.y), text.width, text.height);
    const int white = countPixels(image.copy(cell), [](QColor c) { return c == QColor(Qt::white); });
    QVERIFY(white > 20);
    // The cell's top-left corner lies outside the glyphs, so it shows the reversed fill.
    QCOMPARE(image.pixelColor(cell.left(), cell.top()), QColor(0, 0, 255));
    // Beyond the words the view's background shows.
    QCOMPARE(image.pixelColor(290, y), QColor(Qt::white));
}

void ChatTextViewTest::pictureIsTiled()
{
    Theme theme = viewTheme();
    // The only difference from pictureIsStretched is the second flag, false here.
    theme.picture = {true, false, QStringLiteral("q.bmp"), quadrants()};
    Transcript transcript(theme);
    ChatTextView view(transcript);
    view.resize(100, 60);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage image = render(view);
    // A tiled 10-pixel picture repeats every 10 pixels: (12,3) maps to (2,3), red; (17,7) to
    // (7,7), yellow; (52,38) to (2,8), blue; (97,57) to (7,7), yellow.
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::red));
    QCOMPARE(image.pixelColor(7, 2), QColor(Qt::green));
    QCOMPARE(image.pixelColor(12, 3), QColor(Qt::red));
    QCOMPARE(image.pixelColor(17, 7), QColor(Qt::yellow));
    QCOMPARE(image.pixelColor(52, 38), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(97, 57), QColor(Qt::yellow));
}

void ChatTextViewTest::pictureIsStretched()
{
    Theme theme = viewTheme();
    theme.picture = {true, true, QStringLiteral("q.bmp"), quadrants()};
    Transcript transcript(theme);
    ChatTextView view(transcript);
    view.resize(100, 60);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QImage image = render(view);
    // Stretched over 100 x 60, each quadrant covers 50 x 30 pixels, so the centre of each quadrant
    // is sampled.
    QCOMPARE(image.pixelColor(25, 15), QColor(Qt::red));
    QCOMPARE(image.pixelColor(75, 15), QColor(Qt::green));
    QCOMPARE(image.pixelColor(25, 45), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(75, 45), QColor(Qt::yellow));
    QCOMPARE(image.pixelColor(12, 3), QColor(Qt::red)); // would be red too when tiled: check its neighbour
    QCOMPARE(image.pixelColor(17, 7), QColor(Qt::red)); // tiled, this would be yellow

    // A new size stretches the picture to the new size.
    view.resize(200, 60);
    image = render(view);
    // At 200 pixels wide each quadrant is 100 pixels wide: x = 90 is still in the red top-left
    // quadrant, and (110,45) is in the yellow one.
    QCOMPARE(image.pixelColor(90, 15), QColor(Qt::red));
    QCOMPARE(image.pixelColor(110, 45), QColor(Qt::yellow));
}

void ChatTextViewTest::scrollBarFollowsTheTranscript()
{
    Theme theme = viewTheme();
    for (KindLook &look : theme.kinds)
        look.size = 9;
    Transcript transcript(theme);
    ChatTextView view(transcript);
    view.resize(300, 120);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    transcript.addLine(LineKind::Other, QStringLiteral("one line"));
    // QTRY_ waits through event loop turns, because layout and scroll bar updates may come after
    // addLine returns.
    QTRY_COMPARE(view.state().lastVisibleRow(), 0);
    QVERIFY(!view.scrollBar()->isVisible());

    for (int i = 0; i < 100; ++i)
        transcript.addLine(LineKind::Other, QStringLiteral("line %1 of a long flood").arg(i));
    QTRY_VERIFY(view.scrollBar()->isVisible());
    // The bar is 16 pixels wide along the right edge and spans the full height.
    QCOMPARE(view.scrollBar()->geometry(), QRect(300 - 16, 0, 16, 120));
    // While following the bottom, the bar sits at its maximum, mirrors the state's range and page
    // size, and the last word is visible.
    QTRY_COMPARE(view.scrollBar()->value(), view.scrollBar()->maximum());
    QCOMPARE(view.scrollBar()->maximum(), view.state().scrollMaximum());
    QCOMPARE(view.scrollBar()->pageStep(), view.state().visibleRows());
    QCOMPARE(view.state().lastVisibleWord(), transcript.wordCount() - 1);

    transcript.clear();
    // With no lines left there is nothing to scroll, so the bar must hide again.
    QTRY_VERIFY(!view.scrollBar()->isVisible());
}

void ChatTextViewTest::userScrollStopsFollowing()
{
    Theme theme = viewTheme();
    for (KindLook &look : theme.kinds)
        look.size = 9;
    Transcript transcript(theme);
    ChatTextView view(transcript);
    view.resize(300, 120);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (int i = 0; i < 100; ++i)
        transcript.addLine(LineKind::Other, QStringLiteral("line %1").arg(i));
    QTRY_VERIFY(view.scrollBar()->isVisible());

    // Jumping to the top stops following: a new line updates the range, but the value stays 0 and
    // the picture stays identical to the one before.
    view.scrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(view.state().topRow(), 0);
    QVERIFY(!view.state().followsBottom());
    const QImage before = render(view);
    transcript.addLine(LineKind::Other, QStringLiteral("newest"));
    QTRY_VERIFY(view.scrollBar()->maximum() == view.state().scrollMaximum());
    QCOMPARE(view.scrollBar()->value(), 0);
    QCOMPARE(render(view), before);

    // Returning to the maximum resumes following, so the newest word is visible again.
    view.scrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QVERIFY(view.state().followsBottom());
    QCOMPARE(view.state().lastVisibleWord(), transcript.wordCount() - 1);
}

// A hidden view works nothing out while lines arrive (or the oldest are dropped); shown again, it
// shows what a view that watched all along would show.
void ChatTextViewTest::hiddenViewCatchesUpWhenShown_data()
{
    // A line limit of 0 keeps every line; 60 with 100 lines added makes the transcript drop its
    // oldest lines.
    QTest::addColumn<bool>("scrolledBack");
    QTest::addColumn<int>("lineLimit");
    QTest::newRow("following") << false << 0;
    QTest::newRow("following, oldest dropped") << false << 60;
    QTest::newRow("scrolled back") << true << 0;
    QTest::newRow("scrolled back, oldest dropped") << true << 60;
}

void ChatTextViewTest::hiddenViewCatchesUpWhenShown()
{
    QFETCH(bool, scrolledBack);
    QFETCH(int, lineLimit);
    Theme theme = viewTheme();
    for (KindLook &look : theme.kinds)
        look.size = 9;
    Transcript transcript(theme);
    transcript.setLineLimit(lineLimit);
    // The witness transcript gets the same lines and stays shown throughout, so it shows the state
    // the hidden view must reach.
    Transcript watched(theme);
    watched.setLineLimit(lineLimit);
    ChatTextView view(transcript);
    ChatTextView witness(watched);
    for (ChatTextView *each : {&view, &witness}) {
        each->resize(300, 120);
        each->show();
        QVERIFY(QTest::qWaitForWindowExposed(each));
    }
    for (int i = 0; i < 40; ++i) {
        transcript.addLine(LineKind::Other, QStringLiteral("line %1").arg(i));
        watched.addLine(LineKind::Other, QStringLiteral("line %1").arg(i));
    }
    if (scrolledBack) {
        for (ChatTextView *each : {&view, &witness}) {
            QTRY_VERIFY(each->scrollBar()->isVisible());
            // A value of 3 is near the top, so both views are scrolled back and have stopped
            // following.
            each->scrollBar()->setValue(3);
        }
    }

    // While hidden, the view must skip its work for the next 60 lines and rebuild its state when
    // shown again.
    view.hide();
    for (int i = 40; i < 100; ++i) {
        transcript.addLine(LineKind::Other, QStringLiteral("line %1 while hidden").arg(i));
        watched.addLine(LineKind::Other, QStringLiteral("line %1 while hidden").arg(i));
    }
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // After catching up, the view's following state, top row, visible words, range, value and
    // pixels must all match the witness.
    QCOMPARE(view.state().followsBottom(), !scrolledBack);
    QCOMPARE(view.state().topRow(), witness.state().topRow());
    QCOMPARE(view.state().lastVisibleWord(), witness.state().lastVisibleWord());
    if (!scrolledBack)
        QCOMPARE(view.state().lastVisibleWord(), transcript.wordCount() - 1);
    QTRY_COMPARE(view.scrollBar()->maximum(), witness.state().scrollMaximum());
    QTRY_COMPARE(witness.scrollBar()->maximum(), witness.state().scrollMaximum());
    QCOMPARE(view.scrollBar()->value(), witness.scrollBar()->value());
    QCOMPARE(render(view), render(witness));
}

void ChatTextViewTest::newThemeRepaints()
{
    Transcript transcript(viewTheme());
    ChatTextView view(transcript);
    view.resize(120, 60);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The centre pixel of an empty view shows the theme's white background.
    QCOMPARE(render(view).pixelColor(60, 30), QColor(Qt::white));
    Theme dark = viewTheme();
    dark.backColour = Colours::navy;
    transcript.setTheme(dark);
    // setTheme must repaint at once: the centre turns navy, which is (0,0,128).
    QCOMPARE(render(view).pixelColor(60, 30), QColor(0, 0, 128));
}

void ChatTextViewTest::statusChatViewOnTheServerInfoPage()
{
    halyx::test::TempProgramFolder folder;
    Client client(folder.folder());
    MainWindow window(client);
    // The view is found by its object name anywhere under the settings tabs.
    auto *view = window.settingsTabs()->findChild<ChatTextView *>(QStringLiteral("Message of the Day"));
    QVERIFY(view);
    // A page of a QTabWidget is held by its internal stacked widget, so the tab widget is the
    // view's grandparent.
    auto *serverInfo = qobject_cast<QTabWidget *>(view->parentWidget()->parentWidget());
    QVERIFY(serverInfo);
    QCOMPARE(serverInfo->tabText(serverInfo->indexOf(view)), QStringLiteral("Message of the Day"));
    QCOMPARE(serverInfo->indexOf(view), 0);
    QCOMPARE(&view->transcript(), &client.statusChat());
    // The status chat uses the statusChatView theme, whose Server kind is 9-point "terminal".
    QCOMPARE(client.statusChat().theme(), Theme::statusChatView());
    QCOMPARE(client.statusChat().theme().kind(LineKind::Server).fontName, QStringLiteral("terminal"));
    QCOMPARE(client.statusChat().theme().kind(LineKind::Server).size, 9);

    window.resize(800, 600);
    window.show();
    // The server info tab is made current so the view gets a real size and is painted.
    window.settingsTabs()->setCurrentWidget(serverInfo);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(view->isVisible() && view->width() > 100 && view->height() > 40);
    client.statusChat().addLine(LineKind::Server, QStringLiteral("WWWW server says"));
    const QImage image = render(*view);
    // The bottom-left corner shows the white background, and the server line adds strongly blue,
    // navy-like pixels.
    QCOMPARE(image.pixelColor(1, view->height() - 2), QColor(Qt::white));
    const int navy = countPixels(image, [](QColor c) { return c.blue() > 100 && c.red() < 40 && c.green() < 40; });
    QVERIFY(navy > 10);
}

QTEST_MAIN(ChatTextViewTest)
#include "tst_chattextview.moc"
