#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace halyx {

// Completes the word before the cursor of an entry line, as Tab does: a word beginning with a
// channel prefix ("#", "&") from the open channels, any other word from the chat's nicknames.
// A nickname that starts the line gets ": " after it (the usual way to address someone), any
// other completion a blank. Pressing Tab again at once puts the next match in its place,
// Shift+Tab the one before; anything else typed starts afresh.
class TabCompletion
{
public:
    struct Edit
    {
        QString text;
        int cursor = 0;
    };

    // text and cursor: the entry's now. nicknames and channels: the candidates, in any order.
    // Nothing when no candidate starts with the word (the entry stays as it is).
    std::optional<Edit> complete(const QString &text, int cursor, const QStringList &nicknames,
                                 const QStringList &channels, bool backwards = false);
    static bool isChannelWord(const QString &word);

private:
    Edit build(int index) const;

    bool cycling = false;
    // The entry as it was before the first Tab, split around the word being completed.
    QString before;
    QString after;
    QStringList matches;
    int current = 0;
    bool atLineStart = false;
    bool channelWord = false;
    // What the last completion left in the entry, to know a second Tab from an edit.
    Edit last;
};

} // namespace halyx
