/*
 * Expands the placeholders of a menu mod command and splits a command text into separate slash
 * commands. substitute walks the text once, copies it character by character, and swaps each
 * recognized placeholder for its value. cut scans for the two-blank boundary and leaves the slash
 * on the piece that follows it.
 */
#include "commands/MenuModText.h"

#include <array>
#include <utility>

namespace halyx::MenuModText {

QString substitute(const QString &command, const Placeholders &values)
{
    // The empty value given for "<word>" is what deletes that placeholder from the result.
    const std::array<std::pair<QLatin1String, QString>, 4> replacements{{
        {QLatin1String("<nick>"), values.nick},
        {QLatin1String("<channel>"), values.channel},
        {QLatin1String("<yournick>"), values.yourNick},
        {QLatin1String("<word>"), QString()},
    }};
    QString result;
    result.reserve(command.size());
    qsizetype at = 0;
    while (at < command.size()) {
        bool replaced = false;
        if (command.at(at) == QLatin1Char('<')) {
            for (const auto &[placeholder, value] : replacements) {
                // A match is tried only where a "<" stands, and the first name that matches in
                // table order wins. An unknown "<x>" is copied one character at a time.
                if (QStringView(command).mid(at).startsWith(placeholder)) {
                    result += value;
                    at += placeholder.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            result += command.at(at++);
    }
    return result;
}

QStringList cut(const QString &command)
{
    static const QString boundary = QStringLiteral("  /");
    QStringList pieces;
    qsizetype start = 0;
    for (;;) {
        const qsizetype found = command.indexOf(boundary, start);
        // For "/a  /b" the boundary is found at 2, which gives "/a". The next search starts at 4.
        // The last piece, "/b", runs to the end because found is -1 and -1 means the whole rest.
        const QString piece = command.mid(start, found < 0 ? -1 : found - start);
        // Pieces made only of blanks, as from leading or repeated boundaries, are dropped.
        if (!piece.trimmed().isEmpty())
            pieces << piece;
        if (found < 0)
            break;
        start = found + 2; // the next command keeps its "/"
    }
    return pieces;
}

} // namespace halyx::MenuModText
