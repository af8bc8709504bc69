#pragma once

#include <QWidget>

namespace halyx {

class WindowList;

// The bar of window buttons on the left: one 22-pixel row per entry of the window list; a left
// press shows that entry in the main area.
class WindowPicker : public QWidget
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 22;

    explicit WindowPicker(WindowList &windows, QWidget *parent = nullptr);

    // Row under the point, -1 for none.
    int rowAt(int y) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    WindowList &windows;
};

} // namespace halyx
