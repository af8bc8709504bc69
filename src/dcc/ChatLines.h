#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace halyx {

// Cuts what arrives on a DCC chat connection into lines. A line ends at LF (a CR before it is
// dropped); a partial line is held until its LF arrives in a later read, but never beyond
// maxLineBytes: a longer line is handed on in pieces of that size, so a peer that never sends LF
// cannot make the buffer grow without bound.
class ChatLineBuffer
{
public:
    static constexpr qsizetype defaultMaxLineBytes = 16 * 1024;

    explicit ChatLineBuffer(qsizetype maxLineBytes = defaultMaxLineBytes) : cap(maxLineBytes) {}

    // The complete lines that bytes finish, in order (empty lines included).
    QList<QByteArray> append(const QByteArray &bytes);
    // The partial line held so far (the connection closed), and an empty buffer after.
    QByteArray takeRemainder();
    qsizetype heldBytes() const { return partial.size(); }

private:
    qsizetype cap;
    QByteArray partial;
};

// How a received DCC chat line is shown.
struct ShownChatLine
{
    enum class Kind { Plain, Action, Sound, OtherCtcp };
    Kind kind = Kind::Plain;
    QString text;  // the transcript line
    QString sound; // for Sound: the file named after "SOUND "
};

// "<nick> text", "*nick waves" for an ACTION, "*nick Plays file" for a SOUND, and "<nick> " +
// the text without its 0x01 bytes for any other CTCP.
ShownChatLine formatChatLine(const QString &nick, const QString &line);

} // namespace halyx
