// Links in transcript text: what a token links to, which addresses may open, how the words
// around the pointer make a token, and the text a selection copies.
#include "chat/Transcript.h"
#include "chat/TranscriptLinks.h"
#include "chat/TranscriptSelection.h"

#include <QtTest>

using namespace halyx;

// Registers LinkKind with Qt's meta-type system, which QTest::addColumn<LinkKind> and QFETCH need
// before a LinkKind column can be used.
Q_DECLARE_METATYPE(halyx::LinkKind)

namespace {

// A status-chat theme in which every kind of text gets the same look, so all lines are measured
// with one font and size whatever their kind.
Theme testTheme()
{
    Theme theme = Theme::statusChatView();
    for (KindLook &look : theme.kinds)
        look = {QStringLiteral("DejaVu Sans"), 12, Colours::black, false, false};
    return theme;
}

// The index of the first word of the transcript whose text starts with prefix.
qsizetype wordStarting(const Transcript &transcript, const QString &prefix)
{
    for (qsizetype index = 0; index < transcript.wordCount(); ++index)
        if (transcript.word(index).text().startsWith(prefix))
            return index;
    // -1 when no word starts with prefix; callers that pass it on unchecked must be sure the word
    // exists.
    return -1;
}

// The link under the first word starting with prefix, or nothing when no such word exists. The
// last two arguments of linkAt bound the words counted as shown, here from the first word to the
// last.
std::optional<TranscriptLink> linkAtWord(const Transcript &transcript, const QString &prefix)
{
    const qsizetype word = wordStarting(transcript, prefix);
    if (word < 0)
        return std::nullopt;
    return Links::linkAt(transcript, word, 0, transcript.wordCount() - 1);
}

} // namespace

class TranscriptLinksTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void classify_data();
    void classify();
    void webAddress_data();
    void webAddress();
    void tokenJoinsWordsSplitByCodes();
    void tokenStopsAtTheLineStart();
    void soundLinkNamesTheNickOfItsLine_data();
    void soundLinkNamesTheNickOfItsLine();
    void soundLinkNeedsItsLineStartShown();
    void selectionAcrossLinesCopiesWithCrLf();
    void selectionInOneWord();
    void selectionNeverReachesBack();
};

void TranscriptLinksTest::classify_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("isLink");
    QTest::addColumn<LinkKind>("kind");
    QTest::addColumn<QString>("text");

    // A row for a token that classify must accept, giving the kind and the text it must report.
    const auto link = [](const char *name, const QString &token, LinkKind kind, const QString &text) {
        QTest::newRow(name) << token << true << kind << text;
    };
    // A row for a token classify must refuse; its kind and text columns are never read, because
    // classify returns before fetching them.
    const auto none = [](const char *name, const QString &token) {
        QTest::newRow(name) << token << false << LinkKind::Web << QString();
    };
    link("www", "www.example.com", LinkKind::Web, "www.example.com");
    link("www inside", "see:www.example.com", LinkKind::Web, "www.example.com");
    link("http", "http://example.com/a", LinkKind::Web, "http://example.com/a");
    link("https", "https://example.com/Watch?v=AbC", LinkKind::Web, "https://example.com/Watch?v=AbC");
    link("scheme in capitals", "HTTPS://Example.com/Path", LinkKind::Web, "HTTPS://Example.com/Path");
    link("WWW in capitals", "WWW.Example.COM", LinkKind::Web, "WWW.Example.COM");
    link("ftp", "ftp://files.example.org/pub", LinkKind::Web, "ftp://files.example.org/pub");
    link("address keeps its case", "http://ex.com/Foo/BAR", LinkKind::Web, "http://ex.com/Foo/BAR");
    // Trailing punctuation and enclosing brackets are trimmed from the token, but a parenthesis
    // pair inside the address is kept: "Foo_(bar)." loses only the full stop.
    link("full stop after", "http://example.com/page.", LinkKind::Web, "http://example.com/page");
    link("comma after", "www.example.com,", LinkKind::Web, "www.example.com");
    link("in parentheses", "(http://example.com/x)", LinkKind::Web, "http://example.com/x");
    link("in angle brackets", "<http://example.com/x>", LinkKind::Web, "http://example.com/x");
    link("own parenthesis stays", "http://en.example.org/wiki/Foo_(bar)", LinkKind::Web,
         "http://en.example.org/wiki/Foo_(bar)");
    link("own parenthesis then stop", "http://en.example.org/wiki/Foo_(bar).", LinkKind::Web,
         "http://en.example.org/wiki/Foo_(bar)");
    // An address ending in a sound file's extension is still a web link, so the web check takes
    // precedence over the sound check.
    link("web before sound", "www.example.com/a.wav", LinkKind::Web, "www.example.com/a.wav");
    // Refused: a scheme with nothing after it, schemes other than http, https and ftp, and a word
    // with no address shape.
    none("scheme alone", "http://");
    none("file scheme", "file:///etc/passwd");
    none("javascript", "javascript:alert(1)");
    none("plain word", "hello");
    none("mailto", "mailto:someone@example.com");

    link("channel", "#halyx", LinkKind::Channel, "#halyx");
    // A leading @ or + before the channel's # is dropped from the link text.
    link("operator's channel", "@#halyx", LinkKind::Channel, "#halyx");
    link("voiced channel", "+#halyx", LinkKind::Channel, "#halyx");
    link("channel then comma", "#halyx,", LinkKind::Channel, "#halyx");
    none("hash alone", "#");
    none("at without hash", "@halyx");

    link("wav", "song.wav", LinkKind::Sound, "song.wav");
    link("MP3 in capitals", "Song.MP3", LinkKind::Sound, "Song.MP3");
    link("mid", "tune.mid", LinkKind::Sound, "tune.mid");
    link("mp2 then stop", "old.mp2.", LinkKind::Sound, "old.mp2");

    link("nick", "<someone>", LinkKind::Nick, "someone");
    // A nick token must end at its closing bracket, hold exactly one and have at least one
    // character inside.
    none("nick with text after", "<someone>:");
    none("two closings", "<a>b>");
    none("empty nick", "<>");
}

// Fetches kind and text only for accepted tokens, since refused rows carry nothing to compare.
void TranscriptLinksTest::classify()
{
    QFETCH(QString, token);
    QFETCH(bool, isLink);
    const std::optional<LinkTarget> target = Links::classify(token);
    QCOMPARE(target.has_value(), isLink);
    if (!isLink)
        return;
    QFETCH(LinkKind, kind);
    QFETCH(QString, text);
    QCOMPARE(target->kind, kind);
    QCOMPARE(target->text, text);
}

void TranscriptLinksTest::webAddress_data()
{
    QTest::addColumn<QString>("linkText");
    // Each row gives the text of a link and the address it may open, encoded in full.
    QTest::addColumn<QString>("opens"); // empty: refused

    QTest::newRow("www gets http") << "www.example.com/Path" << "http://www.example.com/Path";
    QTest::newRow("https as written") << "https://example.com/watch?v=dQw4W" << "https://example.com/watch?v=dQw4W";
    QTest::newRow("scheme lowered, path kept") << "HTTP://example.com/CaseMatters" << "http://example.com/CaseMatters";
    QTest::newRow("ftp") << "ftp://ftp.example.org/pub/" << "ftp://ftp.example.org/pub/";
    // Only http, https, ftp and bare www texts open; other schemes and an http address with an
    // empty host give no address.
    QTest::newRow("file refused") << "file:///etc/passwd" << "";
    QTest::newRow("javascript refused") << "javascript:alert(1)" << "";
    QTest::newRow("data refused") << "data:text/html,hi" << "";
    QTest::newRow("no host refused") << "http:///etc/passwd" << "";
    QTest::newRow("plain word refused") << "example" << "";
}

void TranscriptLinksTest::webAddress()
{
    QFETCH(QString, linkText);
    QFETCH(QString, opens);
    const std::optional<QUrl> url = Links::webAddress(linkText);
    // An empty expected address means webAddress must refuse the text.
    QCOMPARE(url.has_value(), !opens.isEmpty());
    if (url)
        QCOMPARE(url->toString(QUrl::FullyEncoded), opens);
}

void TranscriptLinksTest::tokenJoinsWordsSplitByCodes()
{
    Transcript transcript(testTheme());
    transcript.setTextEdges(0, 2000);
    // The colour code cuts the address into two words; the token puts them back together.
    transcript.addLine(LineKind::Other, QStringLiteral("<bob> look http://exa\x03" "4mple.com/Pics now"));
    const std::optional<TranscriptLink> fromTail = linkAtWord(transcript, QStringLiteral("mple"));
    QVERIFY(fromTail);
    QCOMPARE(fromTail->target.kind, LinkKind::Web);
    QCOMPARE(fromTail->target.text, QStringLiteral("http://example.com/Pics"));
    const std::optional<TranscriptLink> fromHead = linkAtWord(transcript, QStringLiteral("http"));
    QVERIFY(fromHead);
    // Hovering either half gives the same first and last word, so the link is one token across
    // both words.
    QCOMPARE(fromHead->firstWord, fromTail->firstWord);
    QCOMPARE(fromHead->lastWord, fromTail->lastWord);
    QVERIFY(fromHead->lastWord > fromHead->firstWord);

    const std::optional<TranscriptLink> nick = linkAtWord(transcript, QStringLiteral("<bob>"));
    QVERIFY(nick);
    // A nick link has no third field, which only sound links fill in.
    QCOMPARE(nick->target, (LinkTarget{LinkKind::Nick, QStringLiteral("bob"), {}}));
    // Plain words around the address give no link.
    QVERIFY(!linkAtWord(transcript, QStringLiteral("look")));
    QVERIFY(!linkAtWord(transcript, QStringLiteral("now")));
}

void TranscriptLinksTest::tokenStopsAtTheLineStart()
{
    Transcript transcript(testTheme());
    transcript.setTextEdges(0, 2000);
    // The first line ends without a blank; the next begins a new token all the same.
    transcript.addLine(LineKind::Other, QStringLiteral("join @#first"));
    // This line starts with a channel right after a line ending in one, with no blank between them
    // in the word stream.
    transcript.addLine(LineKind::Other, QStringLiteral("#second then"));
    const std::optional<TranscriptLink> first = linkAtWord(transcript, QStringLiteral("@#first"));
    QVERIFY(first);
    QCOMPARE(first->target, (LinkTarget{LinkKind::Channel, QStringLiteral("#first"), {}}));
    const std::optional<TranscriptLink> second = linkAtWord(transcript, QStringLiteral("#second"));
    QVERIFY(second);
    QCOMPARE(second->target.text, QStringLiteral("#second"));
    // A one-word span shows the token did not join "@#first" from the line above.
    QCOMPARE(second->firstWord, second->lastWord);
}

void TranscriptLinksTest::soundLinkNamesTheNickOfItsLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("nick");
    // The nick is found whether it opens the line in angle brackets, follows a time stamp, or is
    // written between hyphens as in a notice.
    QTest::newRow("nick first") << "<dj> type !dj Hits.mp3 to get it" << "dj";
    QTest::newRow("after a time stamp") << "10:42 <dj> grab Hits.mp3" << "dj";
    QTest::newRow("a notice") << "-dj- grab Hits.mp3" << "dj";
}

void TranscriptLinksTest::soundLinkNamesTheNickOfItsLine()
{
    QFETCH(QString, line);
    QFETCH(QString, nick);
    Transcript transcript(testTheme());
    transcript.setTextEdges(0, 2000);
    transcript.addLine(LineKind::Other, line);
    const std::optional<TranscriptLink> link = linkAtWord(transcript, QStringLiteral("Hits"));
    QVERIFY(link);
    // A sound link's third field names the nick of the line it appears in.
    QCOMPARE(link->target, (LinkTarget{LinkKind::Sound, QStringLiteral("Hits.mp3"), nick}));
}

void TranscriptLinksTest::soundLinkNeedsItsLineStartShown()
{
    Transcript transcript(testTheme());
    transcript.setTextEdges(0, 2000);
    transcript.addLine(LineKind::Other, QStringLiteral("<dj> grab Hits.mp3"));
    const qsizetype word = wordStarting(transcript, QStringLiteral("Hits"));
    // With the range starting at word 0, the line's nick word is shown and the link is found;
    // starting at word 1 leaves "<dj>" outside the shown range, and linkAt gives nothing.
    QVERIFY(Links::linkAt(transcript, word, 0, word));
    QVERIFY(!Links::linkAt(transcript, word, 1, word));
}

void TranscriptLinksTest::selectionAcrossLinesCopiesWithCrLf()
{
    Transcript transcript(testTheme());
    transcript.setTextEdges(0, 2000);
    transcript.addLine(LineKind::Other, QStringLiteral("first line here"));
    transcript.addLine(LineKind::Other, QStringLiteral("second line there"));
    // The selection works on word indexes and x positions within the transcript's layout.
    TranscriptSelection selection(transcript);
    const Transcript::PlacedWord line = transcript.word(wordStarting(transcript, QStringLiteral("line")));
    const Transcript::PlacedWord second = transcript.word(wordStarting(transcript, QStringLiteral("second")));
    // From the middle of "line" to just beyond the last pixel of "second ".
    selection.start(line.index, line.x + transcript.textWidth(line.style, u"li") + 1);
    selection.extend(second.index, second.x + second.width - 1);
    // Lines in the copied text are joined with a carriage return and a line feed, and the end word
    // is taken with its trailing blank.
    QCOMPARE(selection.selectedText(), QStringLiteral("ne here\r\nsecond "));
    // Ending inside a later word takes that word through the character under the pointer.
    selection.extend(second.index, second.x + transcript.textWidth(second.style, u"se") + 1);
    QCOMPARE(selection.selectedText(), QStringLiteral("ne here\r\nsec"));
}

void TranscriptLinksTest::selectionInOneWord()
{
    Transcript transcript(testTheme());
    transcript.setTextEdges(0, 2000);
    transcript.addLine(LineKind::Other, QStringLiteral("abcdef"));
    const Transcript::PlacedWord word = transcript.word(0);
    // The x of one pixel inside the character after the first `characters` ones: xIn(1) falls on
    // "b", xIn(3) on "d".
    const auto xIn = [&](int characters) { return word.x + transcript.textWidth(word.style, QStringView(u"abcdef").left(characters)) + 1; };
    TranscriptSelection selection(transcript);
    selection.start(0, xIn(1));
    selection.extend(0, xIn(3));
    // Both ends are inclusive: from "b" through "d" copies "bcd".
    QCOMPARE(selection.selectedText(), QStringLiteral("bcd"));
    // A press without a move: the character under the pointer.
    selection.start(0, xIn(2));
    QCOMPARE(selection.selectedText(), QStringLiteral("c"));
    selection.clear();
    QVERIFY(!selection.active());
    // After clear, the selection is inactive and copies a null string.
    QCOMPARE(selection.selectedText(), QString());
}

void TranscriptLinksTest::selectionNeverReachesBack()
{
    Transcript transcript(testTheme());
    transcript.setTextEdges(0, 2000);
    transcript.addLine(LineKind::Other, QStringLiteral("one two three"));
    const Transcript::PlacedWord two = transcript.word(1);
    TranscriptSelection selection(transcript);
    // Starts in the middle of "two".
    selection.start(two.index, two.x + two.width / 2);
    // Back to the first word: the end becomes the start word, left of the start: nothing.
    selection.extend(0, transcript.word(0).x + 1);
    // The end is held at the start word rather than moving to "one".
    QCOMPARE(selection.lastWord(), two.index);
    QCOMPARE(selection.selectedText(), QString());
}

QTEST_MAIN(TranscriptLinksTest)
#include "tst_transcriptlinks.moc"
