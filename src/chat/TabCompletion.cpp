/*
 * Finds the word that ends at the cursor and collects the nicknames or channels that start with
 * it. It returns the entry text with a match put in its place. A later call with the exact text
 * and cursor of the previous result steps through the same matches instead. complete keeps the
 * split text and the match list between calls, and build joins one match with the text around it.
 */
#include "chat/TabCompletion.h"

#include <algorithm>

namespace halyx {

bool TabCompletion::isChannelWord(const QString &word)
{
    return word.startsWith(u'#') || word.startsWith(u'&');
}

std::optional<TabCompletion::Edit> TabCompletion::complete(const QString &text, int cursor, const QStringList &nicknames,
                                                           const QStringList &channels, bool backwards)
{
    // A repeated Tab is recognised only when the entry is exactly as the last completion left it.
    // backwards adds n - 1, so with 3 matches index 0 goes to 2.
    if (cycling && text == last.text && cursor == last.cursor && !matches.isEmpty()) {
        const int n = int(matches.size());
        current = (current + (backwards ? n - 1 : 1)) % n;
        last = build(current);
        return last;
    }
    cycling = false;
    cursor = std::clamp(cursor, 0, int(text.size()));
    int start = cursor;
    // The word starts after the last whitespace before the cursor.
    while (start > 0 && !text.at(start - 1).isSpace())
        --start;
    const QString word = text.mid(start, cursor - start);
    if (word.isEmpty())
        return std::nullopt;

    channelWord = isChannelWord(word);
    QStringList found;
    // Prefixes and duplicates are matched ignoring case; of names that differ only in case, the
    // first in the input list is kept.
    for (const QString &candidate : channelWord ? channels : nicknames)
        if (candidate.startsWith(word, Qt::CaseInsensitive) && !found.contains(candidate, Qt::CaseInsensitive))
            found << candidate;
    if (found.isEmpty())
        return std::nullopt;
    std::sort(found.begin(), found.end(), [](const QString &a, const QString &b) {
        // Matches are ordered ignoring case, and case-sensitive order decides between names that
        // compare equal.
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });

    before = text.left(start);
    after = text.mid(cursor);
    matches = found;
    atLineStart = before.trimmed().isEmpty();
    current = backwards ? int(matches.size()) - 1 : 0;
    cycling = true;
    last = build(current);
    return last;
}

TabCompletion::Edit TabCompletion::build(int index) const
{
    QString completed = before + matches.at(index);
    if (atLineStart && !channelWord)
        completed += u':';
    // With a blank already after the word the cursor goes past it, ready for the next word.
    const bool blankFollows = after.startsWith(u' ');
    if (!blankFollows)
        completed += u' ';
    Edit edit;
    edit.text = completed + after;
    // With "hi al there", the cursor after "al" and the match "alice", the result is "hi alice
    // there" with cursor 9, past the existing blank. "ali" alone at the line start gives "alice: "
    // with cursor 7.
    edit.cursor = int(completed.size()) + (blankFollows ? 1 : 0);
    return edit;
}

} // namespace halyx
