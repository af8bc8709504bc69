#pragma once

#include "chat/Poster.h"

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace halyx {

class PickerState;
class WindowList;

// The bar of window buttons on the left: one 22-pixel row per group header and chat window.
// A left press shows the entry, a right press tiles or untiles it, Ctrl with a left press leaves
// a chat. Chats with unseen text have bold labels. It draws the picker model; it keeps no state.
class WindowPicker : public QWidget
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 22;

    explicit WindowPicker(WindowList &windows, QWidget *parent = nullptr);

    WindowList &windowList() const { return windows; }
    void setPoster(const Poster &poster);
    const Poster &poster() const { return currentPoster; }
    // The width that fits every label (chats measured bold while they have unseen text).
    int fittingWidth() const;
    QSize sizeHint() const override;

    QColor rowTextColour() const;
    QColor tiledFillColour() const;
    QColor shownFillColour() const;
    QColor shownTextColour() const;
    QColor tiledHeaderTextColour() const;

Q_SIGNALS:
    // The tiled entry under the pointer, to be outlined in the main area; -1 for none.
    void framedRowChanged(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawRow(QPainter &painter, int row, int y);
    void setFramedRow(int row);
    // Rows marked or added by incoming traffic are drawn at most about thirty times a second.
    void scheduleRepaint();

    WindowList &windows;
    PickerState &model;
    Poster currentPoster;
    QImage posterLayer;
    int framedRow = -1;
    QTimer repaintTimer;
};

} // namespace halyx
