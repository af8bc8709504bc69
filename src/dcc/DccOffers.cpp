/*
 * Reads the CTCP texts of DCC CHAT, SEND, RESUME and ACCEPT offers into ChatOffer, FileOffer and
 * ResumeMessage values, and writes the same texts back. Each parser checks a case-insensitive
 * prefix, peels the fixed fields off the front with takeName and takeWord, splits what remains
 * into words, and returns nullopt as soon as any field fails to read. A trailing word becomes the
 * token only when it looks like one. Port 0 is accepted only alongside a token, which is what
 * marks a passive offer. The writers join the fields with single blanks and append the token only
 * when one is given.
 */
#include "dcc/DccOffers.h"

#include "dcc/IpNumber.h"

#include <QRandomGenerator>
#include <QStringList>

namespace halyx::DccOffers {

namespace {

// Port 0 is allowed here; whether it is valid depends on a token following (passive).
std::optional<quint16> readPort(QStringView text)
{
    // Text that IpNumber::digitsOnly refuses, or that is longer than five characters, is refused
    // before toUInt; "70000" passes both checks but fails the 65535 bound, while "123456" is
    // refused by its length.
    if (!IpNumber::digitsOnly(text) || text.size() > 5)
        return std::nullopt;
    const uint port = text.toUInt();
    if (port > 65535)
        return std::nullopt;
    return quint16(port);
}

// The blank-separated words of what follows the fixed fields.
QStringList wordsOf(const QString &text)
{
    // SkipEmptyParts makes a run of blanks count as one separator, so "1024  abc" gives two words.
    return text.split(u' ', Qt::SkipEmptyParts);
}

// A 64-bit size or position.
std::optional<qint64> readSize(const QString &word)
{
    // At most 18 digits keeps the value below the qint64 limit, which has 19 digits, so toLongLong
    // cannot overflow.
    if (!IpNumber::digitsOnly(word) || word.size() > 18)
        return std::nullopt;
    return word.toLongLong();
}

// A token is what clients put there: a short run of digits (some use letters too).
bool isToken(const QString &word)
{
    // Only ASCII letters and digits, 1 to 20 of them; anything else after the port or size counts
    // as no token rather than failing the whole offer.
    if (word.isEmpty() || word.size() > 20)
        return false;
    for (QChar c : word)
        if (!c.isLetterOrNumber() || c.unicode() > 127)
            return false;
    return true;
}

// Yields " token", so a body without a token ends without a trailing blank.
QString tokenTail(const QString &token)
{
    return token.isEmpty() ? QString() : u' ' + token;
}

// Takes the first word of rest (a quoted name may hold blanks) and removes it with its blank.
std::optional<QString> takeName(QString &rest)
{
    // A quoted name must be closed and followed by a blank: "\"a b.txt\" 123 ..." yields a b.txt
    // and leaves "123 ..."; an unclosed quote, or a closing quote followed by anything but a
    // blank, fails.
    if (rest.startsWith(u'"')) {
        const qsizetype close = rest.indexOf(u'"', 1);
        if (close < 0)
            return std::nullopt;
        const QString name = rest.mid(1, close - 1);
        if (rest.size() <= close + 1 || rest.at(close + 1) != u' ')
            return std::nullopt;
        rest = rest.mid(close + 2);
        return name;
    }
    // An unquoted name needs at least one character before its blank, so a leading blank (an empty
    // name) or no blank at all fails.
    const qsizetype blank = rest.indexOf(u' ');
    if (blank <= 0)
        return std::nullopt;
    const QString name = rest.left(blank);
    rest = rest.mid(blank + 1);
    return name;
}

// Unlike takeName, this accepts an empty word (a leading blank yields ""), and it fails when no
// blank follows, so the last field of a text is read through wordsOf instead.
std::optional<QString> takeWord(QString &rest)
{
    const qsizetype blank = rest.indexOf(u' ');
    if (blank < 0)
        return std::nullopt;
    const QString word = rest.left(blank);
    rest = rest.mid(blank + 1);
    return word;
}

} // namespace

// Example: "DCC CHAT chat <number> 0 42" gives port 0 with token "42", a passive offer; the same
// text without "42" is refused.
std::optional<ChatOffer> parseChat(const QString &text)
{
    if (!text.startsWith(QLatin1String("dcc chat chat "), Qt::CaseInsensitive))
        return std::nullopt;
    QString rest = text.mid(14);
    const std::optional<QString> number = takeWord(rest);
    if (!number)
        return std::nullopt;
    const QStringList words = wordsOf(rest);
    const std::optional<QString> address = IpNumber::fromOfferField(*number);
    const std::optional<quint16> port = words.isEmpty() ? std::nullopt : readPort(words.at(0));
    if (!address || !port)
        return std::nullopt;
    ChatOffer offer{*address, *port, QString()};
    if (words.size() > 1 && isToken(words.at(1)))
        offer.token = words.at(1);
    // Port 0 only means something with a token to answer to.
    if (offer.port == 0 && offer.token.isEmpty())
        return std::nullopt;
    return offer;
}

QString chatBody(const QString &addressField, int port, const QString &token)
{
    return QStringLiteral("DCC CHAT chat ") + addressField + u' ' + QString::number(port) + tokenTail(token);
}

// Name, address and port are each followed by a blank, so they are taken one by one; the size and
// the optional token come from the words left over.
std::optional<FileOffer> parseSend(const QString &text)
{
    if (!text.startsWith(QLatin1String("dcc send "), Qt::CaseInsensitive))
        return std::nullopt;
    QString rest = text.mid(9);
    const std::optional<QString> name = takeName(rest);
    if (!name)
        return std::nullopt;
    const std::optional<QString> number = takeWord(rest);
    if (!number)
        return std::nullopt;
    const std::optional<QString> portText = takeWord(rest);
    if (!portText)
        return std::nullopt;
    const QStringList words = wordsOf(rest);
    const std::optional<QString> address = IpNumber::fromOfferField(*number);
    const std::optional<quint16> port = readPort(*portText);
    const std::optional<qint64> size = words.isEmpty() ? std::nullopt : readSize(words.at(0));
    if (!address || !port || !size)
        return std::nullopt;
    FileOffer offer{*name, *address, *port, *size, QString()};
    if (words.size() > 1 && isToken(words.at(1)))
        offer.token = words.at(1);
    if (offer.port == 0 && offer.token.isEmpty())
        return std::nullopt;
    return offer;
}

// For a theme, "a.txt" becomes "a.txtzzz" (sendBody adds the quotes); otherwise "my file.txt"
// becomes "my_file.txt", which then needs no quotes.
QString offeredName(const QString &fileName, bool theme)
{
    if (theme)
        return fileName + QStringLiteral("zzz");
    QString name = fileName;
    return name.replace(u' ', u'_');
}

// Only a theme's name is quoted, since offeredName has already replaced the blanks of every other
// name.
QString sendBody(const QString &offered, bool theme, const QString &addressField, int port, qint64 size, const QString &token)
{
    const QString name = theme ? u'"' + offered + u'"' : offered;
    return QStringLiteral("DCC SEND ") + name + u' ' + addressField + u' ' + QString::number(port) + u' ' + QString::number(size)
           + tokenTail(token);
}

// Both prefixes are 11 characters long, so one mid(11) serves either.
std::optional<ResumeMessage> parseResume(const QString &text)
{
    if (!text.startsWith(QLatin1String("dcc resume "), Qt::CaseInsensitive)
        && !text.startsWith(QLatin1String("dcc accept "), Qt::CaseInsensitive))
        return std::nullopt;
    QString rest = text.mid(11);
    const std::optional<QString> name = takeName(rest);
    if (!name)
        return std::nullopt;
    const std::optional<QString> portText = takeWord(rest);
    if (!portText)
        return std::nullopt;
    const QStringList words = wordsOf(rest);
    const std::optional<quint16> port = readPort(*portText);
    const std::optional<qint64> position = words.isEmpty() ? std::nullopt : readSize(words.at(0));
    if (!port || !position)
        return std::nullopt;
    ResumeMessage message{*name, *port, *position, QString()};
    if (words.size() > 1 && isToken(words.at(1)))
        message.token = words.at(1);
    if (message.port == 0 && message.token.isEmpty())
        return std::nullopt;
    return message;
}

// The RESUME and ACCEPT bodies differ only in their command word.
QString resumeBody(const QString &nameField, int port, qint64 position, const QString &token)
{
    return QStringLiteral("DCC RESUME ") + nameField + u' ' + QString::number(port) + u' ' + QString::number(position)
           + tokenTail(token);
}

QString acceptBody(const QString &nameField, int port, qint64 position, const QString &token)
{
    return QStringLiteral("DCC ACCEPT ") + nameField + u' ' + QString::number(port) + u' ' + QString::number(position)
           + tokenTail(token);
}

QString newToken()
{
    // Counting from a random start keeps tokens of two runs (or two clients) apart.
    static quint32 next = QRandomGenerator::global()->bounded(1000u, 60000u);
    // The counter is pre-incremented, so with a start of 1000 the tokens run "1001", "1002", and
    // so on.
    return QString::number(++next);
}

} // namespace halyx::DccOffers
