#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace halyx {

class StatusLog;

// A picture behind the window picker. Its bottom row of pixels is not shown: it carries the
// picker's colours and whether the picture is tiled or stretched.
class Poster
{
public:
    static QString folderName() { return QStringLiteral("posters/"); }

    // Loads posters/<name>; false (and no poster in use) when it is missing or unreadable.
    bool load(const QString &programFolder, const QString &name);
    // Loads posters/<name>, telling the status list when it can't be used. The "no poster"
    // name stands for a deliberate absence and is never reported.
    bool loadOrReport(const QString &programFolder, const QString &name, StatusLog &status);
    void clear() { picture = QImage(); }

    bool inUse() const { return !picture.isNull(); }
    QString name() const { return posterName; }

    QColor rowText() const { return pixel(6); }
    QColor tiledFill() const { return pixel(1); }
    QColor shownFill() const { return pixel(2); }
    QColor shownText() const { return pixel(3); }
    QColor tiledHeaderText() const { return pixel(4); }
    // A white pixel at x 5 of the bottom row asks for tiling; any other colour for stretching.
    bool tiled() const { return pixel(5) == QColor(Qt::white); }

    // The layer drawn behind the rows: the picture without its bottom row, stretched or repeated
    // to size, with the bottom-left pixel's colour made transparent.
    QImage layer(const QSize &size) const;

private:
    QColor pixel(int x) const;
    QImage picture;
    QString posterName;
};

} // namespace halyx
