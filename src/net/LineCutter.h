#pragma once

#include <QByteArray>
#include <functional>
#include <optional>

namespace halyx {

// Cuts the byte stream from a server into lines. A line ends at LF; a CR directly before the LF
// is dropped (a CR elsewhere stays). Empty lines are skipped. A partial line is kept until the
// rest arrives, but never beyond maxLineBytes: a line that grows past the cap is dropped up to
// its LF, so a peer that never sends LF cannot make the buffer grow without bound.
class LineCutter
{
public:
    static constexpr qsizetype defaultMaxLineBytes = 16 * 1024;

    explicit LineCutter(qsizetype maxLineBytes = defaultMaxLineBytes);

    // Called once for every line that is dropped because it grew past the cap.
    void onOverlongLine(std::function<void(qsizetype cap)> report) { overlong = std::move(report); }

    void append(const QByteArray &bytes);
    // The next complete, non-empty line without its terminator, or nothing.
    std::optional<QByteArray> takeLine();
    void clear();

    // Bytes held: complete lines not yet taken plus the partial line.
    qsizetype bufferedBytes() const { return buffer.size() - readPos; }
    qsizetype maxLineBytes() const { return cap; }

private:
    void dropOverlongTail();
    void compact();

    qsizetype cap;
    QByteArray buffer;
    qsizetype readPos = 0;
    // Where the search for the next LF goes on, so a long partial line is not searched again.
    qsizetype scanPos = 0;
    // True while the rest of an overlong line is being thrown away.
    bool discarding = false;
    std::function<void(qsizetype)> overlong;
};

} // namespace halyx
