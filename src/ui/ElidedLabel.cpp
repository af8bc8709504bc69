/*
 * Keeps the full text in the label but paints only an elided copy that fits the current width.
 * Both size hints report zero width, so layouts may shrink it freely. The tooltip and accessible
 * name carry the full text.
 */
#include "ui/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace halyx {

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setText(text);
}

void ElidedLabel::setText(const QString &text)
{
    QLabel::setText(text);
    setToolTip(text);
    setAccessibleName(text);
}

QString ElidedLabel::shownText() const
{
    // qMax guards against a negative width before the label has been laid out.
    return fontMetrics().elidedText(text(), Qt::ElideRight, qMax(0, contentsRect().width()));
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(0, QLabel::minimumSizeHint().height());
}

QSize ElidedLabel::sizeHint() const
{
    return QSize(0, QLabel::sizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // TextSingleLine keeps newlines in the text from wrapping the drawn copy.
    style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          shownText(), foregroundRole());
}

} // namespace halyx
