#include "chat/TranscriptSearch.h"

#include "chat/Transcript.h"

#include <algorithm>

namespace halyx::TranscriptSearch {

namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

bool isAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// UTF-8 bytes of other characters are all 0x80 or above, so comparing bytes never finds an ASCII
// needle inside one of them.
void findAscii(const Transcript &transcript, const QByteArray &needle, QList<TextMatch> &found)
{
    const qsizetype size = needle.size();
    const char first = needle.front();
    const char *rest = needle.constData() + 1;
    for (qsizetype line = 0; line < transcript.lineCount(); ++line) {
        const QByteArrayView text = transcript.lineText(line);
        const char *bytes = text.data();
        for (qsizetype at = 0; at + size <= text.size(); ++at) {
            if (lowerAscii(bytes[at]) != first)
                continue;
            qsizetype k = 1;
            while (k < size && lowerAscii(bytes[at + k]) == rest[k - 1])
                ++k;
            if (k == size) {
                found.append({line, at, size});
                at += size - 1;
            }
        }
    }
}

bool containsAscii(QByteArrayView text, const QByteArray &part)
{
    const qsizetype size = part.size();
    for (qsizetype at = 0; at + size <= text.size(); ++at) {
        qsizetype k = 0;
        while (k < size && lowerAscii(text[at + k]) == part[k])
            ++k;
        if (k == size)
            return true;
    }
    return false;
}

// The longest run of the needle that any match must hold as plain ASCII bytes, lower-cased:
// letters without other characters that fold to them ("k" has the Kelvin sign, "s" the long s).
QByteArray asciiPart(const QString &needle)
{
    QByteArray longest;
    QByteArray run;
    for (const QChar c : needle) {
        const char16_t code = c.toLower().unicode();
        if (code < 0x80 && code != u'k' && code != u's') {
            run.append(char(code));
            continue;
        }
        if (run.size() > longest.size())
            longest = run;
        run.clear();
    }
    return run.size() > longest.size() ? run : longest;
}

void findUnicode(const Transcript &transcript, const QString &needle, QList<TextMatch> &found)
{
    // Lines without the needle's ASCII part are passed over without decoding them.
    const QByteArray part = asciiPart(needle);
    for (qsizetype line = 0; line < transcript.lineCount(); ++line) {
        if (part.size() >= 2 && !containsAscii(transcript.lineText(line), part))
            continue;
        const QString text = QString::fromUtf8(transcript.lineText(line));
        qsizetype from = 0;
        qsizetype at;
        while ((at = text.indexOf(needle, from, Qt::CaseInsensitive)) >= 0) {
            const QStringView view(text);
            found.append({line, view.left(at).toUtf8().size(), view.mid(at, needle.size()).toUtf8().size()});
            from = at + qMax<qsizetype>(1, needle.size());
        }
    }
}

} // namespace

QList<TextMatch> findAll(const Transcript &transcript, const QString &needle)
{
    QList<TextMatch> found;
    if (needle.isEmpty())
        return found;
    if (isAscii(needle))
        findAscii(transcript, needle.toLower().toLatin1(), found);
    else
        findUnicode(transcript, needle, found);
    return found;
}

} // namespace halyx::TranscriptSearch
