#pragma once

#include <QChar>

class QEvent;
class QKeyEvent;

namespace halyx::TypingMap {

// The format character that Ctrl+B, Ctrl+U, Ctrl+R, Ctrl+K or Ctrl+O stores, else a null QChar.
QChar formatCharacterFor(const QKeyEvent *event);

// Ctrl+U and Ctrl+K are editing shortcuts of text fields; a field with the typing map claims them
// first. True when the event was such a shortcut and has been accepted.
bool claimShortcut(QEvent *event);

} // namespace halyx::TypingMap
