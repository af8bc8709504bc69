/*
 * Splits outgoing message text into pieces whose UTF-8 size fits one protocol line after the
 * command, the target and the relay prefix. Widths are counted per UTF-16 unit, and a surrogate
 * pair is counted once as four bytes, so no cut falls between the two halves of a pair.
 */
#include "commands/MessageSplitter.h"

namespace halyx::MessageSplitter {

namespace {

int utf8Length(QChar c, QChar next)
{
    const char16_t u = c.unicode();
    // A high surrogate that has no low surrogate after it falls through and is counted as 3 bytes.
    if (c.isHighSurrogate() && next.isLowSurrogate())
        return 4;
    if (u < 0x80)
        return 1;
    if (u < 0x800)
        return 2;
    return 3;
}

} // namespace

int budgetFor(const QString &command, const QString &target)
{
    return budgetAfter(command + QLatin1Char(' ') + target + QStringLiteral(" :"));
}

int budgetAfter(const QString &lineHead)
{
    // 510 is the 512-byte line limit less CR LF. Example: "PRIVMSG #qt :" is 13 bytes, which
    // leaves 510 - 13 - 100 = 397 bytes for the text.
    return 510 - int(lineHead.toUtf8().size()) - relayPrefixReserve;
}

QStringList split(const QString &text, int budgetBytes)
{
    // A floor of 16 bytes keeps every piece moving forward even when the line head leaves little
    // or no room.
    const int budget = std::max(budgetBytes, 16);
    QStringList pieces;
    qsizetype start = 0;
    while (start < text.size()) {
        int bytes = 0;
        qsizetype end = start;
        qsizetype lastBlank = -1;
        while (end < text.size()) {
            const QChar next = end + 1 < text.size() ? text.at(end + 1) : QChar();
            const int width = utf8Length(text.at(end), next);
            if (bytes + width > budget)
                break;
            if (text.at(end) == QLatin1Char(' '))
                lastBlank = end;
            bytes += width;
            // A surrogate pair moves end forward by two UTF-16 units.
            end += width == 4 ? 2 : 1;
        }
        if (end >= text.size()) {
            pieces << text.mid(start);
            break;
        }
        // A blank in the last quarter of the piece is a better place to cut than inside a word.
        if (lastBlank > start && bytes - int((text.mid(start, lastBlank - start)).toUtf8().size()) <= budget / 4) {
            // Example: with a budget of 100 and 100 bytes taken, a blank with 80 bytes before it
            // leaves 20 bytes after it. 20 is at most 25, so the cut is made at the blank. The
            // blank itself is dropped, because the next piece starts after it.
            pieces << text.mid(start, lastBlank - start);
            start = lastBlank + 1;
        } else {
            pieces << text.mid(start, end - start);
            start = end;
        }
    }
    return pieces;
}

} // namespace halyx::MessageSplitter
