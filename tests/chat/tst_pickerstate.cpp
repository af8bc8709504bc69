/*
 * Tests the window picker's state model: which entry is shown alone, which entries are tiled, how
 * tiles are refused, removed and restored, how closing windows moves the display, how the list
 * scrolls and maps pixel positions to rows, and the tile rectangles for each count. Each test
 * builds a Picker fixture that owns a fake host, a WindowList made on it and a reference to the
 * list's PickerState. It then drives the model through its press, hover and scroll calls and reads
 * back the shown row, the tile rows, the per-row states and the windows' viewing flags. Tiling
 * needs a hover before the right press, and the fixture's tile helper does the two in that order.
 */
#include "chat/ChatWindow.h"
#include "chat/PickerState.h"
#include "chat/WindowList.h"
#include "support/FakeWindowHost.h"

#include <QtTest>

using namespace halyx;
using halyx::test::FakeWindowHost;

namespace {

// A window list with n channels after the five headers: rows 2 .. n+1 are the channels.
struct Picker
{
    FakeWindowHost host;
    // Members are built in declaration order, so the host exists before the list takes it and the
    // list exists before picker() is called on it; reordering these three fields would use them
    // before they are built.
    WindowList windows{host};
    PickerState &model = windows.picker();

    explicit Picker(int channels)
    {
        for (int n = 0; n < channels; ++n)
            windows.createChannel(QStringLiteral("#c%1").arg(n));
        // Thirty visible rows keep every entry of these tests on screen, so scrolling stays out of
        // the way unless a test lowers the count.
        model.setVisibleRows(30);
    }
    void tile(int row)
    {
        // The hover comes first because a right press acts only on a hovered entry or, as the
        // untiling tests show, on one that is already tiled.
        model.hover(row);
        model.rightPress(row);
    }
    // Returns state(row) for every row from 0 to count() - 1, so a test can compare all the states
    // in one list.
    QList<int> states() const
    {
        QList<int> all;
        for (int row = 0; row < windows.count(); ++row)
            all << model.state(row);
        return all;
    }
};

} // namespace

class PickerStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settingsIsShownAtStart()
    {
        // Even with no channels, row 0 is shown and is the only displayed row.
        Picker picker(0);
        QCOMPARE(picker.model.shownRow(), 0);
        QCOMPARE(picker.model.displayedRows(), QList<int>{0});
    }

    void leftPressShowsAlone()
    {
        Picker picker(2);
        // A left press on another entry shows it alone, puts row 0 back to Normal and asks once
        // for the entry focus; the repeated press below emits nothing more.
        QSignalSpy focus(&picker.model, &PickerState::entryFocusRequested);
        picker.model.leftPress(3);
        QCOMPARE(picker.model.shownRow(), 3);
        QCOMPARE(picker.model.state(0), int(PickerState::Normal));
        QCOMPARE(picker.model.displayedRows(), QList<int>{3});
        QCOMPARE(focus.count(), 1);
        // Pressing the shown entry again changes nothing.
        picker.model.leftPress(3);
        QCOMPARE(focus.count(), 1);
    }

    void controlPressLeavesChatsOnly()
    {
        Picker picker(1);
        QSignalSpy leave(&picker.model, &PickerState::leaveRequested);
        // With the control flag, a press on chat row 2 asks to leave its window and keeps row 0
        // shown; on row 1, which is not a chat, the same press simply shows it.
        picker.model.leftPress(2, true);
        QCOMPARE(leave.count(), 1);
        QCOMPARE(leave.at(0).at(0).value<ChatWindow *>(), picker.windows.at(2).window);
        QCOMPARE(picker.model.shownRow(), 0);
        picker.model.leftPress(1, true);
        QCOMPARE(picker.model.shownRow(), 1);
    }

    void firstRightPressTilesTheShownAndTheHovered()
    {
        Picker picker(3);
        // Row 2 is shown, then hovering and right-pressing row 3 tiles both; while tiles are
        // displayed no single row counts as shown, so shownRow() is -1, and only the tiled windows
        // are viewing.
        picker.model.leftPress(2);
        picker.tile(3);
        QCOMPARE(picker.model.tileRows(), (QList<int>{2, 3}));
        QVERIFY(picker.model.tilesDisplayed());
        QCOMPARE(picker.model.shownRow(), -1);
        QVERIFY(picker.windows.at(3).window->isViewing());
        QVERIFY(!picker.windows.at(4).window->isViewing());
        // A right press on a normal (not hovered) entry does nothing.
        picker.model.rightPress(4);
        QCOMPARE(picker.model.tileCount(), 2);
    }

    void ninthTileIsRefused()
    {
        // The cap is eight tiles: tile(2) tiles row 0, shown from the start, together with row 2;
        // rows 3 to 8 bring the count to 8; the presses on rows 9 and 10 are refused and leave
        // those rows Hovered and not viewing.
        Picker picker(9);
        for (int row = 2; row <= 9; ++row)
            picker.tile(row);
        QCOMPARE(picker.model.tileCount(), 8);
        picker.tile(10);
        QCOMPARE(picker.model.tileCount(), 8);
        QCOMPARE(picker.model.state(10), int(PickerState::Hovered));
        QVERIFY(!picker.windows.at(10).window->isViewing());
        QCOMPARE(picker.model.tileRows(), (QList<int>{0, 2, 3, 4, 5, 6, 7, 8}));
    }

    void untilingRenumbersAndReturnsToOne()
    {
        Picker picker(3);
        picker.model.leftPress(2);
        picker.tile(3);
        picker.tile(4);
        QCOMPARE(picker.model.tileRows(), (QList<int>{2, 3, 4}));
        // A right press on a tiled row needs no hover: it drops row 3 from {2, 3, 4}, leaves that
        // row Hovered and keeps the other two rows tiled.
        picker.model.rightPress(3);
        QCOMPARE(picker.model.tileRows(), (QList<int>{2, 4}));
        QCOMPARE(picker.model.state(3), int(PickerState::Hovered));
        QVERIFY(picker.model.tilesDisplayed());
        // Taking out the second-last tile leaves one window shown alone.
        picker.model.rightPress(2);
        QCOMPARE(picker.model.tileCount(), 0);
        // The window left is the other tile, row 4, not the pressed one.
        QCOMPARE(picker.model.shownRow(), 4);
        QVERIFY(!picker.model.tilesDisplayed());
        QCOMPARE(picker.model.displayedRows(), QList<int>{4});
    }

    void untilingToOneWithAShownEntryShowsIt()
    {
        Picker picker(3);
        picker.model.leftPress(2);
        picker.tile(3);
        picker.tile(4);
        // A left press elsewhere shows row 1 alone but keeps the tile list, whose windows stop
        // viewing until a tiled entry is pressed again.
        picker.model.leftPress(1);
        QCOMPARE(picker.model.shownRow(), 1);
        QCOMPARE(picker.model.tileRows(), (QList<int>{2, 3, 4}));
        QVERIFY(!picker.model.tilesDisplayed());
        QVERIFY(!picker.windows.at(2).window->isViewing());
        // A left press on a tiled entry brings the whole arrangement back.
        picker.model.leftPress(3);
        QVERIFY(picker.model.tilesDisplayed());
        QCOMPARE(picker.model.displayedRows(), (QList<int>{2, 3, 4}));
        picker.model.rightPress(3);
        picker.model.rightPress(2);
        // Unlike the previous test, untiling down to one here falls back to row 1, which was shown
        // before the tiles came back, and row 4 returns to Normal.
        QCOMPARE(picker.model.state(4), int(PickerState::Normal));
        QCOMPARE(picker.model.displayedRows(), QList<int>{1});
    }

    void closingAShownWindowShowsItsNeighbour_data()
    {
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("closing");
        QTest::addColumn<QString>("shownAfter");
        // Two visible rows let the list scroll, and firstRow equals the number of scrollDown()
        // calls, so three calls reach row 3. In the first case row 2 (#c0) sits above the closed
        // row 3 (#c1). In the second case the closed row is the top visible one, so the row below,
        // #c2, is shown after it moves up into its place.
        QTest::newRow("row above") << 0 << 3 << "#c0";
        QTest::newRow("top row shows the row below") << 3 << 3 << "#c2";
    }
    void closingAShownWindowShowsItsNeighbour()
    {
        QFETCH(int, firstRow);
        QFETCH(int, closing);
        QFETCH(QString, shownAfter);
        Picker picker(3);
        picker.model.setVisibleRows(2);
        for (int n = 0; n < firstRow; ++n)
            picker.model.scrollDown();
        QCOMPARE(picker.model.firstRow(), firstRow);
        picker.model.leftPress(closing);
        picker.windows.closeWindow(picker.windows.at(closing).window);
        QCOMPARE(picker.windows.caption(picker.model.shownRow()), shownAfter);
        // Both cases expect the list scrolled back to the top afterwards.
        QCOMPARE(picker.model.firstRow(), 0);
    }

    void closingAWindowInTheBackgroundKeepsTheDisplay()
    {
        Picker picker(3);
        picker.model.leftPress(2);
        picker.windows.closeWindow(picker.windows.at(3).window);
        // The check compares captions because closing a window can shift the rows below it.
        QCOMPARE(picker.windows.caption(picker.model.shownRow()), QStringLiteral("#c0"));
    }

    void closingATiledWindowUntilesItFirst()
    {
        Picker picker(3);
        picker.model.leftPress(2);
        picker.tile(3);
        picker.tile(4);
        picker.windows.closeWindow(picker.windows.at(3).window);
        // Closing tiled row 3 untiles it first; the tile at row 4 then moves up to row 3, so the
        // tiles read {2, 3} and row 3 is now #c2.
        QCOMPARE(picker.model.tileCount(), 2);
        QCOMPARE(picker.model.displayedRows(), (QList<int>{2, 3}));
        QCOMPARE(picker.windows.caption(3), QStringLiteral("#c2"));
    }

    void disconnectClosesEveryChatAndShowsSettings()
    {
        Picker picker(3);
        picker.windows.createPrivateChat(QStringLiteral("bob"), QString());
        picker.model.leftPress(2);
        picker.tile(3);
        picker.windows.closeAllChats();
        // The three channels and the private chat are closed, leaving five entries; only row 0 has
        // state value 2, the others have 0, and no tiles stay displayed.
        QCOMPARE(picker.windows.count(), 5);
        QCOMPARE(picker.states(), (QList<int>{2, 0, 0, 0, 0}));
        QVERIFY(!picker.model.tilesDisplayed());
    }

    void scrollingStopsAtTheLastEntry()
    {
        Picker picker(5); // ten entries
        picker.model.setVisibleRows(4);
        QVERIFY(picker.model.scrollerVisible());
        for (int n = 0; n < 20; ++n)
            picker.model.scrollDown();
        // Ten entries with four visible rows stop at firstRow 6 = 10 - 4. rowAt() takes y in rows
        // of 22 pixels from the first visible row: y 71 is visible row 3, which is entry 9; y 93
        // is visible row 4, past the last entry, so the result is -1.
        QCOMPARE(picker.model.firstRow(), 6);
        QCOMPARE(picker.model.rowAt(3 * 22 + 5), 9);
        QCOMPARE(picker.model.rowAt(4 * 22 + 5), -1);
        for (int n = 0; n < 20; ++n)
            picker.model.scrollUp();
        QCOMPARE(picker.model.firstRow(), 0);
        picker.model.setVisibleRows(20);
        // With twenty visible rows all ten entries fit, the scroller hides and scrollDown() no
        // longer moves the list.
        QVERIFY(!picker.model.scrollerVisible());
        picker.model.scrollDown();
        QCOMPARE(picker.model.firstRow(), 0);
        QCOMPARE(picker.model.rowAt(10 * 22), -1);
    }

    void tileGeometry_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<QRect>>("rects");
        const int W = 801, H = 601; // odd sizes show the truncation
        // These are 601 and 801 divided by 2, 3 and 4, truncated. Two tiles stack at full width,
        // with the second aligned to the bottom at 601 - 300 = 301. From four tiles on there are
        // two columns 400 wide: the left column takes n / 2 tiles and the right the rest, so 5
        // splits into 2 and 3 and 7 into 3 and 4.
        const int h2 = 300, h3 = 200, h4 = 150, w2 = 400;
        QTest::newRow("1") << 1 << QList<QRect>{};
        QTest::newRow("2") << 2 << QList<QRect>{{0, 0, W, h2}, {0, H - h2, W, h2}};
        QTest::newRow("3") << 3 << QList<QRect>{{0, 0, W, h3}, {0, h3, W, h3}, {0, 2 * h3, W, h3}};
        QTest::newRow("4") << 4 << QList<QRect>{{0, 0, w2, h2}, {0, h2, w2, h2}, {w2, 0, w2, h2}, {w2, h2, w2, h2}};
        QTest::newRow("5") << 5 << QList<QRect>{{0, 0, w2, h2}, {0, h2, w2, h2}, {w2, 0, w2, h3}, {w2, h3, w2, h3}, {w2, 2 * h3, w2, h3}};
        QTest::newRow("6") << 6 << QList<QRect>{{0, 0, w2, h3}, {0, h3, w2, h3}, {0, 2 * h3, w2, h3},
                                                {w2, 0, w2, h3}, {w2, h3, w2, h3}, {w2, 2 * h3, w2, h3}};
        QTest::newRow("7") << 7 << QList<QRect>{{0, 0, w2, h3}, {0, h3, w2, h3}, {0, 2 * h3, w2, h3}, {w2, 0, w2, h4},
                                                {w2, h4, w2, h4}, {w2, 2 * h4, w2, h4}, {w2, 3 * h4, w2, h4}};
        QTest::newRow("8") << 8 << QList<QRect>{{0, 0, w2, h4}, {0, h4, w2, h4}, {0, 2 * h4, w2, h4}, {0, 3 * h4, w2, h4},
                                                {w2, 0, w2, h4}, {w2, h4, w2, h4}, {w2, 2 * h4, w2, h4}, {w2, 3 * h4, w2, h4}};
        // One tile and nine tiles, one over the cap of eight, both give no rectangles.
        QTest::newRow("9") << 9 << QList<QRect>{};
    }
    void tileGeometry()
    {
        QFETCH(int, n);
        QFETCH(QList<QRect>, rects);
        QCOMPARE(PickerState::tileRects(n, 801, 601), rects);
    }
};

QTEST_MAIN(PickerStateTest)
#include "tst_pickerstate.moc"
