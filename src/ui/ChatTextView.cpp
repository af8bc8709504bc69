#include "ui/ChatTextView.h"

#include "chat/Transcript.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace halyx {

ChatTextView::ChatTextView(Transcript &transcript, QWidget *parent)
    : QWidget(parent)
    , viewport(transcript)
    , bar(new QScrollBar(Qt::Vertical, this))
{
    // Every pixel is painted by paintEvent, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(40, 30);
    // The bar never takes the keyboard focus away from the chat's entry line.
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setSingleStep(1);
    bar->hide();
    repaintTimer.setSingleShot(true);
    connect(&repaintTimer, &QTimer::timeout, this, &ChatTextView::flushFrame);

    connect(&transcript, &Transcript::wordsAdded, this, [this](qsizetype first) { apply(viewport.wordsAdded(first)); });
    connect(&transcript, &Transcript::cleared, this, [this] { apply(viewport.reset()); });
    connect(&transcript, &Transcript::linesDropped, this,
            [this](qsizetype, qsizetype rows, qint64) { apply(viewport.linesDropped(rows)); });
    connect(&transcript, &Transcript::themeChanged, this, [this] {
        pictureStale = true;
        apply(viewport.reset());
    });
    connect(bar, &QScrollBar::valueChanged, this, &ChatTextView::userScrolled);
    apply(viewport.resize(size()));
}

void ChatTextView::apply(TranscriptViewport::Update update)
{
    const int width = viewport.usableWidth();
    const QRect area = viewport.textArea();
    switch (update.repaint) {
    case TranscriptViewport::Repaint::None:
        break;
    case TranscriptViewport::Repaint::RowsFrom: {
        const int fromY = qMax(update.fromY, area.top());
        pendingRepaint += QRect(0, fromY, width, area.bottom() + 1 - fromY);
        break;
    }
    case TranscriptViewport::Repaint::TextArea:
        pendingRepaint += QRect(0, area.top(), width, area.height());
        break;
    case TranscriptViewport::Repaint::Whole:
        pendingRepaint += rect();
        break;
    }
    scrollBarStale = true;
    requestFrame();
}

// Repaints and the scroll bar's update wait for the next frame when the last one was drawn less
// than a frame ago, so a flood of lines is drawn a few dozen times a second, not once a line.
void ChatTextView::requestFrame()
{
    if (repaintTimer.isActive())
        return;
    const qint64 since = sinceLastFrame.isValid() ? sinceLastFrame.elapsed() : frameMilliseconds;
    if (since >= frameMilliseconds)
        flushFrame();
    else
        repaintTimer.start(int(frameMilliseconds - since));
}

void ChatTextView::flushFrame()
{
    repaintTimer.stop();
    sinceLastFrame.start();
    if (!pendingRepaint.isEmpty())
        QWidget::update(pendingRepaint);
    pendingRepaint = QRegion();
    if (scrollBarStale)
        syncScrollBar();
}

void ChatTextView::syncScrollBar()
{
    scrollBarStale = false;
    syncing = true;
    bar->setGeometry(width() - TranscriptViewport::scrollBarWidth, 0, TranscriptViewport::scrollBarWidth, height());
    bar->setRange(0, viewport.scrollMaximum());
    bar->setPageStep(qMax(1, viewport.visibleRows()));
    bar->setValue(viewport.scrollPosition());
    bar->setVisible(viewport.scrollBarShown());
    syncing = false;
}

void ChatTextView::userScrolled(int value)
{
    if (syncing)
        return;
    // What the user does is drawn at once; only new lines wait for the next frame.
    apply(viewport.scrollToRow(value));
    flushFrame();
}

void ChatTextView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    pictureStale = true;
    apply(viewport.resize(size()));
    flushFrame();
}

void ChatTextView::wheelEvent(QWheelEvent *event)
{
    if (bar->isVisible())
        QCoreApplication::sendEvent(bar, event);
    else
        event->ignore();
}

// The picture, stretched (nearest pixel, no smoothing) or tiled from the top-left corner over the
// area left of the scroll bar, made once per size.
const QImage &ChatTextView::pictureCache()
{
    const QImage &picture = viewport.transcript().theme().picture.image;
    const QSize area(viewport.usableWidth(), height());
    if (pictureStale || cachedPicture.size() != area) {
        pictureStale = false;
        if (viewport.transcript().theme().picture.stretch) {
            cachedPicture = picture.scaled(area, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        } else {
            cachedPicture = QImage(area, QImage::Format_ARGB32_Premultiplied);
            QPainter tiles(&cachedPicture);
            tiles.drawTiledPixmap(QRect(QPoint(0, 0), area), QPixmap::fromImage(picture));
        }
    }
    return cachedPicture;
}

void ChatTextView::paintBackground(QPainter &painter, const QRect &exposed)
{
    const Theme &theme = viewport.transcript().theme();
    const QColor background = Colours::toQColor(theme.backColour);
    if (theme.picture.on && !theme.picture.image.isNull() && viewport.usableWidth() > 0 && height() > 0) {
        painter.fillRect(exposed, background); // under the scroll bar, if any
        painter.drawImage(exposed.topLeft(), pictureCache(), exposed);
    } else {
        painter.fillRect(exposed, background);
    }
}

void ChatTextView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    paintBackground(painter, exposed);

    const Transcript &text = viewport.transcript();
    const qsizetype first = viewport.topRow();
    const qsizetype last = viewport.lastVisibleRow();
    if (last < 0)
        return;
    const QFont *currentFont = nullptr;
    QColor currentPen;
    text.forEachWord(first, last, [&](const Transcript::PlacedWord &word) {
        const int y = viewport.viewY(word.y);
        const QRect cell(word.x, y, word.width, word.height);
        if (!cell.intersects(exposed) || word.utf8Length == 0)
            return;
        const Transcript::Look look = text.look(word.style);
        if (look.opaque)
            painter.fillRect(cell, look.back);
        if (look.font != currentFont) {
            painter.setFont(*look.font);
            currentFont = look.font;
        }
        if (look.text != currentPen) {
            painter.setPen(look.text);
            currentPen = look.text;
        }
        painter.drawText(QPoint(word.x, y + look.ascent), word.text());
    });
}

} // namespace halyx
