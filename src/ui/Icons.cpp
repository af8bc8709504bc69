#include "ui/Icons.h"

#include <QPainter>
#include <QPixmap>

namespace halyx::Icons {

namespace {

QIcon drawn(const QString &name)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x30, 0x30, 0x30), 2.0, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    if (name == QLatin1String("list-add")) {
        painter.drawLine(QPointF(8, 3), QPointF(8, 13));
        painter.drawLine(QPointF(3, 8), QPointF(13, 8));
    } else if (name == QLatin1String("list-remove")) {
        painter.drawLine(QPointF(3, 8), QPointF(13, 8));
    } else if (name == QLatin1String("edit-clear")) {
        painter.drawLine(QPointF(4, 4), QPointF(12, 12));
        painter.drawLine(QPointF(12, 4), QPointF(4, 12));
    } else if (name == QLatin1String("application-exit")) {
        painter.drawRect(QRectF(3, 3, 7, 10));
        painter.drawLine(QPointF(8, 8), QPointF(14, 8));
        painter.drawLine(QPointF(11, 5), QPointF(14, 8));
        painter.drawLine(QPointF(11, 11), QPointF(14, 8));
    } else {
        painter.drawEllipse(QRectF(4, 4, 8, 8));
    }
    return QIcon(pixmap);
}

} // namespace

QIcon named(const QString &themeName)
{
    return QIcon::fromTheme(themeName, drawn(themeName));
}

} // namespace halyx::Icons
