#include "ui/FormatMarks.h"

#include "chat/FormatCodes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextLayout>

namespace halyx {

namespace {

// One marked letter over the cell a format character takes.
void drawMark(QPainter &painter, const QRect &cell, QChar letter, const QFont &font, const QPalette &colours)
{
    if (cell.width() <= 0 || cell.height() <= 0)
        return;
    painter.fillRect(cell, colours.color(QPalette::Base));
    const QRect mark = cell.adjusted(0, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.color(QPalette::Highlight));
    painter.drawRoundedRect(mark, 2, 2);
    QFont small = font;
    small.setBold(true);
    small.setPointSizeF(qMax(5.0, font.pointSizeF() * 0.7));
    painter.setFont(small);
    painter.setPen(colours.color(QPalette::HighlightedText));
    painter.drawText(mark, Qt::AlignCenter, QString(letter));
}

// Fonts draw the format characters as a box or as nothing at all: in a text field each gets
// room for its mark by letter spacing, whatever its own width.
class MarkRoom : public QSyntaxHighlighter
{
public:
    MarkRoom(QPlainTextEdit *field)
        : QSyntaxHighlighter(field->document())
        , editor(field)
    {
    }

protected:
    void highlightBlock(const QString &text) override
    {
        const QFontMetricsF metrics(editor->font());
        const QFontMetricsF boxes(QApplication::font());
        const qreal room = metrics.horizontalAdvance(QLatin1Char('W'));
        for (int i = 0; i < text.size(); ++i) {
            if (FormatMarks::letterFor(text.at(i)).isNull())
                continue;
            QTextCharFormat spaced;
            // Some fonts give these characters no width at all; the desktop's font gives a box.
            spaced.setFontFamilies({QApplication::font().family()});
            spaced.setFontStyleStrategy(QFont::PreferDefault);
            spaced.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            spaced.setFontLetterSpacing(qMax<qreal>(0, room - boxes.horizontalAdvance(text.at(i))));
            setFormat(i, 1, spaced);
        }
    }

private:
    QPlainTextEdit *editor;
};

} // namespace

QChar FormatMarks::letterFor(QChar character)
{
    switch (character.unicode()) {
    case FormatCodes::Bold: return u'B';
    case FormatCodes::Underline: return u'U';
    case FormatCodes::Reverse: return u'R';
    case FormatCodes::Colour: return u'K';
    case FormatCodes::Plain: return u'O';
    default: return QChar();
    }
}

FormatMarks::FormatMarks(QWidget *painted, QLineEdit *line, QPlainTextEdit *text)
    : QObject(painted)
    , surface(painted)
    , lineField(line)
    , textField(text)
{
    surface->installEventFilter(this);
}

void FormatMarks::install(QLineEdit *field)
{
    new FormatMarks(field, field, nullptr);
}

void FormatMarks::install(QPlainTextEdit *field)
{
    new MarkRoom(field);
    new FormatMarks(field->viewport(), nullptr, field);
}

// The field paints itself first (the filter steps aside for that one event), then the marks go
// on top, all within the same paint event.
bool FormatMarks::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != surface || event->type() != QEvent::Paint || painting)
        return false;
    painting = true;
    QCoreApplication::sendEvent(surface, event);
    paintMarks();
    painting = false;
    return true;
}

void FormatMarks::paintMarks()
{
    QPainter painter(surface);
    if (lineField) {
        const QString shown = lineField->displayText();
        if (std::none_of(shown.begin(), shown.end(), [](QChar c) { return !letterFor(c).isNull(); }))
            return;
        // Where the field draws its text: the cursor's place tells how far it is scrolled.
        QTextLayout layout(shown, lineField->font());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const QRect cursor = lineField->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const qreal offset = cursor.left() - line.cursorToX(lineField->cursorPosition());
        painter.setClipRect(lineField->contentsRect());
        for (int i = 0; i < shown.size(); ++i) {
            const QChar letter = letterFor(shown.at(i));
            if (letter.isNull())
                continue;
            const int left = int(offset + line.cursorToX(i));
            const int right = int(offset + line.cursorToX(i + 1));
            drawMark(painter, QRect(left, cursor.top(), right - left, cursor.height()), letter, lineField->font(),
                     lineField->palette());
        }
        return;
    }
    const QString text = textField->toPlainText();
    QTextCursor cursor(textField->document());
    for (int i = 0; i < text.size(); ++i) {
        const QChar letter = letterFor(text.at(i));
        if (letter.isNull())
            continue;
        cursor.setPosition(i);
        const QRect before = textField->cursorRect(cursor);
        cursor.setPosition(i + 1);
        const QRect after = textField->cursorRect(cursor);
        if (after.top() != before.top() || !before.intersects(surface->rect()))
            continue;
        drawMark(painter, QRect(before.left(), before.top(), after.left() - before.left(), before.height()), letter,
                 textField->font(), textField->palette());
    }
}

} // namespace halyx
