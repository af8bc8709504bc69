/*
 * Draws the window bar row by row from the WindowList, taking each row's look (shown, tiled,
 * hovered) and the scroll position from the shared PickerState, and passes mouse presses and
 * hovers back to that model. Changes announced by the model repaint at once, while entry changes
 * and added windows from traffic go through a single-shot 33 ms timer so bursts cost one repaint.
 * A Poster, when in use, supplies the colours and a background image sized to the widget;
 * otherwise palette colours apply. Hovering a tiled row emits framedRowChanged so the main area
 * can outline it.
 */
#include "ui/WindowPicker.h"

#include "chat/ChatWindow.h"
#include "chat/PickerState.h"
#include "chat/WindowList.h"
#include "ui/Icons.h"

#include <QMouseEvent>
#include <QPainter>

namespace halyx {

namespace {

// Headers pick an icon by group and chat rows by window kind; a chat kind outside the switch gets
// an empty icon, which paints nothing.
QIcon iconFor(const WindowEntry &entry)
{
    if (entry.isHeader()) {
        switch (entry.group) {
        case Group::Settings: return Icons::named(QStringLiteral("preferences-system"));
        case Group::PublicChat: return Icons::named(QStringLiteral("system-users"));
        case Group::PrivateChat: return Icons::named(QStringLiteral("user-available"));
        case Group::DccChat: return Icons::named(QStringLiteral("network-wired"));
        case Group::Files: return Icons::named(QStringLiteral("folder"));
        }
    }
    switch (entry.window->kind()) {
    case ChatKind::Channel: return Icons::named(QStringLiteral("system-users"));
    case ChatKind::PrivateChat: return Icons::named(QStringLiteral("user-available"));
    case ChatKind::DccChat: return Icons::named(QStringLiteral("network-transmit-receive"));
    }
    return {};
}

} // namespace

WindowPicker::WindowPicker(WindowList &windowList, QWidget *parent)
    : QWidget(parent)
    , windows(windowList)
    , model(windowList.picker())
{
    // Without tracking, move events arrive only while a button is held, so hover frames would
    // never appear.
    setMouseTracking(true);
    // paintEvent fills the whole rectangle first, so Qt can skip erasing the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&model, &PickerState::changed, this, qOverload<>(&QWidget::update));
    repaintTimer.setSingleShot(true);
    repaintTimer.setInterval(33);
    connect(&repaintTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(&windows, &WindowList::entryChanged, this, &WindowPicker::scheduleRepaint);
    connect(&windows, &WindowList::windowAdded, this, &WindowPicker::scheduleRepaint);
    // A removal repaints at once instead of waiting on the timer, and drops the framed row rather
    // than keep a number that may now point at another entry.
    connect(&windows, &WindowList::windowRemoved, this, [this] {
        setFramedRow(-1);
        update();
    });
}

void WindowPicker::scheduleRepaint()
{
    // Not restarting a running timer keeps repaints coming every 33 ms during steady traffic
    // instead of putting them off until it stops.
    if (!repaintTimer.isActive())
        repaintTimer.start();
}

QSize WindowPicker::sizeHint() const
{
    // Tall enough for every row: ten entries ask for 220 pixels.
    return QSize(110, rowHeight * windows.count());
}

QColor WindowPicker::rowTextColour() const
{
    return currentPoster.inUse() ? currentPoster.rowText() : palette().color(QPalette::ButtonText);
}

QColor WindowPicker::tiledFillColour() const
{
    return currentPoster.inUse() ? currentPoster.tiledFill() : palette().color(QPalette::Mid);
}

QColor WindowPicker::shownFillColour() const
{
    return currentPoster.inUse() ? currentPoster.shownFill() : palette().color(QPalette::Highlight);
}

QColor WindowPicker::shownTextColour() const
{
    return currentPoster.inUse() ? currentPoster.shownText() : QColor(Qt::white);
}

QColor WindowPicker::tiledHeaderTextColour() const
{
    return currentPoster.inUse() ? currentPoster.tiledHeaderText() : QColor(Qt::white);
}

void WindowPicker::setPoster(const Poster &poster)
{
    currentPoster = poster;
    // The layer is rebuilt for the current size; resizeEvent does the same when the widget changes
    // size.
    posterLayer = currentPoster.layer(size());
    update();
}

void WindowPicker::resizeEvent(QResizeEvent *)
{
    posterLayer = currentPoster.layer(size());
    // Only whole rows count: a height of 100 gives 4 visible rows, and the last 12 pixels stay
    // empty.
    model.setVisibleRows(height() / rowHeight);
}

int WindowPicker::fittingWidth() const
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics plain(font());
    const QFontMetrics strong(bold);
    int widest = 0;
    for (int row = 0; row < windows.count(); ++row) {
        const WindowEntry &entry = windows.at(row);
        const QString label = windows.caption(row);
        // The added constants cover the icon and margins, with chats more deeply indented; a
        // 60-pixel label needs 94 pixels as a header and 101 as a chat.
        const int width = entry.isHeader() ? plain.horizontalAdvance(label) + 34
                                           : (entry.window->hasActivity() ? strong : plain).horizontalAdvance(label) + 41;
        widest = std::max(widest, width);
    }
    return widest;
}

void WindowPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Painted over everything first, since the opaque-paint attribute leaves no erased background.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!posterLayer.isNull())
        painter.drawImage(0, 0, posterLayer);
    const int first = model.firstRow();
    for (int row = first; row < windows.count(); ++row) {
        const int y = (row - first) * rowHeight;
        // Partly visible rows are never drawn: at height 100 rows start at 0, 22, 44 and 66, and
        // the one at 88 would end at 110, so the loop stops.
        if (y + rowHeight > height())
            break;
        drawRow(painter, row, y);
    }
}

void WindowPicker::drawRow(QPainter &painter, int row, int y)
{
    const WindowEntry &entry = windows.at(row);
    const bool chat = !entry.isHeader();
    const int state = model.state(row);
    const int right = width() - 3;
    // Chat rows are indented to x 13 below their group header, whose frame starts at 2.
    const int frameLeft = chat ? 13 : 2;
    const QPalette &colours = palette();

    QColor text = rowTextColour();
    // Shown and tiled rows get a filled sunken frame, a hovered row a raised one, and any other
    // state only its icon and label.
    if (state == PickerState::Shown || PickerState::isTile(state)) {
        const QRect fill(QPoint(chat ? 13 : 3, y + 1), QPoint(right, y + 21));
        painter.fillRect(fill, state == PickerState::Shown ? shownFillColour() : tiledFillColour());
        if (state == PickerState::Shown)
            text = shownTextColour();
        else if (!chat)
            text = tiledHeaderTextColour();
        // Sunken frame.
        painter.setPen(colours.color(QPalette::Shadow));
        // Dark top and left edges with light bottom and right edges make the frame look pressed
        // in; the hovered branch reverses the colours.
        painter.drawLine(frameLeft, y + 21, frameLeft, y);
        painter.drawLine(frameLeft, y, right, y);
        painter.setPen(colours.color(QPalette::Light));
        painter.drawLine(right, y, right, y + 21);
        painter.drawLine(right, y + 21, frameLeft, y + 21);
    } else if (state == PickerState::Hovered) {
        // Raised frame.
        painter.setPen(colours.color(QPalette::Light));
        painter.drawLine(frameLeft, y + 20, frameLeft, y);
        painter.drawLine(frameLeft, y, right, y);
        painter.setPen(colours.color(QPalette::Mid));
        painter.drawLine(right, y, right, y + 21);
        painter.drawLine(right, y + 21, frameLeft, y + 21);
    }

    iconFor(entry).paint(&painter, QRect(chat ? 13 : 5, y + 3, 16, 16));
    QFont labelFont = font();
    // Same bold rule as fittingWidth, so the measured width matches what is drawn.
    labelFont.setBold(chat && entry.window->hasActivity());
    painter.setFont(labelFont);
    painter.setPen(text);
    const QRect labelRect(QPoint(chat ? 29 : 25, y + 3), QPoint(right, y + 20));
    painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, windows.caption(row));
}

void WindowPicker::setFramedRow(int row)
{
    // Emitting only on a real change keeps listeners from redrawing the outline on every mouse
    // move.
    if (row == framedRow)
        return;
    framedRow = row;
    Q_EMIT framedRowChanged(row);
}

void WindowPicker::mouseMoveEvent(QMouseEvent *event)
{
    const int x = int(event->position().x());
    // The rightmost 8 pixels are ignored and leave the hover state as it was.
    if (x >= width() - 8)
        return;
    const int row = model.rowAt(int(event->position().y()));
    if (row < 0) {
        model.leave();
        setFramedRow(-1);
        return;
    }
    const bool chat = !windows.at(row).isHeader();
    // Pointer in the indent left of a row's frame: the hover ends, but the framed row is not reset
    // here.
    if ((chat && x <= 14) || (!chat && x < 2)) {
        model.leave();
        return;
    }
    model.hover(row);
    setFramedRow(PickerState::isTile(model.state(row)) ? row : -1);
}

void WindowPicker::leaveEvent(QEvent *)
{
    model.leave();
    setFramedRow(-1);
}

void WindowPicker::mousePressEvent(QMouseEvent *event)
{
    const int row = model.rowAt(int(event->position().y()));
    if (row < 0)
        return;
    if (event->button() == Qt::LeftButton) {
        // Only Ctrl alone counts; Ctrl with Shift is treated as a plain left press.
        model.leftPress(row, event->modifiers() == Qt::ControlModifier);
    } else if (event->button() == Qt::RightButton) {
        // The outline is cleared before the press, as a right press tiles or untiles the row.
        if (PickerState::isTile(model.state(row)))
            setFramedRow(-1);
        model.rightPress(row);
    }
}

} // namespace halyx
