#include "chat/TranscriptViewport.h"

#include "chat/Transcript.h"

namespace halyx {

namespace {

int thousandths(int value, int length)
{
    return int(qint64(value) * length / 1000);
}

} // namespace

TranscriptViewport::TranscriptViewport(Transcript &transcript)
    : text(transcript)
{
    applyMargins();
}

int TranscriptViewport::usableWidth() const
{
    return qMax(0, viewSize.width() - (barShown ? scrollBarWidth : 0));
}

void TranscriptViewport::applyMargins()
{
    const Margins &margins = text.theme().margins;
    const int width = usableWidth();
    const int height = qMax(0, viewSize.height());
    areaLeft = thousandths(margins.left, width);
    areaRight = thousandths(margins.right, width);
    areaTop = thousandths(margins.top, height);
    areaBottom = thousandths(margins.bottom, height);
    text.setTextEdges(areaLeft, areaRight);
}

bool TranscriptViewport::fitsEntirely() const
{
    return text.contentHeight() <= areaHeight();
}

// The bar appears when the rows no longer fit and goes when they all fit again; either way the
// words are laid out again for the changed width.
void TranscriptViewport::updateScrollBarNeed()
{
    if (!barShown && !fitsEntirely()) {
        barShown = true;
        applyMargins();
    } else if (barShown && fitsEntirely()) {
        barShown = false;
        applyMargins();
    }
}

qint64 TranscriptViewport::topY() const
{
    return top < text.rowCount() ? text.row(top).y : 0;
}

int TranscriptViewport::viewY(qint64 transcriptY) const
{
    return int(transcriptY - topY()) + areaTop;
}

qint64 TranscriptViewport::transcriptY(int y) const
{
    return qint64(y - areaTop) + topY();
}

// The first visible row becomes the highest one that still lets anchorRow end inside the text
// area; at least anchorRow itself is shown, however small the area.
void TranscriptViewport::placeAtBottom(qsizetype anchorRow)
{
    if (anchorRow < 0) {
        top = 0;
        return;
    }
    const Transcript::RowInfo anchor = text.row(anchorRow);
    const qint64 limit = anchor.y + anchor.height - areaHeight();
    top = qMin(text.firstRowAtOrBelow(limit), anchorRow);
}

// Rows are drawn from the first visible one until the next would pass the bottom edge.
void TranscriptViewport::updateVisibleRows()
{
    const qsizetype rowTotal = text.rowCount();
    if (rowTotal == 0) {
        top = 0;
        lastVisible = -1;
        return;
    }
    top = qBound<qsizetype>(0, top, rowTotal - 1);
    const qint64 limit = topY() + areaHeight();
    qsizetype last = text.firstRowAtOrBelow(limit + 1) - 1; // last row starting inside
    while (last > top) {
        const Transcript::RowInfo candidate = text.row(last);
        if (candidate.y + candidate.height <= limit)
            break;
        --last;
    }
    lastVisible = qMax(last, top);
}

int TranscriptViewport::scrollMaximum() const
{
    const qsizetype lastRow = text.rowCount() - 1;
    return int(qMax<qsizetype>(0, lastRow - (visibleRows() - 1)));
}

qsizetype TranscriptViewport::firstVisibleWord() const
{
    return lastVisible < 0 ? -1 : text.row(top).firstWord;
}

qsizetype TranscriptViewport::lastVisibleWord() const
{
    return lastVisible < 0 ? -1 : text.row(lastVisible).endWord - 1;
}

TranscriptViewport::Update TranscriptViewport::resize(QSize size)
{
    const qsizetype remembered = lastVisibleWord();
    viewSize = size;
    applyMargins();
    updateScrollBarNeed();
    if (fitsEntirely())
        top = 0;
    else if (follow || remembered < 0)
        placeAtBottom(text.rowCount() - 1);
    else
        placeAtBottom(text.rowOfWord(remembered));
    updateVisibleRows();
    return {Repaint::Whole, 0};
}

TranscriptViewport::Update TranscriptViewport::wordsAdded(qsizetype firstWord)
{
    if (!barShown) {
        if (fitsEntirely()) {
            updateVisibleRows();
            const qsizetype firstRow = text.rowOfWord(firstWord);
            return {Repaint::RowsFrom, firstRow < 0 ? areaTop : viewY(text.row(firstRow).y)};
        }
        // Everything was in sight until now, so the newest line stays in sight.
        barShown = true;
        applyMargins();
        follow = true;
        placeAtBottom(text.rowCount() - 1);
        updateVisibleRows();
        return {Repaint::Whole, 0};
    }
    if (follow) {
        placeAtBottom(text.rowCount() - 1);
        updateVisibleRows();
        return {Repaint::TextArea, 0};
    }
    updateVisibleRows();
    return {Repaint::None, 0};
}

// Rows count from the oldest kept line, so the same rows stay in sight under smaller numbers;
// a reader who was looking at dropped rows sees the oldest kept ones.
TranscriptViewport::Update TranscriptViewport::linesDropped(qsizetype rows)
{
    top = qMax<qsizetype>(0, top - rows);
    updateScrollBarNeed();
    if (fitsEntirely())
        top = 0;
    else if (follow)
        placeAtBottom(text.rowCount() - 1);
    updateVisibleRows();
    return {Repaint::TextArea, 0};
}

TranscriptViewport::Update TranscriptViewport::reset()
{
    follow = true;
    barShown = false;
    applyMargins();
    updateScrollBarNeed();
    placeAtBottom(text.rowCount() - 1);
    if (fitsEntirely())
        top = 0;
    updateVisibleRows();
    return {Repaint::Whole, 0};
}

TranscriptViewport::Update TranscriptViewport::refresh()
{
    const bool hadBar = barShown;
    updateScrollBarNeed();
    // Everything was in sight until now, so the newest line stays in sight.
    if (!hadBar && barShown)
        follow = true;
    if (fitsEntirely())
        top = 0;
    else if (follow)
        placeAtBottom(text.rowCount() - 1);
    updateVisibleRows();
    return {Repaint::Whole, 0};
}

void TranscriptViewport::forgetRows(qsizetype rows)
{
    top = qMax<qsizetype>(0, top - rows);
    lastVisible = qMax<qsizetype>(-1, lastVisible - rows);
}

// The view follows new lines again exactly when this scroll shows the last row.
TranscriptViewport::Update TranscriptViewport::scrollToRow(qsizetype row)
{
    if (!barShown || text.rowCount() == 0)
        return {Repaint::None, 0};
    top = qBound(qsizetype(0), row, qsizetype(scrollMaximum()));
    updateVisibleRows();
    follow = lastVisible == text.rowCount() - 1;
    return {Repaint::TextArea, 0};
}

} // namespace halyx
