/*
 * Converts between the user's own format characters and the IRC codes. forControlLetter maps a
 * typed Ctrl+letter to a stored format character, toWire turns those characters into IRC codes
 * before sending, and strip removes IRC codes for plain-text display.
 */
#include "chat/FormatCodes.h"

#include "chat/TextFormat.h"

namespace halyx::FormatCodes {

QChar forControlLetter(QChar letter)
{
    // Upper-casing first makes Ctrl+k and Ctrl+K both give Colour.
    switch (letter.toUpper().unicode()) {
    case u'B': return QChar(Bold);
    case u'U': return QChar(Underline);
    case u'R': return QChar(Reverse);
    case u'K': return QChar(Colour);
    case u'O': return QChar(Plain);
    default: return QChar();
    }
}

QString toWire(const QString &text)
{
    QString out = text;
    // Each character maps to exactly one code unit, so the length never changes.
    for (QChar &c : out) {
        switch (c.unicode()) {
        case Bold: c = QChar(IrcCodes::Bold); break;
        case Underline: c = QChar(IrcCodes::Underline); break;
        case Reverse: c = QChar(IrcCodes::Reverse); break;
        case Colour: c = QChar(IrcCodes::Colour); break;
        case Plain: c = QChar(IrcCodes::Plain); break;
        default: break;
        }
    }
    return out;
}

QString strip(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The colour code also swallows up to five following digits or commas: "\x03" then
        // "4,12hi" skips "4,12" (four characters) and keeps "hi".
        if (c == QChar(IrcCodes::Colour)) {
            int skipped = 0;
            while (skipped < 5 && i + 1 < text.size()
                   && (text.at(i + 1).isDigit() || text.at(i + 1) == QLatin1Char(','))) {
                ++i;
                ++skipped;
            }
            continue;
        }
        // The remaining IRC codes are dropped and everything else is copied unchanged.
        if (!IrcCodes::isCode(c))
            out.append(c);
    }
    return out;
}

} // namespace halyx::FormatCodes
