/*
 * Keeps each window picker row's state (Normal, Hovered, Shown or a tile number) in the WindowList
 * entries, and turns pointer presses, menu actions and scrolling into changes of those states.
 * Tiles are numbered FirstTile, FirstTile + 1 and so on with no gaps, so tileCount reads the count
 * off the highest number and removeTile renumbers the rest. showingTiles chooses whether the tiles
 * or the Shown row fill the main area. After a change that alters the display, updateViewing tells
 * every ChatWindow whether it is on view, changed asks for a repaint and displayChanged asks for
 * the panels to be placed again.
 */
#include "chat/PickerState.h"

#include "chat/ChatWindow.h"
#include "chat/WindowList.h"

#include <algorithm>

namespace halyx {

PickerState::PickerState(WindowList &windowList, QObject *parent)
    : QObject(parent)
    , windows(windowList)
{
    // Row 0 starts as the row shown alone; setState ignores the call while the list has no rows.
    setState(0, Shown);
}

int PickerState::state(int row) const
{
    // Rows outside the list read as Normal, so callers can pass a neighbour or -1 without
    // checking.
    return row >= 0 && row < windows.count() ? windows.at(row).pickerState : Normal;
}

void PickerState::setState(int row, int value)
{
    if (row >= 0 && row < windows.count())
        windows.at(row).pickerState = value;
}

int PickerState::shownRow() const
{
    for (int row = 0; row < windows.count(); ++row)
        if (state(row) == Shown)
            return row;
    return -1;
}

int PickerState::tileCount() const
{
    int highest = 0;
    for (int row = 0; row < windows.count(); ++row)
        highest = std::max(highest, state(row));
    // This relies on tile numbers having no gaps: states 10, 11 and 12 give a highest of 12 and a
    // count of 12 - 10 + 1 = 3.
    return isTile(highest) ? highest - FirstTile + 1 : 0;
}

QList<int> PickerState::tileRows() const
{
    // A tile's number minus FirstTile is its index here; a slot that no row fills stays -1.
    QList<int> rows(tileCount(), -1);
    for (int row = 0; row < windows.count(); ++row)
        if (isTile(state(row)) && state(row) - FirstTile < rows.size())
            rows[state(row) - FirstTile] = row;
    return rows;
}

QList<int> PickerState::displayedRows() const
{
    if (showingTiles)
        return tileRows();
    const int shown = shownRow();
    return shown < 0 ? QList<int>() : QList<int>{shown};
}

void PickerState::updateViewing()
{
    const QList<int> displayed = displayedRows();
    for (int row = 0; row < windows.count(); ++row)
        if (ChatWindow *window = windows.at(row).window)
            window->setViewing(displayed.contains(row));
}

void PickerState::clearHovers(int except)
{
    for (int row = 0; row < windows.count(); ++row)
        if (row != except && state(row) == Hovered)
            setState(row, Normal);
}

void PickerState::hover(int row)
{
    // A row out of range, such as a pointer below the last row, counts as leaving the picker.
    if (row < 0 || row >= windows.count()) {
        leave();
        return;
    }
    // The row is already hovered, so nothing changes and no repaint is asked for.
    if (state(row) == Hovered)
        return;
    clearHovers(row);
    // Shown and tiled rows keep their state under the pointer; for them only the other hovers are
    // cleared.
    if (state(row) == Normal)
        setState(row, Hovered);
    Q_EMIT changed();
}

void PickerState::leave()
{
    clearHovers();
    Q_EMIT changed();
}

void PickerState::showAlone(int row)
{
    if (row < 0 || row >= windows.count())
        return;
    // On a tiled row no state changes, and the assignment below puts the tiles on display instead.
    if (!isTile(state(row))) {
        for (int other = 0; other < windows.count(); ++other)
            if (other != row && state(other) == Shown)
                setState(other, Normal);
        setState(row, Shown);
    }
    showingTiles = isTile(state(row));
    updateViewing();
    Q_EMIT changed();
    Q_EMIT displayChanged();
}

void PickerState::leftPress(int row, bool control)
{
    if (row < 0 || row >= windows.count())
        return;
    ChatWindow *window = windows.at(row).window;
    if (control && window) {
        Q_EMIT leaveRequested(window);
        return;
    }
    const int current = state(row);
    // Pressing the row already shown alone does nothing; pressing it while tiles are displayed
    // goes through the branch below and shows it alone again.
    if (current == Shown && !showingTiles)
        return;
    // A tiled row brings the whole set of tiles back on display without changing any state.
    if (isTile(current)) {
        showingTiles = true;
    } else {
        for (int other = 0; other < windows.count(); ++other)
            if (other != row && state(other) == Shown)
                setState(other, Normal);
        setState(row, Shown);
        showingTiles = false;
    }
    updateViewing();
    Q_EMIT changed();
    Q_EMIT displayChanged();
    // Focus goes to the entry line only when a single chat fills the main area.
    if (window && !showingTiles)
        Q_EMIT entryFocusRequested(window);
}

void PickerState::addTile(int row)
{
    // The row shown until now becomes the first tile: with row 3 shown, adding row 5 gives row 3
    // number 10 and row 5 number 11. Callers check the tile limit.
    if (tileCount() == 0) {
        const int shown = shownRow();
        if (shown >= 0)
            setState(shown, FirstTile);
    }
    setState(row, FirstTile + tileCount());
    showingTiles = true;
}

void PickerState::removeTile(int row)
{
    const int removed = state(row);
    // The row becomes Hovered because a right press leaves the pointer on it; untile and
    // showNeighbourOf overwrite this. Higher numbers then move down by one: tiles 10, 11 and 12
    // with 11 removed leave 10 and 11.
    setState(row, Hovered);
    for (int other = 0; other < windows.count(); ++other)
        if (isTile(state(other)) && state(other) > removed)
            setState(other, state(other) - 1);
    // A single remaining tile is not kept as a tiling. It becomes Normal when another row holds
    // the Shown mark, or becomes the Shown row itself.
    if (tileCount() == 1) {
        const int last = tileRows().constFirst();
        if (shownRow() >= 0) {
            setState(last, Normal);
        } else {
            setState(last, Shown);
        }
        showingTiles = false;
    } else {
        showingTiles = tileCount() > 0;
    }
}

void PickerState::rightPress(int row)
{
    if (row < 0 || row >= windows.count())
        return;
    const int current = state(row);
    if (current == Hovered) {
        // A right press tiles only a hovered row, and only while fewer than maxTiles are tiled;
        // Shown and Normal rows are left alone.
        if (tileCount() >= maxTiles)
            return;
        addTile(row);
    } else if (isTile(current)) {
        removeTile(row);
    } else {
        return;
    }
    updateViewing();
    Q_EMIT changed();
    Q_EMIT displayChanged();
}

void PickerState::tile(int row)
{
    if (row < 0 || row >= windows.count() || windows.at(row).isHeader())
        return;
    const int current = state(row);
    // The shown row cannot start a tiling by itself, but it may join tiles that already exist.
    if (isTile(current) || tileCount() >= maxTiles || (current == Shown && tileCount() == 0))
        return;
    addTile(row);
    updateViewing();
    Q_EMIT changed();
    Q_EMIT displayChanged();
}

void PickerState::untile(int row)
{
    if (row < 0 || row >= windows.count() || !isTile(state(row)))
        return;
    removeTile(row);
    if (state(row) == Hovered)
        setState(row, Normal);
    updateViewing();
    Q_EMIT changed();
    Q_EMIT displayChanged();
}

void PickerState::showNeighbourOf(int row)
{
    const int current = state(row);
    if (isTile(current)) {
        removeTile(row);
        setState(row, Normal);
    } else if (current == Shown) {
        // first is the picker's top visible row, so the neighbour is the row below when the
        // closing row is at the top of the view, and otherwise the row above.
        const int neighbour = row == first ? row + 1 : row - 1;
        setState(row, Normal);
        if (showingTiles) {
            // The tiles stay on display; the neighbour only takes over the shown mark.
            if (neighbour >= 0 && neighbour < windows.count() && !isTile(state(neighbour)))
                setState(neighbour, Shown);
        } else if (neighbour >= 0 && neighbour < windows.count()) {
            // leftPress makes the neighbour the single shown row and sends the signals itself.
            leftPress(neighbour);
            return;
        }
    } else {
        return;
    }
    // This is also reached with no row shown, when a shown row had no neighbour in range and no
    // tiles were displayed.
    updateViewing();
    Q_EMIT changed();
    Q_EMIT displayChanged();
}

// A taller picker shows more rows: its scroll position moves up so no room is left empty below
// the last row, and the scroll arrows are shown or hidden at once.
void PickerState::setVisibleRows(int rows)
{
    const int visible = std::max(0, rows);
    // Clamping keeps the last row at the bottom: with 30 rows scrolled to 25, growing from 5 to 10
    // visible rows gives a top of min(25, 30 - 10) = 20.
    const int top = std::clamp(first, 0, std::max(0, windows.count() - visible));
    if (visible == rowsVisible && top == first)
        return;
    rowsVisible = visible;
    first = top;
    Q_EMIT changed();
}

void PickerState::scrollUp()
{
    if (first > 0) {
        --first;
        Q_EMIT changed();
    }
}

void PickerState::scrollDown()
{
    if (first < windows.count() - rowsVisible) {
        ++first;
        Q_EMIT changed();
    }
}

bool PickerState::scrollerVisible() const
{
    return first > 0 || rowsVisible < windows.count();
}

void PickerState::resetScrolling()
{
    clearHovers();
    first = 0;
    Q_EMIT changed();
}

int PickerState::rowAt(int y) const
{
    // Negative y is refused here because integer division rounds toward zero and would map y -5 to
    // the top row.
    if (y < 0)
        return -1;
    // y 50 with rows 22 pixels tall gives visible row 2, which is row first + 2.
    const int visibleRow = y / rowHeight;
    if (visibleRow > rowsVisible - 1)
        return -1;
    const int row = first + visibleRow;
    return row < windows.count() ? row : -1;
}

QList<QRect> PickerState::tileRects(int n, int width, int height)
{
    const int h2 = height / 2;
    const int h3 = height / 3;
    const int h4 = height / 4;
    const int w2 = width / 2;
    const auto column = [](int x, int w, int count, int h) {
        QList<QRect> rects;
        // Rects stack from y 0 at k * h, so the division's remainder stays below the last rect: a
        // height of 100 in thirds gives y 0, 33 and 66.
        for (int k = 0; k < count; ++k)
            rects << QRect(x, k * h, w, h);
        return rects;
    };
    switch (n) {
    // The lower half starts at height - h2 so that it ends on the bottom edge: a height of 101
    // gives rects at y 0 and y 51, each 50 tall.
    case 2: return {QRect(0, 0, width, h2), QRect(0, height - h2, width, h2)};
    case 3: return column(0, width, 3, h3);
    // Tiles fill the left column top to bottom, then the right column; with an odd count the right
    // column holds the extra tile.
    case 4: return column(0, w2, 2, h2) + column(w2, w2, 2, h2);
    case 5: return column(0, w2, 2, h2) + column(w2, w2, 3, h3);
    case 6: return column(0, w2, 3, h3) + column(w2, w2, 3, h3);
    case 7: return column(0, w2, 3, h3) + column(w2, w2, 4, h4);
    case 8: return column(0, w2, 4, h4) + column(w2, w2, 4, h4);
    default: return {};
    }
}

} // namespace halyx
