#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>

namespace halyx {

class Transcript;

// What a view shows of a transcript: the text area inside the theme's margins, the first and last
// visible rows, whether the view follows the newest line, and the vertical scroll bar's state.
// Headless, so scrolling and resizing can be tested without a widget; ChatTextView draws it.
//
// The scroll bar's value is the first visible row; its maximum leaves the last page full.
class TranscriptViewport
{
public:
    static constexpr int scrollBarWidth = 16;

    // Which part of the view must be drawn again after a change.
    enum class Repaint { None, RowsFrom, TextArea, Whole };
    struct Update
    {
        Repaint repaint = Repaint::None;
        int fromY = 0; // for RowsFrom: the view y where the new rows begin
    };

    explicit TranscriptViewport(Transcript &transcript);

    Transcript &transcript() const { return text; }

    // A new view size: the last visible word stays at the bottom (or, following, the newest line).
    Update resize(QSize size);
    // New words were added to the transcript.
    Update wordsAdded(qsizetype firstWord);
    // The transcript dropped its oldest lines, which took rows rows.
    Update linesDropped(qsizetype rows);
    // The transcript was cleared or took a new theme: margins again, follow the newest line.
    Update reset();
    // Lines came and went while nobody looked (a hidden view works nothing out for them): the
    // first visible row stays, or the newest line stays in sight when the view follows it.
    Update refresh();
    // The oldest lines, which took rows rows, were dropped while nobody looked; refresh() follows.
    void forgetRows(qsizetype rows);
    // The user scrolled so that row should be the first visible one.
    Update scrollToRow(qsizetype row);

    QSize size() const { return viewSize; }
    bool scrollBarShown() const { return barShown; }
    // Width of the area words may use: the view's less the scroll bar when shown.
    int usableWidth() const;
    QRect textArea() const { return QRect(QPoint(areaLeft, areaTop), QPoint(areaRight - 1, areaBottom - 1)); }

    bool followsBottom() const { return follow; }
    qsizetype topRow() const { return top; }
    // -1 when the transcript is empty.
    qsizetype lastVisibleRow() const { return lastVisible; }
    qsizetype firstVisibleWord() const;
    qsizetype lastVisibleWord() const;
    int visibleRows() const { return lastVisible < 0 ? 0 : int(lastVisible - top + 1); }
    int scrollMaximum() const;
    int scrollPosition() const { return int(top); }

    // Between transcript y and view y, for the current first visible row.
    int viewY(qint64 transcriptY) const;
    // The transcript y of the first visible row's top.
    qint64 topY() const;
    qint64 transcriptY(int viewY) const;

private:
    void applyMargins();
    bool fitsEntirely() const;
    void updateScrollBarNeed();
    void placeAtBottom(qsizetype anchorRow);
    void updateVisibleRows();
    int areaHeight() const { return qMax(0, areaBottom - areaTop); }

    Transcript &text;
    QSize viewSize;
    bool barShown = false;
    bool follow = true;
    int areaLeft = 0;
    int areaTop = 0;
    int areaRight = 0;
    int areaBottom = 0;
    qsizetype top = 0;
    qsizetype lastVisible = -1;
};

} // namespace halyx
