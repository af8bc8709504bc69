#pragma once

#include <QList>
#include <QString>

namespace halyx {

class Transcript;

// One place where a searched text occurs: the line (counted from the oldest line kept) and the
// bytes it covers in the line's UTF-8 text.
struct TextMatch
{
    qsizetype line = 0;
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const TextMatch &) const = default;
};

namespace TranscriptSearch {

// Every place where needle occurs in the transcript's lines, letter case ignored, oldest first;
// matches in one line do not overlap. One pass over the stored text: no line is laid out or
// decoded for an ASCII needle.
QList<TextMatch> findAll(const Transcript &transcript, const QString &needle);

} // namespace TranscriptSearch
} // namespace halyx
