/*
 * Rebuilds LF-ended lines from DCC chat reads and formats each received line for the transcript.
 * append carries the unfinished tail in partial from one call to the next, and takeRemainder hands
 * that tail out once the connection ends. formatChatLine checks whether a line is wrapped in 0x01
 * bytes and tells SOUND, ACTION and any other CTCP apart.
 */
#include "dcc/ChatLines.h"

namespace halyx {

QList<QByteArray> ChatLineBuffer::append(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', from);
        const qsizetype end = lf < 0 ? bytes.size() : lf;
        partial.append(bytes.constData() + from, end - from);
        // Cut while partial is still growing, so between calls partial never holds more than cap
        // bytes. Example: with cap 4 and "abcdefghij" arriving without LF, "abcd" and "efgh" are
        // handed out and "ij" stays.
        while (partial.size() > cap) {
            lines << partial.left(cap);
            partial.remove(0, cap);
        }
        if (lf < 0)
            break;
        // Only one CR right before the LF is dropped. CRs anywhere else stay in the line.
        if (partial.endsWith('\r'))
            partial.chop(1);
        lines << partial;
        partial.clear();
        from = lf + 1;
    }
    return lines;
}

QByteArray ChatLineBuffer::takeRemainder()
{
    QByteArray rest;
    rest.swap(partial);
    if (rest.endsWith('\r'))
        rest.chop(1);
    return rest;
}

ShownChatLine formatChatLine(const QString &nick, const QString &line)
{
    const QChar marker(0x01);
    if (line.size() < 2 || line.front() != marker || line.back() != marker)
        return {ShownChatLine::Kind::Plain, QLatin1Char('<') + nick + QStringLiteral("> ") + line, {}};
    const QString body = line.mid(1, line.size() - 2);
    // SOUND must be the whole first word, while ACTION is tested only as a prefix of the body.
    const QString name = body.section(u' ', 0, 0);
    if (name.compare(QLatin1String("sound"), Qt::CaseInsensitive) == 0) {
        // mid(6) skips "sound" and the blank after it. rest keeps any further blanks for the shown
        // line and is trimmed only for the file name.
        const QString rest = body.mid(6);
        return {ShownChatLine::Kind::Sound, QLatin1Char('*') + nick + QStringLiteral(" Plays ") + rest, rest.trimmed()};
    }
    if (body.startsWith(QLatin1String("action"), Qt::CaseInsensitive))
        return {ShownChatLine::Kind::Action, QLatin1Char('*') + nick + QLatin1Char(' ') + body.mid(7), {}};
    return {ShownChatLine::Kind::OtherCtcp, QLatin1Char('<') + nick + QStringLiteral("> ") + body, {}};
}

} // namespace halyx
