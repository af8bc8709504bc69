/*
 * Loads a poster image from the program's posters folder and builds the layer painted behind the
 * window picker from it. The picker's colours and the tiling choice are read from the image's
 * bottom pixel row.
 */
#include "chat/Poster.h"

#include "base/Settings.h"
#include "base/StatusLog.h"

#include <QPainter>

namespace halyx {

bool Poster::load(const QString &programFolder, const QString &name)
{
    QImage loaded;
    // A name holding '/' is refused. At least two rows are needed, one to show and the bottom row
    // of settings, and at least seven columns, because the accessors read bottom-row pixels 0 to
    // 6.
    if (!name.contains(QLatin1Char('/')) && loaded.load(programFolder + folderName() + name) && loaded.height() >= 2
        && loaded.width() >= 7) {
        picture = loaded.convertToFormat(QImage::Format_ARGB32);
        posterName = name;
        return true;
    }
    picture = QImage();
    return false;
}

bool Poster::loadOrReport(const QString &programFolder, const QString &name, StatusLog &status)
{
    if (load(programFolder, name))
        return true;
    if (name != Settings::noPosterName())
        status.add(QStringLiteral("Can't find tile proper tile ") + name);
    return false;
}

QColor Poster::pixel(int x) const
{
    if (picture.isNull())
        return QColor();
    // Returns bottom-row pixel x, or an invalid QColor when no poster is loaded.
    return picture.pixelColor(x, picture.height() - 1);
}

QImage Poster::layer(const QSize &size) const
{
    if (picture.isNull() || size.isEmpty())
        return QImage();
    const QImage body = picture.copy(0, 0, picture.width(), picture.height() - 1);
    QImage out(size, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with out before the loop
        // below writes scan lines directly.
        QPainter painter(&out);
        if (tiled()) {
            // Copies are drawn from the top-left corner; the last copy in each row and column is
            // cut off at the edge.
            for (int y = 0; y < size.height(); y += body.height())
                for (int x = 0; x < size.width(); x += body.width())
                    painter.drawImage(QPoint(x, y), body);
        } else
            painter.drawImage(QRect(QPoint(0, 0), size), body);
    }
    // The bottom-left pixel's colour shows the picker's own background through the picture.
    const QRgb transparent = picture.pixel(0, picture.height() - 1);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        // Only the RGB bits are compared, so alpha is ignored; matching pixels become fully
        // transparent.
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == (transparent & 0x00FFFFFF))
                line[x] = 0;
    }
    return out;
}

} // namespace halyx
