#include "chat/Transcript.h"

namespace halyx {

QByteArrayView Transcript::lineText(qsizetype line) const
{
    if (line < 0 || line >= lineCount())
        return {};
    const qint64 absolute = head + line;
    auto *at = reinterpret_cast<const unsigned char *>(text.record(lineAt(absolute).record));
    const quint32 textBytes = TranscriptRecord::readVarint(at);
    // The word tokens come first: one byte a word, and a number after a width that needs one.
    const qint64 words = wordsIn(absolute);
    for (qint64 w = 0; w < words; ++w)
        if ((*at++ & TranscriptRecord::widthMask) == TranscriptRecord::widthMask)
            TranscriptRecord::readVarint(at);
    return QByteArrayView(reinterpret_cast<const char *>(at), qsizetype(textBytes));
}

} // namespace halyx
