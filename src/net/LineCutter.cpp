#include "net/LineCutter.h"

namespace halyx {

LineCutter::LineCutter(qsizetype maxLineBytes)
    : cap(maxLineBytes)
{
}

void LineCutter::append(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    qsizetype from = 0;
    if (discarding) {
        const qsizetype lf = bytes.indexOf('\n');
        if (lf < 0)
            return;
        discarding = false;
        from = lf + 1;
    }
    compact();
    buffer.append(bytes.constData() + from, bytes.size() - from);
    dropOverlongTail();
}

void LineCutter::dropOverlongTail()
{
    // The partial line is what follows the last LF; complete lines before it stay.
    const qsizetype lastLf = buffer.lastIndexOf('\n');
    const qsizetype tailStart = std::max(lastLf + 1, readPos);
    // A CR at the very end may be the one before the LF still to come, which is no part of the
    // line: a line of exactly cap bytes whose CR LF arrives split stays, as it does in one piece.
    const qsizetype allowed = cap + (buffer.endsWith('\r') ? 1 : 0);
    if (buffer.size() - tailStart <= allowed)
        return;
    buffer.truncate(tailStart);
    scanPos = std::min(scanPos, buffer.size());
    discarding = true;
    if (overlong)
        overlong(cap);
}

std::optional<QByteArray> LineCutter::takeLine()
{
    while (true) {
        const qsizetype lf = buffer.indexOf('\n', std::max(scanPos, readPos));
        if (lf < 0) {
            scanPos = buffer.size();
            return std::nullopt;
        }
        qsizetype end = lf;
        if (end > readPos && buffer.at(end - 1) == '\r')
            --end;
        const qsizetype start = readPos;
        readPos = lf + 1;
        scanPos = readPos;
        if (end - start > cap) {
            // A whole overlong line that arrived in one piece is dropped like a partial one.
            if (overlong)
                overlong(cap);
            continue;
        }
        if (end > start)
            return buffer.mid(start, end - start);
    }
}

void LineCutter::clear()
{
    buffer.clear();
    readPos = 0;
    scanPos = 0;
    discarding = false;
}

void LineCutter::compact()
{
    if (readPos == 0)
        return;
    buffer.remove(0, readPos);
    scanPos -= readPos;
    readPos = 0;
}

} // namespace halyx
