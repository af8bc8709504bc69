/*
 * Passes the line field's keys through the typing map: format shortcuts insert their characters,
 * and Enter goes nowhere.
 */
#include "ui/FormatLineEdit.h"

#include "ui/TypingMap.h"

#include <QKeyEvent>

namespace halyx {


bool FormatLineEdit::event(QEvent *event)
{
    // An event the typing map claims is reported as handled and never reaches QLineEdit.
    if (TypingMap::claimShortcut(event))
        return true;
    return QLineEdit::event(event);
}

void FormatLineEdit::keyPressEvent(QKeyEvent *event)
{
    const QChar format = TypingMap::formatCharacterFor(event);
    if (!format.isNull()) {
        insert(QString(format));
        event->accept();
        return;
    }
    // Enter is accepted without calling the base handler, so QLineEdit never emits returnPressed
    // for it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace halyx
