/*
 * Passes the multi-line field's keys through the typing map, so format shortcuts insert their
 * characters at the cursor.
 */
#include "ui/FormatTextEdit.h"

#include "ui/TypingMap.h"

#include <QKeyEvent>

namespace halyx {

bool FormatTextEdit::event(QEvent *event)
{
    // A claimed event counts as handled, and QPlainTextEdit never sees it.
    if (TypingMap::claimShortcut(event))
        return true;
    return QPlainTextEdit::event(event);
}

void FormatTextEdit::keyPressEvent(QKeyEvent *event)
{
    const QChar format = TypingMap::formatCharacterFor(event);
    if (!format.isNull()) {
        insertPlainText(QString(format));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace halyx
