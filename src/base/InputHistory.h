#pragma once

#include <QStringList>

#include <optional>

namespace halyx {

// The last lines typed into one input (a chat's entry line, the raw input), oldest first, walked
// with Up and Down.
class InputHistory
{
public:
    static constexpr int capacity = 99;

    void add(const QString &line)
    {
        if (entries.size() >= capacity)
            entries.removeFirst();
        entries << line;
        position = int(entries.size()) - 1;
    }
    // Up: the line at the position, moving back one; nothing at the start.
    std::optional<QString> up()
    {
        if (position < 0 || position >= entries.size())
            return std::nullopt;
        return entries.at(position--);
    }
    // Down: the next newer line, or an empty text past the newest (the input empties).
    QString down()
    {
        if (position + 1 >= entries.size())
            return QString();
        return entries.at(++position);
    }
    const QStringList &lines() const { return entries; }

private:
    QStringList entries;
    int position = -1;
};

} // namespace halyx
