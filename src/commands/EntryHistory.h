#pragma once

#include <QStringList>

namespace halyx {

// The lines sent from one entry line, oldest first, walked with Up and Down.
class EntryHistory
{
public:
    static constexpr int capacity = 99;

    void add(const QString &line)
    {
        if (lines.size() >= capacity)
            lines.removeFirst();
        lines << line;
        position = int(lines.size()) - 1;
    }
    // Up: the line at the position, moving back one; nothing (a null text) at the start.
    QString up()
    {
        if (position < 0)
            return QString();
        return lines.at(position--);
    }
    // Down: the next line, or an empty text past the newest.
    QString down()
    {
        if (position < int(lines.size()) - 1)
            return lines.at(++position);
        return QStringLiteral("");
    }
    const QStringList &all() const { return lines; }

private:
    QStringList lines;
    int position = -1;
};

} // namespace halyx
