#pragma once

#include <QString>
#include <QtGlobal>

namespace halyx {

class Transcript;

// Text the user selects in a transcript by dragging: from a point in a start word forward to a
// point in an end word (a selection never reaches back before where it started). Word indices
// count in the transcript; the view clears the selection when its words change.
class TranscriptSelection
{
public:
    explicit TranscriptSelection(const Transcript &transcript) : text(transcript) {}

    // Part of a word's text, as code-unit positions [from, to).
    struct Range
    {
        qsizetype from = 0;
        qsizetype to = 0;
        bool isEmpty() const { return to <= from; }
    };

    bool active() const { return startWord >= 0; }
    qsizetype firstWord() const { return startWord; }
    qsizetype lastWord() const { return endWord; }

    // Starts at x (view pixels) in word.
    void start(qsizetype word, int x);
    // The pointer is at x over word: it becomes the end (a word before the start counts as the start word).
    void extend(qsizetype word, int x);
    void clear();

    // The selected characters of a word (empty for words outside the selection).
    Range rangeIn(qsizetype word) const;
    // The selected text, a CR LF where a new line starts.
    QString selectedText() const;

private:
    // The count of characters from the word's first up to and including the one under x,
    // searching from position from; -1 when x lies beyond the word's end.
    qsizetype countThrough(qsizetype word, int x, qsizetype from) const;

    const Transcript &text;
    qsizetype startWord = -1;
    int startX = 0;
    qsizetype endWord = -1;
    int endX = 0;
};

} // namespace halyx
