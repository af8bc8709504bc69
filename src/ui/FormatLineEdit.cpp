#include "ui/FormatLineEdit.h"

#include "chat/FormatCodes.h"

#include <QKeyEvent>

namespace halyx {

namespace {

QChar formatCharacterFor(const QKeyEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || event->key() < Qt::Key_A || event->key() > Qt::Key_Z)
        return QChar();
    return FormatCodes::forControlLetter(QChar(u'A' + (event->key() - Qt::Key_A)));
}

} // namespace

bool FormatLineEdit::event(QEvent *event)
{
    // Ctrl+U and Ctrl+K are editing shortcuts of the line edit; the typing map wins over them.
    if (event->type() == QEvent::ShortcutOverride && !formatCharacterFor(static_cast<QKeyEvent *>(event)).isNull()) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void FormatLineEdit::keyPressEvent(QKeyEvent *event)
{
    const QChar format = formatCharacterFor(event);
    if (!format.isNull()) {
        insert(QString(format));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace halyx
