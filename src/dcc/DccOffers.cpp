#include "dcc/DccOffers.h"

#include "dcc/IpNumber.h"

namespace halyx::DccOffers {

namespace {

std::optional<quint16> readPort(QStringView text)
{
    if (!IpNumber::digitsOnly(text) || text.size() > 5)
        return std::nullopt;
    const uint port = text.toUInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

// A 64-bit size or position; further words (a peer's token) are left alone.
std::optional<qint64> readSize(const QString &text)
{
    const QString word = text.trimmed().section(u' ', 0, 0);
    if (!IpNumber::digitsOnly(word) || word.size() > 18)
        return std::nullopt;
    return word.toLongLong();
}

// Takes the first word of rest (a quoted name may hold blanks) and removes it with its blank.
std::optional<QString> takeName(QString &rest)
{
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
    const qsizetype blank = rest.indexOf(u' ');
    if (blank <= 0)
        return std::nullopt;
    const QString name = rest.left(blank);
    rest = rest.mid(blank + 1);
    return name;
}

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

std::optional<ChatOffer> parseChat(const QString &text)
{
    if (!text.startsWith(QLatin1String("dcc chat chat "), Qt::CaseInsensitive))
        return std::nullopt;
    QString rest = text.mid(14);
    const std::optional<QString> number = takeWord(rest);
    if (!number)
        return std::nullopt;
    const std::optional<QString> address = IpNumber::toAddress(*number);
    const std::optional<quint16> port = readPort(rest.trimmed().section(u' ', 0, 0));
    if (!address || !port)
        return std::nullopt;
    return ChatOffer{*address, *port};
}

QString chatBody(const QString &ipNumber, int port)
{
    return QStringLiteral("DCC CHAT chat ") + ipNumber + u' ' + QString::number(port);
}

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
    const std::optional<QString> address = IpNumber::toAddress(*number);
    const std::optional<quint16> port = readPort(*portText);
    const std::optional<qint64> size = readSize(rest);
    if (!address || !port || !size)
        return std::nullopt;
    return FileOffer{*name, *address, *port, *size};
}

QString offeredName(const QString &fileName, bool theme)
{
    if (theme)
        return fileName + QStringLiteral("zzz");
    QString name = fileName;
    return name.replace(u' ', u'_');
}

QString sendBody(const QString &offered, bool theme, const QString &ipNumber, int port, qint64 size)
{
    const QString name = theme ? u'"' + offered + u'"' : offered;
    return QStringLiteral("DCC SEND ") + name + u' ' + ipNumber + u' ' + QString::number(port) + u' ' + QString::number(size);
}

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
    const std::optional<quint16> port = readPort(*portText);
    const std::optional<qint64> position = readSize(rest);
    if (!port || !position)
        return std::nullopt;
    return ResumeMessage{*name, *port, *position};
}

QString resumeBody(const QString &nameField, int port, qint64 position)
{
    return QStringLiteral("DCC RESUME ") + nameField + u' ' + QString::number(port) + u' ' + QString::number(position);
}

QString acceptBody(const QString &nameField, int port, qint64 position)
{
    return QStringLiteral("DCC ACCEPT ") + nameField + u' ' + QString::number(port) + u' ' + QString::number(position);
}

} // namespace halyx::DccOffers
