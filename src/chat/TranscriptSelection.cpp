/*
 * Keeps a drag selection as a start word and an end word, each with a pointer x, and turns it into
 * per-word character ranges and copied text. It finds the character under a pointer by measuring
 * ever longer prefixes of the word's text with the transcript's text width. rangeIn() gives the
 * selected part of one word, and selectedText() joins those parts across lines.
 */
#include "chat/TranscriptSelection.h"

#include "chat/Transcript.h"

namespace halyx {

void TranscriptSelection::start(qsizetype word, int x)
{
    startWord = endWord = word;
    startX = endX = x;
}

void TranscriptSelection::extend(qsizetype word, int x)
{
    if (!active())
        return;
    // A word before the start clamps to the start word, but endX is still taken, so the end can
    // land left of startX inside the start word.
    endWord = qMax(word, startWord);
    endX = x;
}

void TranscriptSelection::clear()
{
    startWord = endWord = -1;
    startX = endX = 0;
}

qsizetype TranscriptSelection::countThrough(qsizetype word, int x, qsizetype from) const
{
    const Transcript::PlacedWord placed = text.word(word);
    const QString characters = placed.text();
    qsizetype count = from;
    // For a word placed at x 100 with 8-pixel characters and x 117, the prefixes end at 108, 116
    // and 124, so the loop returns 3.
    while (count < characters.size()) {
        // A surrogate pair is one character.
        count += characters.at(count).isHighSurrogate() && count + 1 < characters.size() ? 2 : 1;
        if (placed.x + text.textWidth(placed.style, QStringView(characters).left(count)) > x)
            return count;
    }
    return -1;
}

TranscriptSelection::Range TranscriptSelection::rangeIn(qsizetype word) const
{
    if (!active() || word < startWord || word > endWord)
        return {};
    const qsizetype length = text.word(word).text().size();
    if (length == 0)
        return {};
    Range range{0, length};
    if (word == startWord) {
        const qsizetype through = countThrough(word, startX, 0);
        // Beyond the word's end, the start is its last character.
        range.from = through < 0 ? length - 1 : through - 1;
        if (range.from > 0 && text.word(word).text().at(range.from).isLowSurrogate())
            --range.from;
    }
    if (word == endWord) {
        // Both ends in one word with the end left of the start select nothing.
        if (word == startWord && endX < startX)
            return {};
        // Searching from range.from keeps the end from falling before the start.
        const qsizetype through = countThrough(word, endX, range.from);
        range.to = through < 0 ? length : through;
    }
    return range;
}

QString TranscriptSelection::selectedText() const
{
    QString result;
    if (!active())
        return result;
    for (qsizetype word = startWord; word <= endWord && word < text.wordCount(); ++word) {
        const Transcript::PlacedWord placed = text.word(word);
        // The start word's own lineStart adds nothing, so the text never begins with CR LF.
        if (word > startWord && placed.lineStart)
            result += QLatin1String("\r\n");
        const Range range = rangeIn(word);
        if (!range.isEmpty())
            result += placed.text().mid(range.from, range.to - range.from);
    }
    return result;
}

} // namespace halyx
