#include "chat/FormatCodes.h"

namespace halyx::FormatCodes {

QChar forControlLetter(QChar letter)
{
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
    for (QChar &c : out) {
        switch (c.unicode()) {
        case Bold: c = QChar(0x02); break;
        case Underline: c = QChar(0x1F); break;
        case Reverse: c = QChar(0x16); break;
        case Colour: c = QChar(0x03); break;
        case Plain: c = QChar(0x0F); break;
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
        const char16_t c = text.at(i).unicode();
        if (c == 0x02 || c == 0x1F || c == 0x16 || c == 0x0F)
            continue;
        if (c == 0x03) {
            int skipped = 0;
            while (skipped < 5 && i + 1 < text.size()
                   && (text.at(i + 1).isDigit() || text.at(i + 1) == QLatin1Char(','))) {
                ++i;
                ++skipped;
            }
            continue;
        }
        out.append(QChar(c));
    }
    return out;
}

} // namespace halyx::FormatCodes
