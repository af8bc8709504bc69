// What a view shows of a transcript: margins, the scroll bar's need, following the newest line,
// scrolling and resizing.
#include "chat/Transcript.h"
#include "chat/TranscriptViewport.h"
#include "support/TranscriptLines.h"
#include "themes/Theme.h"

#include <QtTest>

using namespace halyx;

namespace {

// Adds count lines one at a time and tells the viewport the index of each line's first new word,
// taken before the line is added.
void addLines(Transcript &transcript, TranscriptViewport &viewport, int count, const QString &prefix = QStringLiteral("line"))
{
    for (int i = 0; i < count; ++i) {
        const qsizetype first = transcript.wordCount();
        transcript.addLine(LineKind::Other, QStringLiteral("%1 %2 with a few words").arg(prefix).arg(i));
        viewport.wordsAdded(first);
    }
}

// The last visible row ends inside the text area and the next one would not.
void verifyBottomIsFull(const Transcript &transcript, const TranscriptViewport &viewport)
{
    const QRect area = viewport.textArea();
    const Transcript::RowInfo last = transcript.row(viewport.lastVisibleRow());
    // QRect's bottom is inclusive, so bottom() + 1 is the first pixel below the text area; the
    // last row must end at or above it.
    QVERIFY(viewport.viewY(last.y + last.height) <= area.bottom() + 1);
    if (viewport.lastVisibleRow() + 1 < transcript.rowCount()) {
        const Transcript::RowInfo next = transcript.row(viewport.lastVisibleRow() + 1);
        // The row after the last visible one, if any, must end below the area, so no further row
        // would have fit.
        QVERIFY(viewport.viewY(next.y + next.height) > area.bottom() + 1);
    }
}

} // namespace

class TranscriptViewportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void marginsAreThousandths_data();
    void marginsAreThousandths();
    void scrollBarShowsOnlyWhenRowsDontFit();
    void followsTheNewestLine();
    void scrolledUpViewStaysPut();
    void scrollingToTheEndFollowsAgain();
    void scrollingIsLimitedToAFullLastPage();
    void farScrollsFindTheirRow();
    void resizeKeepsTheLastVisibleWordAtTheBottom_data();
    void resizeKeepsTheLastVisibleWordAtTheBottom();
    void resizeWhileFollowingShowsTheNewest();
    void resetFollowsAndHidesTheBar();
    void tinyAreaStillShowsOneRow();
    void droppedLinesKeepTheSameLinesInSight();
};

void TranscriptViewportTest::marginsAreThousandths_data()
{
    QTest::addColumn<Margins>("margins");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("area");
    // Margins are thousandths of the size as left, top, right and bottom, truncated. For 1000x500:
    // left 5, top 500*5/1000 = 2.5 gives 2, right 995 exclusive is 994 inclusive, bottom 497.5
    // gives 497, 496 inclusive.
    QTest::newRow("status view") << Margins{5, 5, 995, 995} << QSize(1000, 500) << QRect(QPoint(5, 2), QPoint(994, 496));
    // For 333x199: left 1.665 gives 1, top 0.995 gives 0, right 331.3 gives 331 (330 inclusive),
    // bottom 198.005 gives 198 (197 inclusive).
    QTest::newRow("truncated") << Margins{5, 5, 995, 995} << QSize(333, 199) << QRect(QPoint(1, 0), QPoint(330, 197));
    QTest::newRow("no margins") << Margins{0, 0, 1000, 1000} << QSize(640, 480) << QRect(0, 0, 640, 480);
    // For 400x300: left 100, top 30, right 300 and bottom 270, each exclusive, so 299 and 269
    // inclusive.
    QTest::newRow("quarter inset") << Margins{250, 100, 750, 900} << QSize(400, 300) << QRect(QPoint(100, 30), QPoint(299, 269));
}

void TranscriptViewportTest::marginsAreThousandths()
{
    QFETCH(Margins, margins);
    QFETCH(QSize, size);
    QFETCH(QRect, area);
    Theme theme = test::dejaVuTheme();
    theme.margins = margins;
    Transcript transcript(theme);
    TranscriptViewport viewport(transcript);
    viewport.resize(size);
    QCOMPARE(viewport.textArea(), area);
    QCOMPARE(transcript.leftEdge(), area.left());
    // The transcript's right edge is exclusive, one past the area's inclusive right.
    QCOMPARE(transcript.rightEdge(), area.right() + 1);
}

void TranscriptViewportTest::scrollBarShowsOnlyWhenRowsDontFit()
{
    Transcript transcript(test::dejaVuTheme());
    TranscriptViewport viewport(transcript);
    viewport.resize(QSize(400, 200));
    // Width of the text area before any scroll bar is needed.
    const int fullRight = viewport.textArea().right();
    addLines(transcript, viewport, 2);
    QVERIFY(!viewport.scrollBarShown());
    QCOMPARE(viewport.topRow(), 0);

    addLines(transcript, viewport, 40);
    QVERIFY(viewport.scrollBarShown());
    // The text area narrows by the bar's width and the newest line is at the bottom.
    QCOMPARE(viewport.usableWidth(), 400 - TranscriptViewport::scrollBarWidth);
    QVERIFY(viewport.textArea().right() < fullRight);
    QCOMPARE(transcript.rightEdge(), viewport.textArea().right() + 1);
    QCOMPARE(viewport.lastVisibleRow(), transcript.rowCount() - 1);
    QVERIFY(viewport.topRow() > 0);
    verifyBottomIsFull(transcript, viewport);

    // Taller: every row fits again and the bar goes.
    viewport.resize(QSize(400, 5000));
    QVERIFY(!viewport.scrollBarShown());
    QCOMPARE(viewport.topRow(), 0);
    QCOMPARE(transcript.rightEdge(), viewport.textArea().right() + 1);
}

void TranscriptViewportTest::followsTheNewestLine()
{
    Transcript transcript(test::dejaVuTheme());
    TranscriptViewport viewport(transcript);
    viewport.resize(QSize(300, 150));
    addLines(transcript, viewport, 60);
    QVERIFY(viewport.followsBottom());
    for (int i = 0; i < 5; ++i) {
        addLines(transcript, viewport, 1, QStringLiteral("more"));
        QCOMPARE(viewport.lastVisibleWord(), transcript.wordCount() - 1);
        // While following, the scroll position stays at its maximum after each new line.
        QCOMPARE(viewport.scrollPosition(), viewport.scrollMaximum());
        verifyBottomIsFull(transcript, viewport);
    }
}

void TranscriptViewportTest::scrolledUpViewStaysPut()
{
    Transcript transcript(test::dejaVuTheme());
    TranscriptViewport viewport(transcript);
    viewport.resize(QSize(300, 150));
    addLines(transcript, viewport, 60);
    // Scrolling above the end stops following.
    viewport.scrollToRow(10);
    QVERIFY(!viewport.followsBottom());
    const qsizetype firstWord = viewport.firstVisibleWord();
    const qsizetype lastWord = viewport.lastVisibleWord();
    const int maximum = viewport.scrollMaximum();
    addLines(transcript, viewport, 20, QStringLiteral("flood"));
    // New lines leave the top row and the visible words where they were; only the scroll range
    // grows.
    QCOMPARE(viewport.topRow(), 10);
    QCOMPARE(viewport.firstVisibleWord(), firstWord);
    QCOMPARE(viewport.lastVisibleWord(), lastWord);
    QVERIFY(viewport.scrollMaximum() > maximum);
}

void TranscriptViewportTest::scrollingToTheEndFollowsAgain()
{
    Transcript transcript(test::dejaVuTheme());
    TranscriptViewport viewport(transcript);
    viewport.resize(QSize(300, 150));
    addLines(transcript, viewport, 60);
    // One step short of the maximum does not follow; reaching the maximum follows again, and later
    // lines then show at the bottom.
    viewport.scrollToRow(viewport.scrollMaximum() - 1);
    QVERIFY(!viewport.followsBottom());
    viewport.scrollToRow(viewport.scrollMaximum());
    QVERIFY(viewport.followsBottom());
    addLines(transcript, viewport, 3, QStringLiteral("after"));
    QCOMPARE(viewport.lastVisibleWord(), transcript.wordCount() - 1);
}

void TranscriptViewportTest::scrollingIsLimitedToAFullLastPage()
{
    Transcript transcript(test::dejaVuTheme());
    TranscriptViewport viewport(transcript);
    viewport.resize(QSize(300, 150));
    addLines(transcript, viewport, 60);
    const int pageRows = viewport.visibleRows();
    // Asking for the last row as the top is held back so a full page still shows, which counts as
    // following.
    viewport.scrollToRow(transcript.rowCount() - 1);
    QCOMPARE(viewport.lastVisibleRow(), transcript.rowCount() - 1);
    QCOMPARE(viewport.visibleRows(), pageRows);
    QVERIFY(viewport.followsBottom());
    // A negative row is held at 0.
    viewport.scrollToRow(-5);
    QCOMPARE(viewport.topRow(), 0);
}

// Scrolling to the top of a long transcript in one step must work however far away it is.
void TranscriptViewportTest::farScrollsFindTheirRow()
{
    Transcript transcript(test::dejaVuTheme());
    TranscriptViewport viewport(transcript);
    viewport.resize(QSize(300, 150));
    for (int i = 0; i < 6000; ++i)
        transcript.addLine(LineKind::Other, QStringLiteral("a b c d e f"));
    // One call announces every word of the 6000 lines, starting at word 0.
    viewport.wordsAdded(0);
    // Six words a line over 6000 lines.
    QVERIFY(transcript.wordCount() > 30000);
    viewport.scrollToRow(0);
    QCOMPARE(viewport.topRow(), 0);
    QCOMPARE(viewport.firstVisibleWord(), 0);
    viewport.scrollToRow(3000);
    // The view's first word is the first word of the row scrolled to.
    QCOMPARE(viewport.firstVisibleWord(), transcript.row(3000).firstWord);
}

void TranscriptViewportTest::resizeKeepsTheLastVisibleWordAtTheBottom_data()
{
    QTest::addColumn<QSize>("newSize");
    QTest::newRow("shorter") << QSize(300, 90);
    QTest::newRow("taller") << QSize(300, 260);
    QTest::newRow("narrower") << QSize(180, 150);
    QTest::newRow("wider") << QSize(600, 150);
}

void TranscriptViewportTest::resizeKeepsTheLastVisibleWordAtTheBottom()
{
    QFETCH(QSize, newSize);
    Transcript transcript(test::dejaVuTheme());
    TranscriptViewport viewport(transcript);
    viewport.resize(QSize(300, 150));
    addLines(transcript, viewport, 80);
    viewport.scrollToRow(20);
    QVERIFY(!viewport.followsBottom());
    // The last word in sight before the resize.
    const qsizetype remembered = viewport.lastVisibleWord();

    viewport.resize(newSize);
    QVERIFY(viewport.scrollBarShown());
    // The remembered word is on the last visible row, which ends at the bottom of the area.
    QCOMPARE(viewport.lastVisibleRow(), transcript.rowOfWord(remembered));
    verifyBottomIsFull(transcript, viewport);
    // When scrolled up, the scroll position equals the top row.
    QCOMPARE(viewport.scrollPosition(), viewport.topRow());
}

void TranscriptViewportTest::resizeWhileFollowingShowsTheNewest()
{
    Transcript transcript(test::dejaVuTheme());
    TranscriptViewport viewport(transcript);
    viewport.resize(QSize(300, 150));
    addLines(transcript, viewport, 80);
    // While following, a resize keeps the newest word in sight at the scroll maximum.
    viewport.resize(QSize(220, 120));
    QCOMPARE(viewport.lastVisibleWord(), transcript.wordCount() - 1);
    QCOMPARE(viewport.scrollPosition(), viewport.scrollMaximum());
}

void TranscriptViewportTest::droppedLinesKeepTheSameLinesInSight()
{
    Transcript transcript(test::dejaVuTheme());
    TranscriptViewport viewport(transcript);
    viewport.resize(QSize(300, 150));
    QObject::connect(&transcript, &Transcript::linesDropped,
                     [&viewport](qsizetype, qsizetype rows, qint64) { viewport.linesDropped(rows); });
    transcript.setLineLimit(320);
    addLines(transcript, viewport, 300);

    // Following: the newest line stays at the bottom while old lines go.
    addLines(transcript, viewport, 100, QStringLiteral("more"));
    QVERIFY(transcript.lineCount() <= 320);
    QVERIFY(viewport.followsBottom());
    QCOMPARE(viewport.lastVisibleWord(), transcript.wordCount() - 1);
    verifyBottomIsFull(transcript, viewport);

    // Scrolled back: the same words stay on top while the lines above them go.
    viewport.scrollToRow(viewport.scrollMaximum() / 2);
    QVERIFY(!viewport.followsBottom());
    // The first two words in sight together name the line at the top.
    const QString topWord = transcript.word(viewport.firstVisibleWord()).text()
                            + transcript.word(viewport.firstVisibleWord() + 1).text();
    addLines(transcript, viewport, 20, QStringLiteral("late"));
    QVERIFY(!viewport.followsBottom());
    QCOMPARE(transcript.word(viewport.firstVisibleWord()).text() + transcript.word(viewport.firstVisibleWord() + 1).text(),
             topWord);
    // After lines above the view are dropped, the scroll position is again the top row, and the
    // view is still scrolled up.
    QCOMPARE(viewport.scrollPosition(), viewport.topRow());

    // Once the lines in sight are dropped too, the oldest kept ones show.
    addLines(transcript, viewport, 400, QStringLiteral("flood"));
    QCOMPARE(viewport.topRow(), 0);
    QCOMPARE(viewport.firstVisibleWord(), 0);
}

void TranscriptViewportTest::resetFollowsAndHidesTheBar()
{
    Transcript transcript(test::dejaVuTheme());
    TranscriptViewport viewport(transcript);
    viewport.resize(QSize(300, 150));
    addLines(transcript, viewport, 80);
    viewport.scrollToRow(3);
    transcript.clear();
    // Called after clear so the viewport drops its rows; an empty transcript has no last visible
    // row (-1) and no scroll range.
    viewport.reset();
    QVERIFY(!viewport.scrollBarShown());
    QVERIFY(viewport.followsBottom());
    QCOMPARE(viewport.lastVisibleRow(), -1);
    QCOMPARE(viewport.scrollMaximum(), 0);
    QCOMPARE(transcript.rightEdge(), viewport.textArea().right() + 1);
}

void TranscriptViewportTest::tinyAreaStillShowsOneRow()
{
    Transcript transcript(test::dejaVuTheme());
    TranscriptViewport viewport(transcript);
    // Six pixels cannot hold a full row, yet one row, the newest, is still shown.
    viewport.resize(QSize(300, 6));
    addLines(transcript, viewport, 5);
    QCOMPARE(viewport.lastVisibleRow(), transcript.rowCount() - 1);
    QCOMPARE(viewport.visibleRows(), 1);
}

QTEST_MAIN(TranscriptViewportTest)
#include "tst_transcriptviewport.moc"
