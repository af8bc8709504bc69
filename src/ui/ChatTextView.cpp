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

    connect(&transcript, &Transcript::wordsAdded, this, &ChatTextView::linesAdded);
    connect(&transcript, &Transcript::cleared, this, [this] {
        unplacedFrom = -1;
        apply(viewport.reset());
    });
    connect(&transcript, &Transcript::linesDropped, this,
            [this](qsizetype words, qsizetype rows, qint64) { linesDropped(words, rows); });
    connect(&transcript, &Transcript::themeChanged, this, [this] {
        pictureStale = true;
        unplacedFrom = -1;
        apply(viewport.reset());
    });
    connect(bar, &QScrollBar::valueChanged, this, &ChatTextView::userScrolled);
    apply(viewport.resize(size()));
}

const TranscriptViewport &ChatTextView::state() const
{
    const_cast<ChatTextView *>(this)->catchUp();
    return viewport;
}

void ChatTextView::linesAdded(qsizetype firstWord)
{
    if (!isVisible()) {
        staleWhileHidden = true;
        return;
    }
    if (unplacedFrom < 0)
        unplacedFrom = firstWord;
    requestFrame();
}

void ChatTextView::linesDropped(qsizetype words, qsizetype rows)
{
    if (unplacedFrom >= 0)
        unplacedFrom = qMax<qsizetype>(0, unplacedFrom - words);
    if (!isVisible()) {
        viewport.forgetRows(rows);
        staleWhileHidden = true;
        return;
    }
    apply(viewport.linesDropped(rows));
}

void ChatTextView::catchUp()
{
    if (staleWhileHidden) {
        staleWhileHidden = false;
        unplacedFrom = -1;
        collect(viewport.refresh());
    } else if (unplacedFrom >= 0) {
        const qsizetype first = unplacedFrom;
        unplacedFrom = -1;
        collect(viewport.wordsAdded(first));
    }
}

void ChatTextView::apply(TranscriptViewport::Update update)
{
    collect(update);
    requestFrame();
}

void ChatTextView::collect(TranscriptViewport::Update update)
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
    catchUp();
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
    catchUp();
    // What the user does is drawn at once; only new lines wait for the next frame.
    apply(viewport.scrollToRow(value));
    flushFrame();
}

void ChatTextView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    pictureStale = true;
    catchUp();
    collect(viewport.resize(size()));
    flushFrame();
}

void ChatTextView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (staleWhileHidden)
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
    // A paint between frames (an expose, a grab) shows every line added so far.
    catchUp();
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
    // Where the first visible row is, found once: every word of the page is placed from it.
    const qint64 top = viewport.topY();
    const int areaTop = viewport.textArea().top();
    text.forEachWord(first, last, [&](const Transcript::PlacedWord &word) {
        const int y = int(word.y - top) + areaTop;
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
