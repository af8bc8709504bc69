/*
 * Turns Ctrl plus a letter key into a format character, and accepts the shortcut-override event
 * for those keys so the field receives them as key presses.
 */
#include "ui/TypingMap.h"

#include "chat/FormatCodes.h"

#include <QKeyEvent>

namespace halyx::TypingMap {

QChar formatCharacterFor(const QKeyEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || event->key() < Qt::Key_A || event->key() > Qt::Key_Z)
        return QChar();
    // The letter is the key's offset from Key_A, so Ctrl+K gives 'K'.
    return FormatCodes::forControlLetter(QChar(u'A' + (event->key() - Qt::Key_A)));
}

bool claimShortcut(QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || formatCharacterFor(static_cast<QKeyEvent *>(event)).isNull())
        return false;
    event->accept();
    return true;
}

} // namespace halyx::TypingMap
