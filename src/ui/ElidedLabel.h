#pragma once

#include <QLabel>

namespace halyx {

// A one-line label that never widens its window: a text too long for it is cut with "…", and the
// whole text is its tooltip. text() still gives the whole text.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    void setText(const QString &text);
    // The text as drawn at the label's current width.
    QString shownText() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace halyx
