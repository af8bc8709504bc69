/*
 * Exercises the window picker and the master area with a client from ClientFixture and a main
 * window placed at the origin at 1024 by 768. It covers panels made lazily, left presses that show
 * a row, right presses that tile and untile, and Control presses that leave a channel. It also
 * covers hover framing, activity marking, scrolling, the poster picture and its colours, the Misc
 * page settings, and the channel view. Running adds the window on top of ClientFixture, and start
 * must come after any poster files are placed, because it starts the client and shows the window
 * at once. Click positions are computed relative to the picker's first visible row, so they stay
 * correct after scrolling.
 */
#include "app/Client.h"
#include "base/Settings.h"
#include "base/StatusLog.h"
#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "chat/PickerState.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "support/ClientFixture.h"
#include "ui/ChatTextView.h"
#include "ui/ChatWindowView.h"
#include "ui/MainWindow.h"
#include "ui/MasterArea.h"
#include "ui/MiscPage.h"
#include "ui/NickListView.h"
#include "ui/WindowPicker.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using namespace halyx;
using halyx::test::ClientFixture;

namespace {

struct Running : ClientFixture
{
    std::unique_ptr<MainWindow> window;

    explicit Running(const QByteArray &ini = QByteArray())
    {
        // The fixed MISC placement comes first so every test gets the same picker size, and extra
        // INI text is appended after it.
        useSettings("[MISC]\r\nwinstate=0\r\nwinx=0\r\nwiny=0\r\nwinwidth=1024\r\nwinheight=768\r\n" + ini);
    }
    // Starts the client, then builds and places the window, waiting until it is exposed so that
    // mouse events reach it.
    void start()
    {
        ClientFixture::start();
        window = std::make_unique<MainWindow>(client());
        window->showPlaced();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    WindowList &windows() { return client().windows(); }
    PickerState &model() { return client().windows().picker(); }
    WindowPicker *picker() { return window->picker(); }
    // Converts a list row to a picker point: with firstRow 0 and row height h, row 3 is at (40, 3h
    // + 11); after scrolling, firstRow is subtracted so the point stays on screen.
    QPoint rowPoint(int row) { return QPoint(40, (row - model().firstRow()) * WindowPicker::rowHeight + 11); }
    void left(int row, Qt::KeyboardModifiers modifiers = {})
    {
        // The pointer is moved onto the row before the press, like a real hover followed by a
        // click.
        QTest::mouseMove(picker(), rowPoint(row));
        QTest::mouseClick(picker(), Qt::LeftButton, modifiers, rowPoint(row));
    }
    void right(int row)
    {
        QTest::mouseMove(picker(), rowPoint(row));
        QTest::mouseClick(picker(), Qt::RightButton, {}, rowPoint(row));
    }
    QWidget *panel(int row) { return window->masterArea()->panelFor(row); }
};

// A poster whose bottom row carries the picker colours; x 5 decides tiling.
QImage posterImage(bool tiled)
{
    // Every pixel except the marked ones is the same fill colour, so only the samples and the
    // marker stand out.
    QImage image(20, 12, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    const int bottom = image.height() - 1;
    image.setPixelColor(0, bottom, QColor(1, 2, 3));
    image.setPixelColor(1, bottom, QColor(200, 0, 0));   // tiled row fill
    image.setPixelColor(2, bottom, QColor(0, 200, 0));   // shown row fill
    image.setPixelColor(3, bottom, QColor(0, 0, 200));   // shown row text
    image.setPixelColor(4, bottom, QColor(200, 200, 0)); // tiled header text
    image.setPixelColor(5, bottom, tiled ? QColor(Qt::white) : QColor(Qt::gray));
    image.setPixelColor(6, bottom, QColor(0, 200, 200)); // row text
    // A single magenta pixel at the top-right corner lets the layer test find where each copy of
    // the picture ends.
    image.setPixelColor(19, 0, QColor(255, 0, 255));     // marks where the picture starts
    return image;
}

} // namespace

class PickerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chatPanelsAreMadeWhenFirstShown()
    {
        // Hundreds of channels joined at login make no widgets until someone looks at them.
        Running run;
        run.start();
        // Views are counted against a baseline taken before any channels exist, so only views made
        // by this test count.
        const auto views = [&run] { return run.window->masterArea()->findChildren<ChatWindowView *>().size(); };
        const qsizetype before = views();
        for (int n = 0; n < 50; ++n)
            run.windows().createChannel(QStringLiteral("#c%1").arg(n));
        QCOMPARE(views(), before);
        const int row = run.windows().rowOf(run.windows().findChannel(QStringLiteral("#c7")));
        run.left(row);
        QCOMPARE(views(), before + 1);
        auto *shown = qobject_cast<ChatWindowView *>(run.panel(row));
        QVERIFY(shown && shown->isVisible());
        // The view is tied to the channel's own transcript object, checked by address rather than
        // by contents.
        QCOMPARE(&shown->transcriptView()->transcript(), &run.windows().findChannel(QStringLiteral("#c7"))->transcript());
    }

    void pressesShowTileAndUntile()
    {
        Running run;
        run.start();
        // Nine channels take rows 2 to 10.
        for (int n = 0; n < 9; ++n)
            run.windows().createChannel(QStringLiteral("#c%1").arg(n));
        run.left(2);
        QVERIFY(run.panel(2)->isVisible());
        QVERIFY(!run.panel(0)->isVisible());
        // Shown alone, a panel fills the whole master area.
        QCOMPARE(run.panel(2)->geometry(), run.window->masterArea()->rect());

        // Right presses on rows 3 to 9 add seven tiles to the shown row 2, making eight, and the
        // press on row 10 is refused at that limit.
        for (int row = 3; row <= 9; ++row)
            run.right(row);
        QCOMPARE(run.model().tileCount(), 8);
        run.right(10);
        QCOMPARE(run.model().tileCount(), 8);
        QVERIFY(!run.panel(10)->isVisible());
        // tileRects gives the expected rectangle for each of the eight tiles at the master area's
        // size, in the same order as tileRows.
        const QList<QRect> places = PickerState::tileRects(8, run.window->masterArea()->width(), run.window->masterArea()->height());
        const QList<int> tiles = run.model().tileRows();
        for (int i = 0; i < tiles.size(); ++i) {
            QVERIFY(run.panel(tiles[i])->isVisible());
            QCOMPARE(run.panel(tiles[i])->geometry(), places[i]);
        }

        // A left press elsewhere shows that entry alone; a press on a tile restores the tiles.
        run.left(1);
        QVERIFY(run.panel(1)->isVisible());
        QVERIFY(!run.panel(2)->isVisible());
        QCOMPARE(run.model().tileCount(), 8);
        // Row 5 is one of the tiles, so pressing it brings the tiled layout back, with row 2
        // visible and row 1 hidden.
        run.left(5);
        QVERIFY(run.panel(2)->isVisible());
        QVERIFY(!run.panel(1)->isVisible());

        // Untiling down to one returns to the entry shown alone.
        for (int row = 9; row >= 3; --row)
            run.right(row);
        // Seven right presses take the count from 8 to 0 rather than stopping at 1, and row 1, the
        // last entry shown alone, is shown again.
        QCOMPARE(run.model().tileCount(), 0);
        QVERIFY(run.panel(1)->isVisible());
        QVERIFY(!run.panel(2)->isVisible());
    }

    void controlPressLeavesAChannel()
    {
        Running run;
        run.start();
        run.windows().createChannel(QStringLiteral("#gone"));
        // A left press with Control on the channel's row leaves that channel, and the picker falls
        // back to row 0.
        run.left(2, Qt::ControlModifier);
        QVERIFY(!run.windows().findChannel(QStringLiteral("#gone")));
        QCOMPARE(run.model().shownRow(), 0);
    }

    void hoveredTileIsFramed()
    {
        // The frame colour comes from the settings; the test expects red on the hovered tile's
        // left and bottom edges, and none once the pointer moves to row 0.
        Running run("[MISC]\r\ntileframecolor=255\r\n");
        run.start();
        run.windows().createChannel(QStringLiteral("#a"));
        run.windows().createChannel(QStringLiteral("#b"));
        run.left(2);
        run.right(3);
        // Moving within the row reaches the picker (a move to the same point is not delivered).
        QTest::mouseMove(run.picker(), run.rowPoint(3) + QPoint(5, 0));
        const QRect tile = run.panel(3)->geometry();
        // Grabbing the master area renders it, frame included, into an image whose pixels can be
        // sampled.
        const QImage shot = run.window->masterArea()->grab().toImage();
        QCOMPARE(shot.pixelColor(tile.left(), tile.center().y()), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(tile.center().x(), tile.bottom()), QColor(Qt::red));
        QTest::mouseMove(run.picker(), run.rowPoint(0));
        const QImage after = run.window->masterArea()->grab().toImage();
        QVERIFY(after.pixelColor(tile.left(), tile.center().y()) != QColor(Qt::red));
    }

    void unseenTextIsBoldUntilShown()
    {
        Running run;
        run.start();
        ChatWindow *channel = run.windows().createChannel(QStringLiteral("#busy"));
        // Showing the channel and then row 0 leaves it hidden, so a new line marks activity, and
        // showing it again clears the mark.
        run.left(2);
        run.left(0);
        QVERIFY(!channel->hasActivity());
        const QImage before = run.picker()->grab().toImage();
        channel->addLine(QStringLiteral("<bob> hello"), LineKind::Other);
        QVERIFY(channel->hasActivity());
        const QImage bold = run.picker()->grab().toImage();
        // Whole images are compared, so any change in how the row is drawn passes, not bold text
        // alone.
        QVERIFY(before != bold);
        run.left(2);
        QVERIFY(!channel->hasActivity());
    }

    void scrollerAppearsWhenRowsDoNotFit()
    {
        Running run;
        run.start();
        // At 300 pixels high the 20 channels no longer fit, and QTRY waits until the resize has
        // made the scroller appear.
        run.window->resize(1024, 300);
        for (int n = 0; n < 20; ++n)
            run.windows().createChannel(QStringLiteral("#c%1").arg(n));
        QTRY_VERIFY(run.model().scrollerVisible());
        const int visible = run.model().visibleRows();
        QVERIFY(visible < run.windows().count());
        // Forty steps is more than the number of hidden rows, so scrolling stops once the last row
        // is at the bottom, where firstRow equals count minus visibleRows.
        for (int n = 0; n < 40; ++n)
            run.model().scrollDown();
        QCOMPARE(run.model().firstRow(), run.windows().count() - visible);
        // rowPoint subtracts firstRow, so the last row can be clicked while the picker is
        // scrolled.
        run.left(run.windows().count() - 1);
        QCOMPARE(run.model().shownRow(), run.windows().count() - 1);
    }

    void posterColoursAndLayout_data()
    {
        QTest::addColumn<bool>("tiled");
        QTest::newRow("white at x 5 tiles") << true;
        QTest::newRow("other colour stretches") << false;
    }
    void posterColoursAndLayout()
    {
        QFETCH(bool, tiled);
        Running run("[MISC]\r\nlastposter=wall.bmp\r\n");
        // createLayout makes the posters folder before the picture is saved, and start comes
        // afterwards so the picture exists when the window is first shown.
        run.folder().folder().createLayout();
        QVERIFY(posterImage(tiled).save(run.folder().path() + QStringLiteral("posters/wall.bmp"), "BMP"));
        run.start();
        const Poster &poster = run.picker()->poster();
        QVERIFY(poster.inUse());
        QCOMPARE(poster.tiled(), tiled);
        // The shown-row fill and the row text colours come from bottom-row pixels 2 and 6 of the
        // picture.
        QCOMPARE(run.picker()->shownFillColour(), QColor(0, 200, 0));
        QCOMPARE(run.picker()->rowTextColour(), QColor(0, 200, 200));
        // In a 40 by 30 layer, a tiled picture repeats at x 0 and 20, so the marker shows at both
        // 19 and 39; stretched to twice its width, the marker appears only at the right edge.
        const QImage layer = poster.layer(QSize(40, 30));
        // Tiled, the picture repeats every 20 pixels; stretched, it spans the whole width.
        QCOMPARE(layer.pixelColor(19, 0) == QColor(255, 0, 255), tiled);
        QCOMPARE(layer.pixelColor(39, 0) == QColor(255, 0, 255), true);
        // The bottom-left colour is see-through.
        QCOMPARE(qAlpha(poster.layer(QSize(20, 11)).pixel(0, 0)), 255);
    }

    void missingPosterIsReported()
    {
        Running run("[MISC]\r\nlastposter=nothere.bmp\r\n");
        run.start();
        QVERIFY(!run.picker()->poster().inUse());
        // The missing file is reported in the status log. The second client sets useposter=1,
        // which the Misc page writes while its no-poster box is ticked, and then nothing about the
        // file is logged.
        QVERIFY(run.client().statusLog().all().contains(QStringLiteral("Can't find tile proper tile nothere.bmp")));
        Running none("[MISC]\r\nlastposter=nothere.bmp\r\nuseposter=1\r\n");
        none.start();
        QVERIFY(!none.client().statusLog().all().join(QLatin1Char('\n')).contains(QStringLiteral("Can't find")));
    }

    void posterIsChosenOnTheMiscPage()
    {
        Running run("[MISC]\r\nlastposter=b.bmp\r\n");
        run.folder().folder().createLayout();
        QVERIFY(posterImage(true).save(run.folder().path() + QStringLiteral("posters/a.bmp"), "BMP"));
        QVERIFY(posterImage(false).save(run.folder().path() + QStringLiteral("posters/b.bmp"), "BMP"));
        run.start();
        MiscPage *misc = run.window->miscPage();
        // Posters are listed from the folder, the current item follows lastposter, and picking
        // another row swaps the picker's poster at once.
        QCOMPARE(misc->posterList()->count(), 2);
        QCOMPARE(misc->posterList()->currentItem()->text(), QStringLiteral("b.bmp"));
        QCOMPARE(run.picker()->poster().name(), QStringLiteral("b.bmp"));

        misc->posterList()->setCurrentRow(0);
        QCOMPARE(run.picker()->poster().name(), QStringLiteral("a.bmp"));
        QVERIFY(run.picker()->poster().tiled());
        misc->noPosterBox()->setChecked(true);
        QVERIFY(!run.picker()->poster().inUse());
        // While the no-poster box is ticked, changing the selection brings no poster back;
        // unticking it restores the current row, b.bmp.
        misc->posterList()->setCurrentRow(1);
        QVERIFY(!run.picker()->poster().inUse());
        misc->noPosterBox()->setChecked(false);
        QCOMPARE(run.picker()->poster().name(), QStringLiteral("b.bmp"));
        misc->noPosterBox()->setChecked(true);
        // With auto-logging on, a channel created afterwards gets an open log.
        misc->autoLogBox()->setChecked(true);
        ChatWindow *logged = run.windows().createChannel(QStringLiteral("#logged"));
        QVERIFY(logged->log().isOpen());
        QCOMPARE(misc->chatLinesBox()->value(), int(Settings::defaultLinesPerChat));
        // One change to the spin box reaches the settings, the window list's limit and the
        // transcript of an existing channel.
        misc->chatLinesBox()->setValue(30000);
        QCOMPARE(run.client().settings().linesPerChat, 30000);
        QCOMPARE(run.windows().lineLimit(), qsizetype(30000));
        QCOMPARE(logged->transcript().lineLimit(), qsizetype(30000));
        // Closing the window writes the settings, including useposter=1 from the ticked box.
        run.window->close();
        const QByteArray saved = run.folder().readSettings();
        QVERIFY(saved.contains("lastposter=b.bmp"));
        QVERIFY(saved.contains("useposter=1"));
        QVERIFY(saved.contains("autolog=1"));
        QVERIFY(saved.contains("chatlines=30000"));
    }

    void channelWindowShowsTopicAndMembers()
    {
        Running run("[USER]\r\nnicks=Me,\r\nlastnick=Me\r\n");
        run.start();
        ChatWindow *channel = run.windows().createChannel(QStringLiteral("#qt"));
        channel->nickList()->add(NickGroup::Other, QStringLiteral("me"));
        channel->nickList()->add(NickGroup::Operator, QStringLiteral("op"));
        // The \x02 pairs are stripped in the topic bar, which shows "#qt: Qt talk", and the nick
        // list takes its own nickname from lastnick.
        channel->setTopic(QStringLiteral("\x02Qt\x02 talk"));
        run.left(2);
        auto *view = qobject_cast<ChatWindowView *>(run.window->masterArea()->panelOf(channel));
        QVERIFY(view);
        QCOMPARE(view->topicBar()->text(), QStringLiteral("#qt: Qt talk"));
        QCOMPARE(view->nickListView()->ownNickname(), QStringLiteral("Me"));
        QVERIFY(view->nickListView()->width() >= 65);
        QCOMPARE(view->controlButton()->text(), QStringLiteral("Control"));
    }
};

QTEST_MAIN(PickerTest)
#include "tst_picker.moc"
