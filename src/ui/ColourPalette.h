#pragma once

#include <QImage>
#include <QWidget>

namespace halyx {

// A colour chart: hues across, from light at the top to dark at the bottom, with a row of greys
// at the foot. A left press picks the colour under the pointer, and so does moving with the left
// button held.
class ColourPalette : public QWidget
{
    Q_OBJECT
public:
    explicit ColourPalette(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(256, 96); }
    // The colour drawn at a point of the widget.
    QColor colourAt(const QPoint &point) const;

Q_SIGNALS:
    void colourPicked(QColor colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void pick(const QPoint &point);

    QImage chart;
};

} // namespace halyx
