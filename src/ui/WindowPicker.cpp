#include "ui/WindowPicker.h"

#include "chat/WindowList.h"

#include <QMouseEvent>
#include <QPainter>

namespace halyx {

WindowPicker::WindowPicker(WindowList &windowList, QWidget *parent)
    : QWidget(parent)
    , windows(windowList)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    connect(&windows, &WindowList::shownChanged, this, qOverload<>(&QWidget::update));
}

QSize WindowPicker::sizeHint() const
{
    return QSize(110, rowHeight * windows.count());
}

int WindowPicker::rowAt(int y) const
{
    const int row = y / rowHeight;
    if (y < 0 || row > height() / rowHeight - 1 || row >= windows.count())
        return -1;
    return row;
}

void WindowPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &colours = palette();
    QFont headerFont = font();
    headerFont.setBold(true);
    for (int row = 0; row < windows.count() && (row + 1) * rowHeight <= height(); ++row) {
        const WindowEntry &entry = windows.at(row);
        const QRect band(0, row * rowHeight, width(), rowHeight);
        const bool shown = row == windows.shownRow();
        if (shown)
            painter.fillRect(band, colours.color(QPalette::Highlight));
        painter.setPen(shown ? QColor(Qt::white) : colours.color(QPalette::ButtonText));
        painter.setFont(entry.kind == EntryKind::Header ? headerFont : font());
        const int indent = entry.kind == EntryKind::Header ? 6 : 16;
        painter.drawText(band.adjusted(indent, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, entry.caption);
        if (entry.kind == EntryKind::Header) {
            painter.setPen(colours.color(QPalette::Mid));
            painter.drawLine(band.bottomLeft(), band.bottomRight());
        }
    }
}

void WindowPicker::mousePressEvent(QMouseEvent *event)
{
    const int row = rowAt(int(event->position().y()));
    if (row >= 0 && event->button() == Qt::LeftButton)
        windows.show(row);
}

} // namespace halyx
