#include "ui/ChatEntry.h"

#include "ui/TypingMap.h"

#include <QKeyEvent>

namespace halyx {


ChatEntry::ChatEntry(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    document()->setDocumentMargin(1);
}

// One line of the entry's own font (at least the classic 20 pixels), so a large theme font keeps
// its descenders.
QSize ChatEntry::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int line = qMax(metrics.height(), metrics.lineSpacing());
    const int height = line + 2 * int(document()->documentMargin()) + 2 * frameWidth() + 2;
    return QSize(QPlainTextEdit::sizeHint().width(), qMax(20, height));
}

bool ChatEntry::event(QEvent *event)
{
    if (TypingMap::claimShortcut(event))
        return true;
    return QPlainTextEdit::event(event);
}

void ChatEntry::replaceText(const QString &text)
{
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

void ChatEntry::keyPressEvent(QKeyEvent *event)
{
    const QChar format = TypingMap::formatCharacterFor(event);
    if (!format.isNull()) {
        insertPlainText(QString(format));
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QString typed = text();
        if (typed.trimmed().isEmpty())
            return;
        clear();
        sent.add(typed);
        Q_EMIT submitted(typed);
        return;
    }
    case Qt::Key_Up: {
        if (const std::optional<QString> previous = sent.up())
            replaceText(*previous);
        return;
    }
    case Qt::Key_Down:
        replaceText(sent.down());
        return;
    default:
        QPlainTextEdit::keyPressEvent(event);
    }
}

} // namespace halyx
