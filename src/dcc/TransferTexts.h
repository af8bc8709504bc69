#pragma once

#include <QString>

// The progress texts of the transfer pages.
namespace halyx::TransferTexts {

// Whole percent of size done, "100%" for an empty file.
inline QString percent(qint64 done, qint64 size)
{
    if (size <= 0)
        return QStringLiteral("100%");
    return QString::number(std::min<qint64>(done, size) * 100 / size) + QLatin1Char('%');
}

// Thousands of bytes per second: whole numbers from 100 on, else up to four characters ("12.3").
inline QString rate(qint64 bytes, qint64 elapsedMs)
{
    if (elapsedMs <= 0)
        return QStringLiteral("0");
    const double perSecond = double(bytes) / double(elapsedMs); // bytes per ms = K/sec.
    if (perSecond >= 100)
        return QString::number(qint64(perSecond));
    QString text = QString::number(perSecond, 'f', 2).left(4);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("0.00") ? QStringLiteral("0") : text;
}

} // namespace halyx::TransferTexts
