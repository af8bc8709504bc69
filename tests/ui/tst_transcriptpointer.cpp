// The pointer over a transcript view, offscreen: links under the pointer (hand, link colour,
// presses), dragging a selection and the copy on release, the bottom-right clear.
#include "chat/Transcript.h"
#include "ui/ChatTextView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QtTest>

using namespace halyx;

namespace {

// Link and selection painting get their own colours, distinct from the black-on-white text, so a
// pixel count can tell which of the two was drawn.
constexpr ColourValue linkGreen = 0x00FF00; // 0x00BBGGRR
constexpr ColourValue selectionBlue = 0xFF0000;

// Every line kind gets the same plain black font on white, so before any hover or drag the link
// and selection colours appear nowhere; the pixel-count tests first check that their count is 0.
Theme viewTheme()
{
    Theme theme = Theme::statusChatView();
    for (KindLook &look : theme.kinds)
        look = {QStringLiteral("DejaVu Sans"), 14, Colours::black, false, false};
    theme.backColour = Colours::white;
    theme.linkColour = linkGreen;
    theme.selectBackColour = selectionBlue;
    theme.selectTextColour = Colours::white;
    return theme;
}

// `sendEvent` delivers the event synchronously, so a test can check the view's state on the very
// next line; the global position is mapped from the local one to keep the two consistent.
void send(QWidget &widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}
// Passing `Qt::LeftButton` as held turns the move into a drag; the default is a plain hover.
void move(QWidget &widget, QPoint at, Qt::MouseButtons held = Qt::NoButton)
{
    send(widget, QEvent::MouseMove, at, Qt::NoButton, held);
}
void press(QWidget &widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // On a press, the pressed button is also the only one held.
    send(widget, QEvent::MouseButtonPress, at, button, button);
}
void release(QWidget &widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // After a release no button is held any more.
    send(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

// The match is exact, so anti-aliased edge pixels in blended shades are not counted; this is why
// tests compare against thresholds rather than exact areas.
int countPixels(const QImage &image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++count;
    return count;
}

// The view is rendered, then converted to one opaque 32-bit format, so every pixel is read the
// same way before colours are compared.
QImage render(ChatTextView &view)
{
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Where a word starting with prefix is shown in the view, and the word.
std::pair<QRect, Transcript::PlacedWord> wordCell(ChatTextView &view, const QString &prefix)
{
    // Only words between the first and last visible word are searched, and a word's transcript y
    // is turned into view coordinates by `viewY`. If no word matches, the default pair comes back
    // with an invalid rect, which a test can check with `isValid()`.
    const Transcript &text = view.transcript();
    for (qsizetype index = view.state().firstVisibleWord(); index <= view.state().lastVisibleWord(); ++index) {
        const Transcript::PlacedWord word = text.word(index);
        if (word.text().startsWith(prefix))
            return {QRect(word.x, view.state().viewY(word.y), word.width, word.height), word};
    }
    return {};
}

} // namespace

class TranscriptPointerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Transcript> transcript;
    std::unique_ptr<ChatTextView> view;
    // Records every call to the link handler, with the link and whether the left button was used,
    // so tests can count the calls and inspect them.
    QList<QPair<LinkTarget, bool>> pressed;
    // Returned by the link handler; setting it to false makes the view treat the press as the
    // start of a selection instead.
    bool handlerAnswer = true;

private Q_SLOTS:
    // A fresh transcript and view are built for every test. The view is shown and exposed so that
    // geometry, hit testing and `grab()` work on real layout, and the clipboard is seeded with
    // "before" so a test can tell whether anything was copied.
    void init()
    {
        transcript = std::make_unique<Transcript>(viewTheme());
        view = std::make_unique<ChatTextView>(*transcript);
        pressed.clear();
        handlerAnswer = true;
        view->setLinkHandler([this](const LinkTarget &link, bool left) {
            pressed.append({link, left});
            return handlerAnswer;
        });
        view->resize(500, 200);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    // The view was built over `*transcript`, so it is destroyed first.
    void cleanup()
    {
        view.reset();
        transcript.reset();
    }

    void dragAcrossTwoLinesCopiesWithCrLf();
    void selectionIsPaintedInTheSelectionColours();
    void draggingBackSelectsNothingAndKeepsTheClipboard();
    void linkUnderThePointerShowsTheHandAndTheLinkColour();
    void pressOnALinkGoesToTheHandler_data();
    void pressOnALinkGoesToTheHandler();
    void doubleClickOnALinkActsOnce();
    void ownNickLinkSelectsInstead();
    void inactiveLinksDoNothing();
    void rightPressInTheCornerClears();
    void leftPressInTheCornerDoesNot();
};

// The press lands just inside "beta" and the drag ends just inside the end of "epsilon". The copy
// holds whole words with their trailing spaces, and the lines are joined by CR LF. The release
// copies exactly once, then ends and clears the selection.
void TranscriptPointerTest::dragAcrossTwoLinesCopiesWithCrLf()
{
    transcript->addLine(LineKind::Other, QStringLiteral("alpha beta gamma"));
    transcript->addLine(LineKind::Other, QStringLiteral("delta epsilon zeta"));
    const auto [beta, betaWord] = wordCell(*view, QStringLiteral("beta"));
    const auto [epsilon, epsilonWord] = wordCell(*view, QStringLiteral("epsilon"));
    QVERIFY(beta.isValid() && epsilon.isValid());
    QSignalSpy copied(view.get(), &ChatTextView::textCopied);

    const QPoint from(beta.left() + 1, beta.center().y());
    press(*view, from);
    QVERIFY(view->isSelecting());
    // This intermediate move goes one word-height below "beta", so the drag crosses into the
    // second line before it reaches "epsilon".
    move(*view, QPoint(beta.right(), beta.center().y() + beta.height()), Qt::LeftButton);
    const QPoint to(epsilon.right() - 1, epsilon.center().y());
    move(*view, to, Qt::LeftButton);
    release(*view, to);

    const QString expected = QStringLiteral("beta gamma\r\ndelta epsilon ");
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QCOMPARE(copied.size(), 1);
    QVERIFY(!view->isSelecting());
    QVERIFY(!view->selection().active());
}

// The blue check waits with `QTRY` because repainting is asynchronous. More than half the cell's
// area has to turn blue, which allows for glyph pixels drawn in the selection text colour.
void TranscriptPointerTest::selectionIsPaintedInTheSelectionColours()
{
    transcript->addLine(LineKind::Other, QStringLiteral("select this text"));
    const QColor blue = Colours::toQColor(selectionBlue);
    QCOMPARE(countPixels(render(*view), blue), 0);
    const auto [cell, word] = wordCell(*view, QStringLiteral("this"));
    press(*view, QPoint(cell.left() + 1, cell.center().y()));
    move(*view, QPoint(cell.right() - 1, cell.center().y()), Qt::LeftButton);
    QTRY_VERIFY(countPixels(render(*view), blue) > cell.width() * cell.height() / 2);
    release(*view, QPoint(cell.right() - 1, cell.center().y()));
    // The release copies and the highlight goes.
    QTRY_COMPARE(countPixels(render(*view), blue), 0);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("this "));
}

// The drag ends to the left of where it started, so the selection is empty: nothing is copied and
// selecting ends.
void TranscriptPointerTest::draggingBackSelectsNothingAndKeepsTheClipboard()
{
    transcript->addLine(LineKind::Other, QStringLiteral("one two three"));
    const auto [two, twoWord] = wordCell(*view, QStringLiteral("two"));
    const auto [one, oneWord] = wordCell(*view, QStringLiteral("one"));
    press(*view, two.center());
    move(*view, one.center(), Qt::LeftButton);
    release(*view, one.center());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QVERIFY(!view->isSelecting());
}

// A hover with no button pressed is enough to set the link under the pointer, switch the cursor to
// a hand and paint the link in green. The link target is the URL word alone, without the
// surrounding text. Moving onto a plain word undoes all three.
void TranscriptPointerTest::linkUnderThePointerShowsTheHandAndTheLinkColour()
{
    transcript->addLine(LineKind::Other, QStringLiteral("visit https://example.com/Page today"));
    const QColor green = Colours::toQColor(linkGreen);
    QCOMPARE(countPixels(render(*view), green), 0);
    const auto [cell, word] = wordCell(*view, QStringLiteral("https"));
    move(*view, cell.center());
    QVERIFY(view->linkUnderPointer());
    QCOMPARE(view->linkUnderPointer()->target.text, QStringLiteral("https://example.com/Page"));
    QCOMPARE(view->cursor().shape(), Qt::PointingHandCursor);
    QTRY_VERIFY(countPixels(render(*view), green) > 20);

    const auto [plain, plainWord] = wordCell(*view, QStringLiteral("visit"));
    move(*view, plain.center());
    QVERIFY(!view->linkUnderPointer());
    QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);
    QTRY_COMPARE(countPixels(render(*view), green), 0);
}

// The word column is a prefix passed to `wordCell`, the button is stored as an int, and the text
// column is the expected link target. Together the rows show the "@" before a channel dropped, a
// web link's trailing full stop dropped with its case kept, and a nick taken from inside angle
// brackets with a right press.
void TranscriptPointerTest::pressOnALinkGoesToTheHandler_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("button");
    QTest::addColumn<LinkKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("channel") << "come to @#halyx now" << "@#ha" << int(Qt::LeftButton) << LinkKind::Channel << "#halyx";
    QTest::newRow("web") << "see www.Example.com." << "www" << int(Qt::LeftButton) << LinkKind::Web << "www.Example.com";
    QTest::newRow("nick, right") << "<someone> hi" << "<some" << int(Qt::RightButton) << LinkKind::Nick << "someone";
}

void TranscriptPointerTest::pressOnALinkGoesToTheHandler()
{
    QFETCH(QString, line);
    QFETCH(QString, word);
    QFETCH(int, button);
    QFETCH(LinkKind, kind);
    QFETCH(QString, text);
    transcript->addLine(LineKind::Other, line);
    const auto [cell, placed] = wordCell(*view, word);
    // The hover first sets the link under the pointer, and only then comes the press.
    move(*view, cell.center());
    press(*view, cell.center(), Qt::MouseButton(button));
    release(*view, cell.center(), Qt::MouseButton(button));
    // The press and release together reach the handler once, and its flag is true only for the
    // left button.
    QCOMPARE(pressed.size(), 1);
    QCOMPARE(pressed.first().first.kind, kind);
    QCOMPARE(pressed.first().first.text, text);
    QCOMPARE(pressed.first().second, button == Qt::LeftButton);
    // A press on a link copies nothing.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// This is the event sequence Qt sends for a double click: press, release, double-click, release.
// The handler must fire only once for the whole sequence.
void TranscriptPointerTest::doubleClickOnALinkActsOnce()
{
    transcript->addLine(LineKind::Other, QStringLiteral("see www.example.com now"));
    const auto [cell, placed] = wordCell(*view, QStringLiteral("www"));
    move(*view, cell.center());
    press(*view, cell.center());
    release(*view, cell.center());
    send(*view, QEvent::MouseButtonDblClick, cell.center(), Qt::LeftButton, Qt::LeftButton);
    release(*view, cell.center());
    QCOMPARE(pressed.size(), 1);
}

// The handler still gets the press, but it answers false, so the view starts a selection from the
// nick instead. The copy then runs through "me".
void TranscriptPointerTest::ownNickLinkSelectsInstead()
{
    handlerAnswer = false;
    transcript->addLine(LineKind::Other, QStringLiteral("<Halyx> me"));
    const auto [cell, placed] = wordCell(*view, QStringLiteral("<Ha"));
    press(*view, cell.center());
    QCOMPARE(pressed.size(), 1);
    QVERIFY(view->isSelecting());
    const auto [after, me] = wordCell(*view, QStringLiteral("me"));
    move(*view, QPoint(after.right() - 1, after.center().y()), Qt::LeftButton);
    release(*view, QPoint(after.right() - 1, after.center().y()));
    QVERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("> me")));
}

// With links inactive the link is still found under the pointer, but a press neither calls the
// handler nor starts a selection, so nothing is copied.
void TranscriptPointerTest::inactiveLinksDoNothing()
{
    view->setLinksActive(false);
    transcript->addLine(LineKind::Other, QStringLiteral("join #halyx"));
    const auto [cell, placed] = wordCell(*view, QStringLiteral("#ha"));
    move(*view, cell.center());
    QVERIFY(view->linkUnderPointer());
    press(*view, cell.center());
    release(*view, cell.center());
    QVERIFY(pressed.isEmpty());
    QVERIFY(!view->isSelecting());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void TranscriptPointerTest::rightPressInTheCornerClears()
{
    transcript->addLine(LineKind::Other, QStringLiteral("soon gone"));
    // A right press 5 pixels in from the bottom-right corner empties the transcript at once, with
    // no release needed.
    press(*view, QPoint(view->width() - 5, view->height() - 5), Qt::RightButton);
    QCOMPARE(transcript->lineCount(), 0);
}

void TranscriptPointerTest::leftPressInTheCornerDoesNot()
{
    transcript->addLine(LineKind::Other, QStringLiteral("stays"));
    // A left press and release in the same corner leave the transcript alone, and so does a right
    // press 40 pixels to its left, which is outside the clearing area.
    press(*view, QPoint(view->width() - 5, view->height() - 5), Qt::LeftButton);
    release(*view, QPoint(view->width() - 5, view->height() - 5), Qt::LeftButton);
    press(*view, QPoint(view->width() - 40, view->height() - 5), Qt::RightButton);
    QCOMPARE(transcript->lineCount(), 1);
}

QTEST_MAIN(TranscriptPointerTest)
#include "tst_transcriptpointer.moc"
