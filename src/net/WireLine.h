#pragma once

#include <QByteArray>
#include <QString>

namespace halyx::WireLine {

// The protocol's limit for one line, CR LF included.
inline constexpr qsizetype maxBytes = 512;

// One line as it goes on the wire: UTF-8, cut to 510 bytes on a character boundary, ended by
// CR LF. CR, LF and NUL inside the text become blanks, so one call never sends two commands.
QByteArray encode(const QString &text);

// The text that encode() keeps of text (without CR LF), for showing what was really sent.
QString sentText(const QString &text);

// A sent line as the raw log and the Raw Data page show it: the secret of a PASS line and the
// credentials of an AUTHENTICATE line are replaced by "****".
QString masked(const QString &text);

// Decodes one received line: UTF-8 when valid, otherwise Latin-1.
QString decode(const QByteArray &bytes);

} // namespace halyx::WireLine
