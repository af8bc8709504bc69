/*
 * Draws a colour chart into the cached image chart, rebuilt at the widget's size on every resize
 * and copied to the screen on each paint. A left press, or a move with the left button held, reads
 * the pixel under the pointer and emits colourPicked with it.
 */
#include "ui/ColourPalette.h"

#include <QMouseEvent>
#include <QPainter>

namespace halyx {

namespace {

QImage drawChart(QSize size)
{
    // expandedTo keeps the image at least 1x1, even for a zero size.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    // The bottom eighth holds the greys from white to black.
    const int greyTop = height - qMax(1, height / 8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            QColor colour;
            if (y >= greyTop) {
                const int level = 255 - 255 * x / qMax(1, width - 1);
                colour = QColor(level, level, level);
            } else {
                const int hue = 359 * x / qMax(1, width - 1);
                // Upper half: from near white to the full colour; lower half: on to near black.
                const double depth = double(y) / qMax(1, greyTop - 1);
                // depth runs from 0 to 1 down the colour rows. Saturation rises from 40 to 255
                // over the upper half, then value falls from 255 to 40.
                if (depth < 0.5)
                    colour = QColor::fromHsv(hue, int(40 + 215 * depth * 2), 255);
                else
                    colour = QColor::fromHsv(hue, 255, int(255 - 215 * (depth - 0.5) * 2));
            }
            image.setPixel(x, y, colour.rgb());
        }
    }
    return image;
}

} // namespace

ColourPalette::ColourPalette(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(128, 48);
    setCursor(Qt::CrossCursor);
    setAccessibleName(QStringLiteral("Color Pallette"));
}

QColor ColourPalette::colourAt(const QPoint &point) const
{
    // Outside the chart the colour is invalid, and pick ignores it, so dragging past the edge
    // emits nothing.
    if (!chart.rect().contains(point))
        return QColor();
    return chart.pixelColor(point);
}

void ColourPalette::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, chart);
}

void ColourPalette::resizeEvent(QResizeEvent *)
{
    chart = drawChart(size());
}

void ColourPalette::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pick(event->position().toPoint());
}

void ColourPalette::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        pick(event->position().toPoint());
}

void ColourPalette::pick(const QPoint &point)
{
    const QColor colour = colourAt(point);
    if (colour.isValid())
        Q_EMIT colourPicked(colour);
}

} // namespace halyx
