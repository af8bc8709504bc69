#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace halyx {

class Transcript;

// What a press on a link does: open a web address, join a channel, ask the user who offers a
// sound file for it, or talk to a user.
enum class LinkKind { Web, Channel, Sound, Nick };

struct LinkTarget
{
    LinkKind kind = LinkKind::Web;
    // The address, the channel, the sound file's name or the nickname.
    QString text;
    // For a sound: the user whose line offers it.
    QString offeredBy;
    bool operator==(const LinkTarget &) const = default;
};

// A link found in a transcript: what it is and the words it covers (indices into the transcript).
struct TranscriptLink
{
    LinkTarget target;
    qsizetype firstWord = -1;
    qsizetype lastWord = -1;
};

namespace Links {

// What a token (the text between two blanks) links to, if anything. First match wins: a web
// address ("www.", "http://", "https://", "ftp://", any letter case), a channel ("#", "@#",
// "+#"), a sound file (".wav", ".mid", ".mp2", ".mp3"; offeredBy is left empty), a nickname in
// angle brackets. Punctuation that ends a sentence is not part of a link.
std::optional<LinkTarget> classify(QStringView token);

// text without the ".", ",", ")" or ">" that follow it in a sentence; a ")" stays when text
// opened a parenthesis it closes.
QString withoutTrailingPunctuation(QStringView text);

// The address a web link opens: only http, https and ftp, "www." texts taken as http. The
// address keeps its letter case; only the scheme is lowered. Nothing for anything else.
std::optional<QUrl> webAddress(const QString &linkText);

// The link under a word of a transcript. The token is assembled from the words around hitWord
// (within the line, and within firstVisible..lastVisible, the words the view shows); a sound
// link also needs its line's start shown, where the nick offering it is.
std::optional<TranscriptLink> linkAt(const Transcript &transcript, qsizetype hitWord, qsizetype firstVisible,
                                     qsizetype lastVisible);

} // namespace Links

} // namespace halyx
