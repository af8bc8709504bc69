/*
 * Paints a transcript through a TranscriptViewport that places its words into rows. The view
 * gathers the viewport's updates into one pending region and flushes them with the scroll bar at
 * most once per frame. Transcript signals only record where new words begin, or that the hidden
 * view is stale; catchUp works that into the viewport before any paint, scroll, search or hit
 * test. On top of the words it handles link hovering and presses, drag selection copied to the
 * clipboard, and find highlighting with a current match. Keyboard scrolling is also handled here.
 */
#include "ui/ChatTextView.h"

#include "base/StallWatch.h"
#include "chat/Transcript.h"
#include "ui/FindBar.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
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
    // One arrow step on the bar moves one row, because the bar's value is the viewport's top row.
    bar->setSingleStep(1);
    // The bar stays hidden until syncScrollBar shows it, which happens only while the rows don't
    // all fit.
    bar->hide();
    // Links are found as the pointer moves, with no button held.
    setMouseTracking(true);
    repaintTimer.setSingleShot(true);
    connect(&repaintTimer, &QTimer::timeout, this, &ChatTextView::flushFrame);

    connect(&transcript, &Transcript::wordsAdded, this, &ChatTextView::linesAdded);
    connect(&transcript, &Transcript::cleared, this, [this] {
        // A reset lays out everything again, so any pending start of unplaced words would be
        // stale.
        unplacedFrom = -1;
        apply(viewport.reset());
    });
    connect(&transcript, &Transcript::linesDropped, this,
            [this](qsizetype words, qsizetype rows, qint64) { linesDropped(words, rows); });
    connect(&transcript, &Transcript::themeChanged, this, [this] {
        // A new theme may bring a new picture, so the cached one is rebuilt on the next paint.
        pictureStale = true;
        unplacedFrom = -1;
        apply(viewport.reset());
    });
    connect(bar, &QScrollBar::valueChanged, this, &ChatTextView::userScrolled);
    // Matches count lines from the oldest kept: when lines go, the search runs again.
    const auto searchAgain = [this] {
        if (!findText.isEmpty())
            find(findText);
    };
    // Qt calls slots in the order they were connected, so the viewport has already been reset or
    // trimmed when the search runs again.
    connect(&transcript, &Transcript::cleared, this, searchAgain);
    connect(&transcript, &Transcript::linesDropped, this, searchAgain);
    // Word indices change: the link and the selection under the pointer no longer hold.
    connect(&transcript, &Transcript::cleared, this, &ChatTextView::forgetPointerWords);
    connect(&transcript, &Transcript::linesDropped, this, &ChatTextView::forgetPointerWords);
    connect(&transcript, &Transcript::themeChanged, this, &ChatTextView::forgetPointerWords);
    apply(viewport.resize(size()));
}

const TranscriptViewport &ChatTextView::state() const
{
    // Catching up only changes cached layout state, so the const accessor may do it before handing
    // the viewport out.
    const_cast<ChatTextView *>(this)->catchUp();
    return viewport;
}

void ChatTextView::linesAdded(qsizetype firstWord)
{
    // A hidden view records nothing but staleness; catchUp refreshes everything at once when the
    // view is next needed.
    if (!isVisible()) {
        staleWhileHidden = true;
        return;
    }
    // Only the earliest start is kept, because later additions come after it, e.g. lines at words
    // 100 and 140 in one frame leave 100, and a single wordsAdded(100) places both.
    if (unplacedFrom < 0)
        unplacedFrom = firstWord;
    requestFrame();
}

void ChatTextView::linesDropped(qsizetype words, qsizetype rows)
{
    const StallWatch::Activity watched("view drops old lines");
    // The pending start moves down with the dropped words, never below zero, e.g. 50 with 80 words
    // dropped becomes 0.
    if (unplacedFrom >= 0)
        unplacedFrom = qMax<qsizetype>(0, unplacedFrom - words);
    if (!isVisible()) {
        // While hidden, only the row count is trimmed, with no repaint; the refresh when shown
        // does the rest.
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
        // A full refresh also places every pending word, so the pending start is dropped with it.
        unplacedFrom = -1;
        collect(viewport.refresh());
    } else if (unplacedFrom >= 0) {
        const qsizetype first = unplacedFrom;
        // Cleared before placing, so a re-entrant call does not place the same words twice.
        unplacedFrom = -1;
        collect(viewport.wordsAdded(first));
    }
}

// Unlike collect, also asks for a frame; collect alone is used where the caller flushes right
// after, or already inside a flush.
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
        // Repaints from the first changed row to the bottom of the text area, left of the scroll
        // bar, e.g. an area from 2 to 301 with fromY 250 gives y 250 and height 52.
        const int fromY = qMax(update.fromY, area.top());
        pendingRepaint += QRect(0, fromY, width, area.bottom() + 1 - fromY);
        break;
    }
    case TranscriptViewport::Repaint::TextArea:
        pendingRepaint += QRect(0, area.top(), width, area.height());
        break;
    case TranscriptViewport::Repaint::Whole:
        // Whole covers the scroll bar's strip too.
        pendingRepaint += rect();
        break;
    }
    // Every update may change the range or position, so the bar is synced on the next flush.
    scrollBarStale = true;
}

// Repaints and the scroll bar's update wait for the next frame when the last one was drawn less
// than a frame ago, so a flood of lines is drawn a few dozen times a second, not once a line.
void ChatTextView::requestFrame()
{
    if (repaintTimer.isActive())
        return;
    // Before the first frame the timer is invalid and counts as a full frame ago, so the first
    // request draws at once; a frame 10 ms ago instead waits 23 ms.
    const qint64 since = sinceLastFrame.isValid() ? sinceLastFrame.elapsed() : frameMilliseconds;
    if (since >= frameMilliseconds)
        flushFrame();
    else
        repaintTimer.start(int(frameMilliseconds - since));
}

void ChatTextView::flushFrame()
{
    // Stopped because flushFrame is also called directly, and a waiting timer would only draw the
    // same frame again.
    repaintTimer.stop();
    catchUp();
    // The frame clock starts only after catching up, so placing a flood of words is not counted as
    // time waited.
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
    // Setting the value emits valueChanged; the flag makes userScrolled ignore the scroll the view
    // itself caused.
    syncing = true;
    bar->setGeometry(width() - TranscriptViewport::scrollBarWidth, 0, TranscriptViewport::scrollBarWidth, height());
    bar->setRange(0, viewport.scrollMaximum());
    // At least 1, since a view too short for a row would otherwise give a page step of zero.
    bar->setPageStep(qMax(1, viewport.visibleRows()));
    bar->setValue(viewport.scrollPosition());
    bar->setVisible(viewport.scrollBarShown());
    syncing = false;
}

void ChatTextView::userScrolled(int value)
{
    if (syncing)
        return;
    // Pending words are placed first, so the bar's value is measured against the current rows.
    catchUp();
    // What the user does is drawn at once; only new lines wait for the next frame.
    apply(viewport.scrollToRow(value));
    flushFrame();
}

void ChatTextView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The find bar's width depends on the usable width, which the resize changes.
    placeFindBar();
    pictureStale = true;
    catchUp();
    collect(viewport.resize(size()));
    flushFrame();
}

void ChatTextView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Lines that came while hidden are drawn at once, since flushFrame's catchUp does the full
    // refresh.
    if (staleWhileHidden)
        flushFrame();
}

void ChatTextView::wheelEvent(QWheelEvent *event)
{
    // With no bar, ignoring the event lets the parent widget handle the wheel.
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
            // Converted to premultiplied ARGB, the format drawImage paints fastest.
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
    // A picture that is off or empty, or a view with no width or height, gets only the plain
    // colour.
    if (theme.picture.on && !theme.picture.image.isNull() && viewport.usableWidth() > 0 && height() > 0) {
        painter.fillRect(exposed, background); // under the scroll bar, if any
        // The cache starts at the widget's top-left, so the exposed rectangle also serves as the
        // source; any part past the cache's width, under the scroll bar, keeps the colour.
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
    // A negative last row means there is nothing to draw.
    if (last < 0)
        return;
    // The current font and pen are tracked so that a run of words in one style changes the
    // painter's state only once.
    const QFont *currentFont = nullptr;
    QColor currentPen;
    // Where the first visible row is, found once: every word of the page is placed from it.
    const qint64 top = viewport.topY();
    const int areaTop = viewport.textArea().top();
    // The line of the word drawn, and where its text starts, while there are matches to mark.
    qsizetype line = -1;
    const char *lineStart = nullptr;
    text.forEachWord(first, last, [&](const Transcript::PlacedWord &word) {
        // The line is found once, by a lookup on the first word, and after that only counted up at
        // each word that starts a line; this runs before the skip below, so words out of the
        // exposed area still advance the count.
        if (!found.isEmpty() && (line < 0 || word.lineStart)) {
            line = line < 0 ? text.lineOfWordIndex(word.index) : line + 1;
            // Match positions are byte offsets into the line's UTF-8 text, measured from this
            // pointer.
            lineStart = text.lineText(line).data();
        }
        // Rows are placed in transcript coordinates, so the top row's offset is removed before
        // narrowing to int, keeping y in widget range.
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
        const bool inLink = hovered && word.index >= hovered->firstWord && word.index <= hovered->lastWord;
        const QColor pen = inLink ? Colours::toQColor(text.theme().linkColour) : look.text;
        if (pen != currentPen) {
            painter.setPen(pen);
            currentPen = pen;
        }
        painter.drawText(QPoint(word.x, y + look.ascent), word.text());
        if (!found.isEmpty())
            paintMatches(painter, word, line, lineStart, y, look);
        // The selection is drawn after the matches, so it shows on top of them.
        if (selected.active() && word.index >= selected.firstWord() && word.index <= selected.lastWord())
            paintSelection(painter, word, y, look);
    });
}

void ChatTextView::paintSelection(QPainter &painter, const Transcript::PlacedWord &word, int y,
                                  const Transcript::Look &look)
{
    const TranscriptSelection::Range range = selected.rangeIn(word.index);
    if (range.isEmpty())
        return;
    const Transcript &text = viewport.transcript();
    const QString characters = word.text();
    // Pixel edges come from the width of the text before each end, e.g. a range from 2 to 5 spans
    // from the width of the first two characters to that of the first five.
    const int left = word.x + text.textWidth(word.style, QStringView(characters).left(range.from));
    const int right = word.x + text.textWidth(word.style, QStringView(characters).left(range.to));
    const QRect marked(left, y, right - left, word.height);
    painter.save();
    painter.fillRect(marked, Colours::toQColor(text.theme().selectBackColour));
    // The whole word is drawn again in the selection colour but clipped to the marked part, so its
    // glyphs sit exactly over the unselected drawing.
    painter.setClipRect(marked);
    painter.setFont(*look.font);
    painter.setPen(Colours::toQColor(text.theme().selectTextColour));
    painter.drawText(QPoint(word.x, y + look.ascent), characters);
    painter.restore();
}

qsizetype ChatTextView::visibleWordAt(QPoint point, int inset, int trailingInset) const
{
    const qsizetype first = viewport.firstVisibleWord();
    // No visible words, or a point outside the text area, such as over the scroll bar, hits
    // nothing.
    if (first < 0 || !viewport.textArea().contains(point))
        return -1;
    const Transcript &text = viewport.transcript();
    const qsizetype index = text.wordAt(point.x(), viewport.transcriptY(point.y()));
    // wordAt can return a word outside the rows shown; those don't count.
    if (index < first || index > viewport.lastVisibleWord())
        return -1;
    const Transcript::PlacedWord word = text.word(index);
    // Both bounds are strict, e.g. a word at x 100 and 40 wide, with insets 3 and 5, counts only
    // for x from 104 to 134.
    if (point.x() <= word.x + inset || point.x() >= word.x + word.width - trailingInset)
        return -1;
    return index;
}

// A word counts as under the pointer for a link only a few pixels inside its cell, so the blank
// between two words belongs to neither.
void ChatTextView::findLink(QPoint point)
{
    std::optional<TranscriptLink> link;
    const qsizetype hit = visibleWordAt(point, 3, 5);
    if (hit >= 0)
        link = Links::linkAt(viewport.transcript(), hit, viewport.firstVisibleWord(), viewport.lastVisibleWord());
    // Repainting happens only when the link under the pointer changes; the cursor is set on every
    // move.
    const bool changed = link.has_value() != hovered.has_value()
                         || (link && (link->firstWord != hovered->firstWord || link->lastWord != hovered->lastWord));
    hovered = link;
    if (hovered)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    if (changed)
        QWidget::update(viewport.textArea());
}

void ChatTextView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (!selecting) {
        catchUp();
        findLink(point);
        return;
    }
    // Over a blank or outside the text, the selection keeps its last end.
    const qsizetype word = visibleWordAt(point, 0, 0);
    if (word < 0)
        return;
    selected.extend(word, point.x());
    QWidget::update(viewport.textArea());
}

void ChatTextView::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // The bottom-right corner, over the end of the scroll bar (or where it would be): the right
    // button empties the transcript.
    if (event->button() == Qt::RightButton && point.x() > width() - 28 && point.y() > height() - 16) {
        viewport.transcript().clear();
        return;
    }
    // Catching up first makes the hit test match what is on screen.
    catchUp();
    findLink(point);
    if (hovered) {
        // With links inactive or no handler, a press on a link is swallowed: it neither acts nor
        // starts a selection.
        if (!linksActive || !pressedLink)
            return;
        // The handler may change the transcript (a line about the request): copy what it needs.
        const LinkTarget target = hovered->target;
        // True means the handler took the press; false lets it fall through to start a selection.
        if (pressedLink(target, event->button() == Qt::LeftButton))
            return;
    }
    selected.clear();
    selecting = false;
    const qsizetype word = visibleWordAt(point, 0, 0);
    if (word < 0)
        return;
    selected.start(word, point.x());
    selecting = true;
    QWidget::update(viewport.textArea());
}

// The second press of a double click on a link does not act again (one browser tab, one join);
// on text it starts a selection as any press does.
void ChatTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    catchUp();
    findLink(event->position().toPoint());
    if (!hovered)
        mousePressEvent(event);
}

void ChatTextView::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    // A release with no drag running copies nothing.
    if (!selecting)
        return;
    copySelection();
}

void ChatTextView::copySelection()
{
    // Taken before clearing, since clearing empties the selection.
    const QString text = selected.selectedText();
    selecting = false;
    selected.clear();
    QWidget::update(viewport.textArea());
    // Nothing selected leaves the clipboard as it was.
    if (text.isEmpty())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    // Systems with a primary selection get the text there too.
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
    Q_EMIT textCopied(text);
}

void ChatTextView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (hovered) {
        hovered.reset();
        unsetCursor();
        QWidget::update(viewport.textArea());
    }
}

void ChatTextView::forgetPointerWords()
{
    hovered.reset();
    selected.clear();
    selecting = false;
    unsetCursor();
}

void ChatTextView::paintMatches(QPainter &painter, const Transcript::PlacedWord &word, qsizetype line,
                                const char *lineStart, int y, const Transcript::Look &look)
{
    // The matches are sorted by line, which the binary search needs; the loop below then walks
    // only this line's matches.
    const auto byLine = [](const TextMatch &match, qsizetype value) { return match.line < value; };
    auto match = std::lower_bound(found.cbegin(), found.cend(), line, byLine);
    // Byte offsets of the word within its line, to compare with the matches' offsets.
    const qsizetype wordStart = word.utf8 - lineStart;
    const qsizetype wordEnd = wordStart + word.utf8Length;
    const QFontMetrics metrics(*look.font);
    const auto advance = [&](qsizetype bytes) {
        return metrics.horizontalAdvance(QString::fromUtf8(word.utf8, bytes));
    };
    for (; match != found.cend() && match->line == line; ++match) {
        // Each match is cut to the word's bytes, e.g. a word at bytes 10 to 15 and a match at 12
        // of length 8 marks bytes 12 to 15, i.e. from 2 to 5 bytes into the word.
        const qsizetype from = qMax(wordStart, match->start);
        const qsizetype to = qMin(wordEnd, match->start + match->length);
        if (from >= to)
            continue;
        const int left = word.x + advance(from - wordStart);
        const QRect marked(left, y, word.x + advance(to - wordStart) - left, word.height);
        // The current match is recognised by its address in found.
        const bool isCurrent = current >= 0 && &*match == &found.at(current);
        painter.save();
        painter.fillRect(marked, isCurrent ? QColor(255, 150, 50) : QColor(255, 255, 0));
        painter.setClipRect(marked);
        painter.setFont(*look.font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(word.x, y + look.ascent), word.text());
        painter.restore();
    }
}

std::optional<ChatTextView::Scroll> ChatTextView::scrollForKey(const QKeyEvent *event)
{
    // The keypad flag is dropped so keypad Page and Home keys act as the main ones do.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_PageUp:
        if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)
            return Scroll::PageUp;
        break;
    case Qt::Key_PageDown:
        if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)
            return Scroll::PageDown;
        break;
    case Qt::Key_Home:
        if (modifiers == Qt::ControlModifier)
            return Scroll::Top;
        break;
    case Qt::Key_End:
        if (modifiers == Qt::ControlModifier)
            return Scroll::Bottom;
        break;
    default:
        break;
    }
    return std::nullopt;
}

void ChatTextView::scroll(Scroll step)
{
    catchUp();
    // With no bar every row fits, so there is nowhere to scroll.
    if (!viewport.scrollBarShown())
        return;
    // A page keeps one row of the old page in sight, but moves at least one row, e.g. 20 visible
    // rows scroll by 19.
    const qsizetype page = qMax(1, viewport.visibleRows() - 1);
    qsizetype row = viewport.topRow();
    switch (step) {
    case Scroll::PageUp: row -= page; break;
    case Scroll::PageDown: row += page; break;
    case Scroll::Top: row = 0; break;
    case Scroll::Bottom: row = viewport.scrollMaximum(); break;
    }
    apply(viewport.scrollToRow(row));
    // Drawn at once, as a scroll by the user is.
    flushFrame();
}

void ChatTextView::keyPressEvent(QKeyEvent *event)
{
    if (const std::optional<Scroll> step = scrollForKey(event)) {
        scroll(*step);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChatTextView::find(const QString &text)
{
    catchUp();
    findText = text;
    // Every search starts from scratch over the whole transcript.
    found = TranscriptSearch::findAll(viewport.transcript(), text);
    current = -1;
    if (!found.isEmpty()) {
        // Start at the last match at or above the bottom of what is shown: the one nearest the
        // text the user reads.
        const qsizetype lastShownWord = viewport.lastVisibleWord();
        const qsizetype lastShownLine = lastShownWord < 0 ? viewport.transcript().lineCount() - 1
                                                          : viewport.transcript().lineOfWordIndex(lastShownWord);
        const auto after = std::upper_bound(found.cbegin(), found.cend(), lastShownLine,
                                            [](qsizetype line, const TextMatch &match) { return line < match.line; });
        current = after == found.cbegin() ? int(found.size() - 1) : int(after - found.cbegin() - 1);
        showMatch();
    }
    // Repaints even with no match, so the marks of an earlier search go away.
    QWidget::update();
}

void ChatTextView::findNext()
{
    if (found.isEmpty())
        return;
    // Wraps around, e.g. with three matches, 2 goes to 0, and -1 after a search with none current
    // goes to 0.
    current = (current + 1) % int(found.size());
    showMatch();
}

void ChatTextView::findPrevious()
{
    if (found.isEmpty())
        return;
    // Adding the size first keeps the remainder from going negative, so 0 goes back to the last
    // match.
    current = (current - 1 + int(found.size())) % int(found.size());
    showMatch();
}

// Scrolls the current match into sight (about the middle of the view) unless it already shows.
void ChatTextView::showMatch()
{
    catchUp();
    if (current < 0 || current >= found.size())
        return;
    const Transcript &text = viewport.transcript();
    const qsizetype row = text.firstRowOfLine(found.at(current).line);
    // The last visible row may be cut off, so a match there also counts as out of sight; row 100
    // with 20 visible rows scrolls to top row 90.
    if (viewport.scrollBarShown() && (row < viewport.topRow() || row > viewport.lastVisibleRow() - 1)) {
        apply(viewport.scrollToRow(row - viewport.visibleRows() / 2));
        flushFrame();
    }
    QWidget::update();
    if (findPanel)
        findPanel->showPosition(current, int(found.size()));
}

void ChatTextView::openFindBar()
{
    // The bar is made on first use and reused afterwards, so its connections are made only once.
    if (!findPanel) {
        findPanel = new FindBar(this);
        connect(findPanel, &FindBar::textChanged, this, &ChatTextView::find);
        connect(findPanel, &FindBar::nextRequested, this, &ChatTextView::findNext);
        connect(findPanel, &FindBar::previousRequested, this, &ChatTextView::findPrevious);
        connect(findPanel, &FindBar::closed, this, [this] {
            // Closing forgets the search so paints stop marking matches, and signals that focus
            // may go back to the chat.
            findText.clear();
            found.clear();
            current = -1;
            QWidget::update();
            Q_EMIT findClosed();
        });
    }
    placeFindBar();
    findPanel->open();
}

void ChatTextView::placeFindBar()
{
    if (!findPanel)
        return;
    // The bar takes its preferred width, capped by the usable width and never negative, and sits
    // at the top right, left of the scroll bar.
    const int width = qMin(findPanel->sizeHint().width(), qMax(0, viewport.usableWidth()));
    findPanel->setGeometry(viewport.usableWidth() - width, 0, width, findPanel->sizeHint().height());
}

} // namespace halyx
