#pragma once

#include <QList>
#include <QObject>
#include <QRect>

namespace halyx {

class ChatWindow;
class WindowList;

// What the window picker does with its rows: which entry is shown alone, which are tiled side by
// side (up to eight), which one is under the pointer, and where the picker is scrolled to. The
// states live in the window list's entries; this class changes them and says what to display.
class PickerState : public QObject
{
    Q_OBJECT
public:
    enum State { Normal = 0, Hovered = 1, Shown = 2, FirstTile = 10 };
    static constexpr int maxTiles = 8;
    static constexpr int rowHeight = 22;

    explicit PickerState(WindowList &windows, QObject *parent = nullptr);

    int state(int row) const;
    static bool isTile(int state) { return state >= FirstTile; }
    int shownRow() const;
    int tileCount() const;
    // Rows of the tiles in tile order.
    QList<int> tileRows() const;
    // True while the tiles fill the main area; false while one entry is shown alone.
    bool tilesDisplayed() const { return showingTiles; }
    // Rows whose panels are visible now, in placement order.
    QList<int> displayedRows() const;

    void hover(int row);
    void leave();
    // A left press shows the entry (or, with Ctrl on a chat, leaves it).
    void leftPress(int row, bool control = false);
    // A right press on a hovered entry tiles it; on a tiled entry it takes the tile out.
    void rightPress(int row);
    // Tiling from a chat's menu, with no pointer on the picker: tile adds row to the tiles
    // (nothing when it is tiled, is the one entry shown, or eight are tiled); untile takes it out.
    void tile(int row);
    void untile(int row);
    // Shows row alone (used at start-up and after disconnecting).
    void showAlone(int row);
    // Before an entry closes: a tiled entry is taken out of the tiles; a shown one hands the
    // display to the row above it (below it when it is the picker's top row).
    void showNeighbourOf(int row);

    int firstRow() const { return first; }
    int visibleRows() const { return rowsVisible; }
    void setVisibleRows(int rows);
    void scrollUp();
    void scrollDown();
    bool scrollerVisible() const;
    void resetScrolling();
    // Row under a point of the picker, -1 for none.
    int rowAt(int y) const;

    // Where n tiles go in a main area of width by height; empty for n outside 2..8.
    static QList<QRect> tileRects(int n, int width, int height);

Q_SIGNALS:
    // The picker must repaint.
    void changed();
    // The panels in the main area must be placed again.
    void displayChanged();
    void leaveRequested(halyx::ChatWindow *window);
    void entryFocusRequested(halyx::ChatWindow *window);

private:
    void setState(int row, int state);
    void clearHovers(int except = -1);
    void addTile(int row);
    void removeTile(int row);
    void updateViewing();

    WindowList &windows;
    int first = 0;
    int rowsVisible = 1;
    bool showingTiles = false;
};

} // namespace halyx
