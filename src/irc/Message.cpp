#include "irc/Message.h"

namespace halyx {

namespace {

// Reads one word from pos, stops at the blank after it and moves pos past the run of blanks that
// follows. sawBlank tells whether a blank ended the word (rather than the end of the line).
QString takeWord(const QString &line, qsizetype &pos, bool &sawBlank)
{
    const qsizetype blank = line.indexOf(QLatin1Char(' '), pos);
    if (blank < 0) {
        QString word = line.mid(pos);
        pos = line.size();
        sawBlank = false;
        return word;
    }
    QString word = line.mid(pos, blank - pos);
    pos = blank;
    while (pos < line.size() && line.at(pos) == QLatin1Char(' '))
        ++pos;
    sawBlank = true;
    return word;
}

QString withoutLeadingColon(const QString &text)
{
    return text.startsWith(QLatin1Char(':')) ? text.mid(1) : text;
}

// The protocol's parameters: words up to the one that begins with ":", which runs to the end.
QStringList parametersOf(const QString &text)
{
    QStringList out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (text.at(pos) == QLatin1Char(':')) {
            out << text.mid(pos + 1);
            break;
        }
        bool blank = false;
        out << takeWord(text, pos, blank);
    }
    return out;
}

} // namespace

Message Message::cut(const QString &line, Source source)
{
    Message m;
    m.line = line;
    qsizetype pos = 0;
    bool blank = false;
    bool anyBlank = false;

    // Message tags ("@key=value ...") carry nothing this client reads.
    if (line.startsWith(QLatin1Char('@'))) {
        takeWord(line, pos, blank);
        if (!blank)
            return m;
    }

    if (pos < line.size() && line.at(pos) == QLatin1Char(':')) {
        ++pos;
        m.prefix = takeWord(line, pos, blank);
        if (!blank)
            return m; // nothing after the prefix
        anyBlank = true;
    } else if (source == Source::User) {
        return m; // a user's line always names its sender
    }
    m.separators = 1; // a server line without prefix counts as if it had one

    m.command = takeWord(line, pos, blank).toUpper();
    if (m.command.isEmpty())
        return m;
    m.source = source;
    if (!blank) {
        if (!anyBlank)
            m.source = Source::Invalid; // one word alone
        return m;
    }
    m.separators = 2;
    m.afterCommand = line.mid(pos);

    m.target = takeWord(line, pos, blank);
    if (blank) {
        m.separators = 3;
        m.hasRest = true;
        m.rest = line.mid(pos < line.size() && line.at(pos) == QLatin1Char(':') ? pos + 1 : pos);
    } else {
        m.target = withoutLeadingColon(m.target);
    }
    return m;
}

const QStringList &Message::parameters() const
{
    if (!paramsCut) {
        params = parametersOf(afterCommand);
        paramsCut = true;
    }
    return params;
}

Message Message::parse(const QString &line)
{
    Message m = cut(line, Source::Server);
    // A line that ends with its user@host or its command word has no effect as a user's line.
    if (!m.isValid() || m.separators < 2)
        return m;
    const qsizetype bang = m.prefix.indexOf(QLatin1Char('!'));
    if (bang <= 0)
        return m; // no sender nickname: a server's line
    m.source = Source::User;
    m.nick = m.prefix.left(bang);
    m.nickLower = m.nick.toLower();
    m.userHost = m.prefix.mid(bang + 1).toLower();
    return m;
}

Message Message::fromUser(const QString &line)
{
    Message m = parse(line);
    return m.source == Source::User ? m : Message{};
}

Message Message::fromServer(const QString &line)
{
    return cut(line, Source::Server);
}

} // namespace halyx
