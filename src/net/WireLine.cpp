/*
 * Prepares outgoing lines and hides their secrets. cutText is the single place that blanks CR, LF
 * and NUL and trims a line to the protocol limit; encode adds CR LF for the socket, sentText
 * returns the same kept text for display, decode passes received bytes to decodeLine, and masked
 * hides PASS and AUTHENTICATE arguments.
 */
#include "net/WireLine.h"

#include "base/IniFile.h"

namespace halyx::WireLine {

namespace {

QByteArray cutText(const QString &text)
{
    QString clean = text;
    for (QChar &c : clean)
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            c = u' ';
    QByteArray bytes = clean.toUtf8();
    // 512 minus the two bytes CR LF needs, so 510 bytes of text at most.
    const qsizetype room = maxBytes - 2;
    if (bytes.size() <= room)
        return bytes;
    qsizetype end = room;
    // Step back over continuation bytes (10xxxxxx) so no character is cut in half.
    while (end > 0 && (uchar(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

} // namespace

QByteArray encode(const QString &text)
{
    return cutText(text) + "\r\n";
}

QString sentText(const QString &text)
{
    return QString::fromUtf8(cutText(text));
}

QString decode(const QByteArray &bytes)
{
    return decodeLine(bytes);
}

QString masked(const QString &text)
{
    const QString command = text.section(u' ', 0, 0, QString::SectionSkipEmpty).toUpper();
    const QString argument = text.section(u' ', 1, -1, QString::SectionSkipEmpty);
    // Keeps the command word and the blanks before the argument and replaces the rest, so "PASS
    // secret" becomes "PASS ****".
    if (command == QLatin1String("PASS") && !argument.isEmpty())
        return text.left(text.indexOf(argument)) + QStringLiteral("****");
    if (command == QLatin1String("AUTHENTICATE")) {
        // The mechanism's name, the empty piece and the abort say nothing secret.
        static const QStringList open{QStringLiteral("+"), QStringLiteral("*"), QStringLiteral("PLAIN"),
                                      QStringLiteral("EXTERNAL")};
        // The trimmed argument is compared case-insensitively; anything not in the list, such as
        // an encoded credential payload, is masked.
        if (!argument.isEmpty() && !open.contains(argument.trimmed(), Qt::CaseInsensitive))
            return text.left(text.indexOf(argument)) + QStringLiteral("****");
    }
    return text;
}

} // namespace halyx::WireLine
