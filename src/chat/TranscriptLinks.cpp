/*
 * Finds what a word of a transcript links to and turns web links into addresses. linkAt rebuilds
 * the blank-delimited token around the hit word from neighbouring transcript words, stopping at
 * line starts and the visible range. classify then gives the token a kind, taking the first that
 * matches. For a sound file, soundOfferer reads the nick from the earlier words of the same line.
 * webAddress and withoutTrailingPunctuation clean up the text a link keeps.
 */
#include "chat/TranscriptLinks.h"

#include "chat/Transcript.h"

#include <QList>

namespace halyx::Links {

namespace {

const QLatin1StringView webMarkers[] = {QLatin1StringView("http://"), QLatin1StringView("https://"),
                                        QLatin1StringView("ftp://"), QLatin1StringView("www.")};
const QLatin1StringView soundEndings[] = {QLatin1StringView(".wav"), QLatin1StringView(".mid"),
                                          QLatin1StringView(".mp2"), QLatin1StringView(".mp3")};

// Where the web address in a token starts: at its earliest scheme or "www.", so whatever stands
// before it ("(", "<", "see:") is not part of it. -1 when the token holds none.
qsizetype webStart(QStringView token)
{
    qsizetype start = -1;
    for (QLatin1StringView marker : webMarkers) {
        const qsizetype at = token.indexOf(marker, 0, Qt::CaseInsensitive);
        if (at >= 0 && (start < 0 || at < start))
            start = at;
    }
    return start;
}

bool namesSoundFile(QStringView token)
{
    for (QLatin1StringView ending : soundEndings)
        if (token.contains(ending, Qt::CaseInsensitive))
            return true;
    return false;
}

QString wordText(const Transcript &transcript, qsizetype index)
{
    return transcript.word(index).text();
}

// The nick whose line offers a sound: the first token of the line in angle brackets before the
// sound's word (a time stamp may come first), else the line's first token without its first and
// last character.
QString soundOfferer(const Transcript &transcript, qsizetype lineStartWord, qsizetype beforeWord)
{
    QStringList tokens;
    QString token;
    // Word texts are joined until the joined text holds a blank, which closes one token. Any text
    // after the last blank becomes a final token.
    for (qsizetype index = lineStartWord; index < beforeWord; ++index) {
        token += wordText(transcript, index);
        if (token.contains(QLatin1Char(' '))) {
            tokens.append(token.trimmed());
            token.clear();
        }
    }
    if (!token.isEmpty())
        tokens.append(token.trimmed());
    // For "[12:00] <bob> song.mp3" the tokens before the sound are "[12:00]" and "<bob>", so this
    // returns "bob". A bracket with nothing inside, like "<>", is skipped.
    for (const QString &candidate : std::as_const(tokens))
        if (candidate.size() > 2 && candidate.startsWith(QLatin1Char('<')) && candidate.endsWith(QLatin1Char('>')))
            return candidate.mid(1, candidate.size() - 2).trimmed();
    // A first token of two characters or fewer has nothing left once its ends are cut, so the
    // result is empty.
    if (tokens.isEmpty() || tokens.first().size() <= 2)
        return {};
    return tokens.first().mid(1, tokens.first().size() - 2).trimmed();
}

} // namespace

QString withoutTrailingPunctuation(QStringView text)
{
    while (!text.isEmpty()) {
        const QChar last = text.back();
        // For "x.com)." the "." goes first, then the ")" goes because no "(" opens it. In
        // "(x.com)" the counts are equal, so the ")" stays.
        if (last == QLatin1Char('.') || last == QLatin1Char(',') || last == QLatin1Char('>')) {
            text.chop(1);
        } else if (last == QLatin1Char(')')
                   && text.count(QLatin1Char('(')) < text.count(QLatin1Char(')'))) {
            text.chop(1);
        } else {
            break;
        }
    }
    return text.toString();
}

std::optional<LinkTarget> classify(QStringView token)
{
    token = token.trimmed();
    if (token.isEmpty())
        return std::nullopt;
    // Web addresses are tested first, so a "#" inside a URL never makes it a channel.
    if (const qsizetype start = webStart(token); start >= 0) {
        const QString address = withoutTrailingPunctuation(token.mid(start));
        // A scheme or "www." with nothing after it is no address.
        for (QLatin1StringView marker : webMarkers)
            if (address.compare(marker, Qt::CaseInsensitive) == 0)
                return std::nullopt;
        return LinkTarget{LinkKind::Web, address, {}};
    }
    if (token.startsWith(QLatin1Char('#')) || token.startsWith(QLatin1String("@#"))
        || token.startsWith(QLatin1String("+#"))) {
        // "@#chan" and "+#chan" drop their prefix. A lone "#" is refused by the size check.
        const QStringView channel = token.front() == QLatin1Char('#') ? token : token.mid(1);
        const QString name = withoutTrailingPunctuation(channel);
        if (name.size() < 2)
            return std::nullopt;
        return LinkTarget{LinkKind::Channel, name, {}};
    }
    if (namesSoundFile(token))
        return LinkTarget{LinkKind::Sound, withoutTrailingPunctuation(token), {}};
    // This needs the first ">" to be the token's last character, so "<a>b>" is no nick.
    if (token.front() == QLatin1Char('<') && token.indexOf(QLatin1Char('>')) == token.size() - 1) {
        const QString nick = token.mid(1, token.size() - 2).trimmed().toString();
        if (nick.isEmpty())
            return std::nullopt;
        return LinkTarget{LinkKind::Nick, nick, {}};
    }
    return std::nullopt;
}

std::optional<QUrl> webAddress(const QString &linkText)
{
    QString text = linkText.trimmed();
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text, QUrl::TolerantMode);
    // QUrl keeps the path, query and fragment as written and lowers only scheme and host.
    const QString scheme = url.scheme(); // already lower case
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("ftp"))
        return std::nullopt;
    return url;
}

std::optional<TranscriptLink> linkAt(const Transcript &transcript, qsizetype hitWord, qsizetype firstVisible,
                                     qsizetype lastVisible)
{
    if (hitWord < firstVisible || hitWord > lastVisible || hitWord < 0)
        return std::nullopt;
    const Transcript::PlacedWord hit = transcript.word(hitWord);
    QString token = hit.text();
    qsizetype first = hitWord;
    qsizetype last = hitWord;

    // A hit word that ends in a blank finishes the token. Otherwise the token runs on into the
    // following words, which are split by style changes.
    if (!token.endsWith(QLatin1Char(' '))) {
        for (qsizetype index = hitWord + 1; index <= lastVisible; ++index) {
            const Transcript::PlacedWord next = transcript.word(index);
            if (next.lineStart)
                break;
            const QString text = next.text();
            // A word that holds a blank ends the token here. It is part of the token only when the
            // blank is its last character.
            if (text.contains(QLatin1Char(' '))) {
                if (text.endsWith(QLatin1Char(' '))) {
                    token += text;
                    last = index;
                }
                break;
            }
            token += text;
            last = index;
        }
    }
    if (!hit.lineStart) {
        for (qsizetype index = hitWord - 1; index >= firstVisible; --index) {
            const Transcript::PlacedWord previous = transcript.word(index);
            const QString text = previous.text();
            // A previous word that ends in a blank closes an earlier token, so it is left out. One
            // whose blank comes earlier still carries this token's start, so it is put in front.
            if (text.contains(QLatin1Char(' '))) {
                if (!text.endsWith(QLatin1Char(' '))) {
                    token.prepend(text);
                    first = index;
                }
                break;
            }
            token.prepend(text);
            first = index;
            // The line's first word is taken and then the walk stops, so a token never reaches
            // back into the line above.
            if (previous.lineStart)
                break;
        }
    }

    std::optional<LinkTarget> target = classify(token);
    if (!target)
        return std::nullopt;
    if (target->kind == LinkKind::Sound) {
        // The nick offering the file stands at the start of the line, which must be shown.
        qsizetype lineStart = -1;
        // The walk goes back only through visible words. A line whose start is scrolled out of
        // view yields no sound link.
        for (qsizetype index = first; index >= firstVisible; --index) {
            if (transcript.word(index).lineStart) {
                lineStart = index;
                break;
            }
        }
        // When the sound word itself starts the line, there are no words before it that could name
        // an offerer.
        if (lineStart < 0 || lineStart == first)
            return std::nullopt;
        target->offeredBy = soundOfferer(transcript, lineStart, first);
        if (target->offeredBy.isEmpty())
            return std::nullopt;
    }
    return TranscriptLink{*target, first, last};
}

} // namespace halyx::Links
