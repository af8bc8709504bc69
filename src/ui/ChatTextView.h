#pragma once

#include "chat/TranscriptViewport.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>

class QScrollBar;

namespace halyx {

class Transcript;

// Draws a transcript: the theme's background colour or picture (tiled or stretched, cached until
// the size changes), the words in their fonts and colours, and a vertical scroll bar on the right
// that shows only while the rows don't all fit. New lines repaint only what changed, and at most
// once a frame: during a flood the lines of many socket reads are drawn by one paint, so adding a
// line costs little more than storing it. The transcript is not owned and must outlive the view.
class ChatTextView : public QWidget
{
    Q_OBJECT
public:
    explicit ChatTextView(Transcript &transcript, QWidget *parent = nullptr);

    Transcript &transcript() const { return viewport.transcript(); }
    const TranscriptViewport &state() const { return viewport; }
    QScrollBar *scrollBar() const { return bar; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Shortest time between two paints caused by new lines (about thirty a second): a flood
    // still scrolls by visibly, at half the drawing.
    static constexpr int frameMilliseconds = 33;

    void apply(TranscriptViewport::Update update);
    void requestFrame();
    void flushFrame();
    void syncScrollBar();
    void userScrolled(int value);
    void paintBackground(QPainter &painter, const QRect &exposed);
    const QImage &pictureCache();

    TranscriptViewport viewport;
    QScrollBar *bar;
    bool scrollBarStale = false;
    bool syncing = false;
    QRegion pendingRepaint;
    QTimer repaintTimer;
    QElapsedTimer sinceLastFrame;
    QImage cachedPicture;
    bool pictureStale = true;
};

} // namespace halyx
