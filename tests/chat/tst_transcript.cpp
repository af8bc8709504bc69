// The transcript's words: formatting codes, the word cut, measuring and layout.
#include "chat/Transcript.h"
#include "support/TranscriptLines.h"
#include "themes/Theme.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace halyx;

namespace {

// The rows below show what each of these does: B, U and R toggle bold, underline and reverse, O
// resets to the kind's base style, and C starts a colour code of up to two digits, optionally
// followed by a comma and two more.
const QString B = QStringLiteral("\x02");
const QString C = QStringLiteral("\x03");
const QString O = QStringLiteral("\x0f");
const QString R = QStringLiteral("\x16");
const QString U = QStringLiteral("\x1f");

// Maps a colour reference to the name describe() prints: the two special references read "kind"
// and "view", and any other reference reads as its number.
QString colourName(quint8 ref)
{
    if (ref == WordStyle::KindColour)
        return QStringLiteral("kind");
    if (ref == WordStyle::ViewBackground)
        return QStringLiteral("view");
    return QString::number(ref);
}

// A word as "text{b,u,fg=..,bg=..}", the braces left out for the kind's plain base style.
QString describe(const Transcript::PlacedWord &word)
{
    QStringList attributes;
    if (word.style.bold())
        attributes << QStringLiteral("b");
    if (word.style.underline())
        attributes << QStringLiteral("u");
    // fg appears only when the text colour differs from the kind's own, and bg only when the word
    // is opaque, which is how "no fill" shows.
    if (word.style.textColour() != WordStyle::KindColour)
        attributes << QStringLiteral("fg=") + colourName(word.style.textColour());
    if (word.style.opaque())
        attributes << QStringLiteral("bg=") + colourName(word.style.backColour());
    return attributes.isEmpty() ? word.text() : word.text() + QLatin1Char('{') + attributes.join(QLatin1Char(',')) + QLatin1Char('}');
}

QStringList wordsOf(const Transcript &transcript)
{
    QStringList out;
    // Visits every word of rows 0 to rowCount() - 1 in order, both ends included.
    transcript.forEachWord(0, transcript.rowCount() - 1, [&](const Transcript::PlacedWord &word) { out << describe(word); });
    return out;
}

QStringList wordTexts(const Transcript &transcript)
{
    QStringList out;
    transcript.forEachWord(0, transcript.rowCount() - 1, [&](const Transcript::PlacedWord &word) { out << word.text(); });
    return out;
}

} // namespace

class TranscriptTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formattingCodes_data();
    void formattingCodes();
    void ignoredCodesAreRemovedWithoutEffect_data();
    void ignoredCodesAreRemovedWithoutEffect();
    void boldTogglesFromTheKindsBase();
    void stylesLookUpTheThemesColours();
    void asciiWidthsMatchTheFontEngine_data();
    void asciiWidthsMatchTheFontEngine();
    void longRunsAreCutAtEightyPixels();
    void cutsNeverSplitACharacter();
    void emptyLineMakesAnEmptyRow();
    void linesStartRowsAtTheLeftEdge();
    void wrappedRowsAreIndentedAndGreedy();
    void trailingSpaceCountsTowardsTheWrap();
    void changingEdgesLaysOutWithoutMeasuring();
    void wordUnderAPoint();
    void newThemeMeasuresAgain();
    void transcriptsInOtherFontsMeasureApart();
    void clearRemovesEverything();
    void lineLimitDropsTheOldestLines_data();
    void lineLimitDropsTheOldestLines();
    void loweringTheLimitDropsAtOnce();
};

void TranscriptTest::formattingCodes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");

    // Blanks stay at the end of the word before them, so the words join back into the line.
    QTest::newRow("plain words keep their spaces") << QStringLiteral("hello big world") << QStringList{"hello ", "big ", "world"};
    QTest::newRow("colour and background") << C + "4,2a" << QStringList{"a{fg=4,bg=2}"};
    QTest::newRow("two-digit colour") << C + "12abc" << QStringList{"abc{fg=12}"};
    QTest::newRow("colour then non-digit restores") << C + "4x " + C + "abc" << QStringList{"x {fg=4}", "abc"};
    // 45 takes both digits but is 16 or more, so it sets no colour; 04 takes both digits and means
    // 4; 16 is taken and ignored as well.
    QTest::newRow("45 takes both digits, changes nothing") << C + "45x" << QStringList{"x"};
    QTest::newRow("04 is red") << C + "04red" << QStringList{"red{fg=4}"};
    QTest::newRow("16 is removed and changes nothing") << C + "16x" << QStringList{"x"};
    // A code at the very end makes no word; an earlier code followed only by codes starts an empty
    // word that carries the style so far, as with B B and B U B.
    QTest::newRow("trailing code is dropped") << "hi" + B << QStringList{"hi"};
    QTest::newRow("only the last trailing code is dropped") << "hi" + B + B << QStringList{"hi", "{b}"};
    QTest::newRow("codes only") << B + U + B << QStringList{"{b}", "{b,u}"};
    // A line made of a single code still yields one word, with empty text.
    QTest::newRow("a single code") << C << QStringList{""};
    QTest::newRow("bold toggles") << "a" + B + "b" + B + "c" << QStringList{"a", "b{b}", "c"};
    QTest::newRow("underline") << U + "a" << QStringList{"a{u}"};
    // Reverse uses the view background as the text colour and the kind colour as the fill, and a
    // second reverse restores the plain style; after a colour code it still swaps the kind's
    // colours, not 4 and 2.
    QTest::newRow("reverse twice") << R + "a " + R + "b" << QStringList{"a {fg=view,bg=kind}", "b"};
    QTest::newRow("reverse after colour uses the kind's colours")
        << C + "4,2a" + R + "b" << QStringList{"a{fg=4,bg=2}", "b{fg=view,bg=kind}"};
    QTest::newRow("plain resets everything")
        << B + U + C + "4,2x" + O + "y" << QStringList{"{b}", "{b,u}", "x{b,u,fg=4,bg=2}", "y"};
    // A colour code without a comma clears the earlier fill; a comma with no digit after it is
    // taken into the code, so x keeps only fg 4; a comma after a blank is ordinary text.
    QTest::newRow("colour without comma keeps no fill") << C + "4,2a" + C + "5b" << QStringList{"a{fg=4,bg=2}", "b{fg=5}"};
    QTest::newRow("comma with nothing after ends the code") << C + "4,x" << QStringList{"x{fg=4}"};
    QTest::newRow("comma only counts inside the word")
        << C + "4 hello, world" << QStringList{" {fg=4}", "hello, {fg=4}", "world{fg=4}"};
    QTest::newRow("two digits then comma") << C + "12,5x" << QStringList{"x{fg=12,bg=5}"};
    // 99 is read as two digits but, being 16 or more, sets no fill.
    QTest::newRow("background of 16 or more is not set") << C + "3,99x" << QStringList{"x{fg=3}"};
    QTest::newRow("colour code keeps bold") << B + "a" + C + "9b" << QStringList{"a{b}", "b{b,fg=9}"};
    // A colour code keeps bold but ends a reversed fill.
    QTest::newRow("colour code ends a reversed fill") << R + "a" + C + "9b" << QStringList{"a{fg=view,bg=kind}", "b{fg=9}"};
    // A code splits the run it sits in, so the blank after it becomes a word of its own, as a run
    // of leading blanks does.
    QTest::newRow("code then space") << "x " + B + " y" << QStringList{"x ", " {b}", "y{b}"};
    QTest::newRow("leading spaces") << QStringLiteral("  a") << QStringList{"  ", "a"};
}

void TranscriptTest::formattingCodes()
{
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    Transcript transcript(test::dejaVuTheme());
    // Edges this wide keep every word on one row, so layout plays no part in the words compared.
    transcript.setTextEdges(0, 100000);
    transcript.addLine(LineKind::Other, line);
    QCOMPARE(wordsOf(transcript), words);
    QCOMPARE(transcript.lineCount(), 1);
}

void TranscriptTest::ignoredCodesAreRemovedWithoutEffect_data()
{
    QTest::addColumn<QString>("ignored");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");

    // An ignored kind of code is still removed, digits included, and the other parts of the code
    // keep their effect: with the text colour ignored, the fill still applies.
    QTest::newRow("text colour: digits still removed") << "textColour" << C + "04red" << QStringList{"red"};
    QTest::newRow("text colour: background still applies") << "textColour" << C + "4,2a" << QStringList{"a{bg=2}"};
    QTest::newRow("back colour") << "backColour" << C + "4,2a" << QStringList{"a{fg=4}"};
    QTest::newRow("bold") << "bold" << B + "a" << QStringList{"a"};
    QTest::newRow("underline") << "underline" << U + "a" << QStringList{"a"};
    QTest::newRow("reverse") << "reverse" << R + "a" << QStringList{"a"};
}

void TranscriptTest::ignoredCodesAreRemovedWithoutEffect()
{
    QFETCH(QString, ignored);
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    Theme theme = test::dejaVuTheme();
    // Only the flag named in the row is set; the other flags stay false.
    theme.ignored.textColour = ignored == QLatin1String("textColour");
    theme.ignored.backColour = ignored == QLatin1String("backColour");
    theme.ignored.bold = ignored == QLatin1String("bold");
    theme.ignored.underline = ignored == QLatin1String("underline");
    theme.ignored.reverse = ignored == QLatin1String("reverse");
    Transcript transcript(theme);
    transcript.setTextEdges(0, 100000);
    transcript.addLine(LineKind::Other, line);
    QCOMPARE(wordsOf(transcript), words);
}

void TranscriptTest::boldTogglesFromTheKindsBase()
{
    Theme theme = test::dejaVuTheme();
    theme.kind(LineKind::You).bold = true;
    Transcript transcript(theme);
    transcript.setTextEdges(0, 100000);
    // The You kind is bold by base: B toggles bold off for b, and O returns to the base, so c is
    // bold again.
    transcript.addLine(LineKind::You, "a " + B + "b " + O + "c");
    QCOMPARE(wordsOf(transcript), (QStringList{"a {b}", "b ", "c{b}"}));
}

void TranscriptTest::stylesLookUpTheThemesColours()
{
    Theme theme = test::dejaVuTheme();
    theme.backColour = 0x00FF00;                     // lime background
    theme.kind(LineKind::Server).colour = 0x0000FF; // red server text
    Transcript transcript(theme);
    transcript.setTextEdges(0, 100000);
    transcript.addLine(LineKind::Server, "a " + R + "b " + C + "12,8c");

    // Theme colours keep red in the low byte, as 0x0000FF reads back as QColor(255, 0, 0). Word 0
    // is plain, in the kind colour with no fill; word 1 is reversed, taking the view background as
    // text and the kind colour as fill; word 2 takes palette entries 12 and 8.
    const Transcript::Look plain = transcript.look(transcript.word(0).style);
    QCOMPARE(plain.text, QColor(255, 0, 0));
    QVERIFY(!plain.opaque);
    const Transcript::Look reversed = transcript.look(transcript.word(1).style);
    QCOMPARE(reversed.text, QColor(0, 255, 0));
    QCOMPARE(reversed.back, QColor(255, 0, 0));
    QVERIFY(reversed.opaque);
    const Transcript::Look coloured = transcript.look(transcript.word(2).style);
    QCOMPARE(coloured.text, QColor(0, 0, 255));
    QCOMPARE(coloured.back, QColor(255, 255, 0));
    QVERIFY(coloured.font->bold() == false);
}

void TranscriptTest::asciiWidthsMatchTheFontEngine_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");
    QTest::newRow("sans 9") << "DejaVu Sans" << 9 << false;
    QTest::newRow("sans 12 bold") << "DejaVu Sans" << 12 << true;
    QTest::newRow("serif 10") << "DejaVu Serif" << 10 << false;
    QTest::newRow("mono 8") << "DejaVu Sans Mono" << 8 << false;
    QTest::newRow("default chat font") << "MS SANS SERIF" << 8 << false;
}

// Words are measured from a table of glyph advances; drawn text must take exactly that room.
void TranscriptTest::asciiWidthsMatchTheFontEngine()
{
    QFETCH(QString, font);
    QFETCH(int, size);
    QFETCH(bool, bold);
    Theme theme = test::dejaVuTheme();
    // Replaces the Other kind's font with the row's family, size and weight.
    theme.kind(LineKind::Other) = {font, size, Colours::black, bold, false};
    Transcript transcript(theme);
    transcript.setTextEdges(0, 100000);
    // The line mixes letter pairs such as AV and To with punctuation, digits and brackets; each
    // word's width must equal the engine's advance for the same text.
    const QString line = QStringLiteral("The quick brown fox, jumps; over 12 lazy dogs! AVAWAY To Ty {[()]} ~`'\" ");
    transcript.addLine(LineKind::Other, line);
    // Control characters that are not formatting codes stay in the text and take their room
    // (the italic code among them), whether the table or the engine measures them.
    QString controls;
    // Each value from 1 to 31 that is not a formatting code appears twice inside one word, so it
    // is measured between letters.
    for (char16_t c = 1; c < 0x20; ++c) {
        if (!IrcCodes::isCode(QChar(c)))
            controls += QStringLiteral("a") + QChar(c) + QStringLiteral("word") + QChar(c) + QStringLiteral("b ");
    }
    transcript.addLine(LineKind::Other, controls + QStringLiteral("\x1Ditalic\x1D \x01ACTION\x01 \x1D \x1D\x1D \x07\x1Dx"));
    const QFontMetrics metrics(theme.baseFont(LineKind::Other));
    // Every word of both lines is checked against QFontMetrics for the kind's base font.
    for (qsizetype i = 0; i < transcript.wordCount(); ++i) {
        const Transcript::PlacedWord word = transcript.word(i);
        QCOMPARE(word.width, metrics.horizontalAdvance(word.text()));
    }
}

void TranscriptTest::longRunsAreCutAtEightyPixels()
{
    Transcript transcript(test::dejaVuTheme());
    transcript.setTextEdges(0, 100000);
    // 120 wide letters are far more than maxWordWidth, so the run is cut into pieces that join
    // back into the text.
    const QString run(120, QLatin1Char('m'));
    transcript.addLine(LineKind::Other, run + QStringLiteral(" end"));
    const QFontMetrics metrics(test::dejaVuTheme().baseFont(LineKind::Other));
    const QStringList texts = wordTexts(transcript);
    QVERIFY(texts.size() > 2);
    QCOMPARE(texts.join(QString()), run + QStringLiteral(" end"));
    // The last two words are left out: the run's final piece may be short, and "end" is a word of
    // its own.
    for (qsizetype i = 0; i + 2 < texts.size(); ++i) {
        QVERIFY(metrics.horizontalAdvance(texts[i]) <= Transcript::maxWordWidth);
        // The longest start that fits: one more character would not.
        QVERIFY(metrics.horizontalAdvance(texts[i] + texts[i + 1].front()) > Transcript::maxWordWidth);
    }
    // The pieces wrap like other words: with a 100-pixel area each piece has a row of its own.
    transcript.setTextEdges(0, 100);
    // There is at least one row per piece, and the bound lets one pair of words share a row.
    QVERIFY(transcript.rowCount() >= texts.size() - 1);
}

void TranscriptTest::cutsNeverSplitACharacter()
{
    Transcript transcript(test::dejaVuTheme());
    transcript.setTextEdges(0, 100000);
    QString run;
    for (int i = 0; i < 40; ++i)
        run += QString::fromUtf8("\xF0\x9F\x98\x80") + QString::fromUtf8("e\xCC\x81"); // emoji, e + accent
    transcript.addLine(LineKind::Other, run);
    const QStringList texts = wordTexts(transcript);
    // Cuts may fall only between whole characters: no piece starts with the second half of a
    // surrogate pair or ends with the first half, and none starts with the accent that belongs to
    // the e before it.
    QVERIFY(texts.size() > 1);
    QCOMPARE(texts.join(QString()), run);
    for (const QString &text : texts) {
        QVERIFY(!text.front().isLowSurrogate());
        QVERIFY(!text.back().isHighSurrogate());
        QVERIFY(text.front() != QChar(0x0301));
    }
}

void TranscriptTest::emptyLineMakesAnEmptyRow()
{
    Transcript transcript(test::dejaVuTheme());
    transcript.setTextEdges(0, 500);
    transcript.addLine(LineKind::Other, QStringLiteral("one"));
    // An empty line and a line of codes only (B U keeps one empty bold word because the trailing U
    // is dropped) each make one zero-width word on a row of its own, so four lines give four rows
    // and four words.
    transcript.addLine(LineKind::Other, QString());
    transcript.addLine(LineKind::Other, B + U);
    transcript.addLine(LineKind::Other, QStringLiteral("two"));
    QCOMPARE(transcript.rowCount(), 4);
    QCOMPARE(transcript.wordCount(), 4);
    QCOMPARE(transcript.word(1).width, 0);
    QVERIFY(transcript.word(1).lineStart);
    // Rows stack at the kind's line height, so the fourth row starts at three line heights.
    QCOMPARE(transcript.row(3).y, 3 * transcript.lineHeight(LineKind::Other));
}

void TranscriptTest::linesStartRowsAtTheLeftEdge()
{
    Theme theme = test::dejaVuTheme();
    theme.kind(LineKind::Server).size = 14;
    Transcript transcript(theme);
    // With a left edge of 7 and a taller Server kind, each line starts a row at x 7, the words of
    // a line follow on from the previous word's right end, and each row is as high as its own
    // kind's line.
    transcript.setTextEdges(7, 500);
    transcript.addLine(LineKind::Other, QStringLiteral("a b"));
    transcript.addLine(LineKind::Server, QStringLiteral("c"));
    transcript.addLine(LineKind::Other, QStringLiteral("d"));
    QCOMPARE(transcript.rowCount(), 3);
    const Transcript::PlacedWord a = transcript.word(0);
    const Transcript::PlacedWord b = transcript.word(1);
    QCOMPARE(a.x, 7);
    QVERIFY(a.lineStart);
    QVERIFY(!b.lineStart);
    QCOMPARE(b.x, a.x + a.width);
    QCOMPARE(b.y, a.y);
    const Transcript::PlacedWord c = transcript.word(2);
    QCOMPARE(c.x, 7);
    QCOMPARE(c.y, a.y + transcript.lineHeight(LineKind::Other));
    QCOMPARE(c.height, transcript.lineHeight(LineKind::Server));
    QVERIFY(transcript.lineHeight(LineKind::Server) > transcript.lineHeight(LineKind::Other));
    QCOMPARE(transcript.word(3).y, c.y + transcript.lineHeight(LineKind::Server));
    QCOMPARE(transcript.word(3).row, 2);
}

void TranscriptTest::wrappedRowsAreIndentedAndGreedy()
{
    Transcript transcript(test::dejaVuTheme());
    const int left = 4;
    const int right = 150;
    transcript.setTextEdges(left, right);
    transcript.addLine(LineKind::Other, QStringLiteral("the quick brown fox jumps over the lazy dog again and again until the end"));
    QVERIFY(transcript.rowCount() > 2);
    for (qsizetype r = 0; r < transcript.rowCount(); ++r) {
        const Transcript::RowInfo row = transcript.row(r);
        // Only a line's first row starts at the left edge; wrapped rows start wrapIndent further
        // right.
        QCOMPARE(row.x, r == 0 ? left : left + Transcript::wrapIndent);
        QCOMPARE(row.wrapped, r > 0);
        const Transcript::PlacedWord last = transcript.word(row.endWord - 1);
        // No word passes the right edge, and each row is filled greedily: the next word would have
        // crossed the edge.
        QVERIFY(last.x + last.width <= right);
        if (r + 1 < transcript.rowCount()) {
            // The next row's first word did not fit after this row's last one.
            const Transcript::PlacedWord next = transcript.word(row.endWord);
            QVERIFY(last.x + last.width + next.width > right);
            QCOMPARE(next.y, row.y + row.height);
            QCOMPARE(next.row, r + 1);
        }
    }
}

void TranscriptTest::trailingSpaceCountsTowardsTheWrap()
{
    Transcript transcript(test::dejaVuTheme());
    transcript.setTextEdges(0, 100000);
    transcript.addLine(LineKind::Other, QStringLiteral("ab cd"));
    // Word 0 is "ab ", and its width includes the blank.
    const int withSpace = transcript.word(0).width;
    const int second = transcript.word(1).width;
    const QFontMetrics metrics(test::dejaVuTheme().baseFont(LineKind::Other));
    QVERIFY(withSpace > metrics.horizontalAdvance(QStringLiteral("ab")));
    // Room for "ab" and "cd" but not for the space between them.
    transcript.setTextEdges(0, withSpace + second - 1);
    QCOMPARE(transcript.rowCount(), 2);
    // A width of exactly the two words' sum fits them on one row, so the blank counts even though
    // it ends up between them.
    transcript.setTextEdges(0, withSpace + second);
    QCOMPARE(transcript.rowCount(), 1);
}

void TranscriptTest::changingEdgesLaysOutWithoutMeasuring()
{
    Transcript transcript(test::dejaVuTheme());
    transcript.setTextEdges(0, 1000);
    for (int i = 0; i < 50; ++i)
        transcript.addLine(LineKind::Other, QStringLiteral("line %1 with some words to wrap around").arg(i));
    QList<int> widths;
    for (qsizetype i = 0; i < transcript.wordCount(); ++i)
        widths << transcript.word(i).width;
    const qsizetype wideRows = transcript.rowCount();
    // setTextEdges() returns whether the layout changed: true for a new width, false for the same
    // edges again. Widths stay as first measured, so a relayout only moves words around.
    QVERIFY(transcript.setTextEdges(0, 120));
    QVERIFY(transcript.rowCount() > wideRows);
    QVERIFY(!transcript.setTextEdges(0, 120));
    for (qsizetype i = 0; i < transcript.wordCount(); ++i)
        QCOMPARE(transcript.word(i).width, widths[i]);
    QVERIFY(transcript.setTextEdges(0, 1000));
    // Going back to the first width restores the first row count.
    QCOMPARE(transcript.rowCount(), wideRows);
}

void TranscriptTest::wordUnderAPoint()
{
    Transcript transcript(test::dejaVuTheme());
    transcript.setTextEdges(5, 140);
    for (int i = 0; i < 20; ++i)
        transcript.addLine(LineKind::Other, QStringLiteral("word%1 and some more words here").arg(i));
    for (qsizetype i = 0; i < transcript.wordCount(); ++i) {
        const Transcript::PlacedWord word = transcript.word(i);
        if (word.width == 0)
            continue;
        // A word is hit anywhere from its top-left pixel to x + width - 1, y + height - 1;
        // zero-width words are skipped because they cover no pixel.
        QCOMPARE(transcript.wordAt(word.x, word.y), i);
        QCOMPARE(transcript.wordAt(word.x + word.width - 1, word.y + word.height - 1), i);
    }
    QCOMPARE(transcript.wordAt(0, 0), qsizetype(-1));          // in the left margin
    QCOMPARE(transcript.wordAt(10, -1), qsizetype(-1));        // above the first row
    QCOMPARE(transcript.wordAt(10, transcript.contentHeight()), qsizetype(-1)); // below the last
    QCOMPARE(transcript.wordAt(139, transcript.row(0).y), qsizetype(-1) ); // right of the row's end
}

void TranscriptTest::newThemeMeasuresAgain()
{
    Transcript transcript(test::dejaVuTheme());
    transcript.setTextEdges(0, 100000);
    transcript.addLine(LineKind::Other, QStringLiteral("measure me"));
    const int before = transcript.word(0).width;
    // setTheme() emits themeChanged once and measures every word again in the new fonts, so word
    // 0, "measure ", matches the 20-point advance and rows take the new line height.
    QSignalSpy themed(&transcript, &Transcript::themeChanged);
    Theme bigger = test::dejaVuTheme();
    bigger.kind(LineKind::Other).size = 20;
    transcript.setTheme(bigger);
    QCOMPARE(themed.count(), 1);
    QCOMPARE(transcript.word(0).width, QFontMetrics(bigger.baseFont(LineKind::Other)).horizontalAdvance(QStringLiteral("measure ")));
    QVERIFY(transcript.word(0).width > before);
    QCOMPARE(transcript.row(0).height, transcript.lineHeight(LineKind::Other));
}

// Transcripts share the measurements of the fonts they have in common, never those of others,
// whichever is made first or lives longer.
void TranscriptTest::transcriptsInOtherFontsMeasureApart()
{
    const QString word = QStringLiteral("ab ");
    Theme bigger = test::dejaVuTheme();
    bigger.kind(LineKind::Other).size = 20;
    Theme bold = test::dejaVuTheme();
    bold.kind(LineKind::Other).bold = true;
    auto first = std::make_unique<Transcript>(test::dejaVuTheme());
    Transcript large(bigger);
    Transcript heavy(bold);
    for (Transcript *each : {first.get(), &large, &heavy}) {
        each->setTextEdges(0, 100000);
        each->addLine(LineKind::Other, word);
    }
    const auto advance = [&](const Theme &theme) {
        QFont font = theme.baseFont(LineKind::Other);
        return QFontMetrics(font).horizontalAdvance(word);
    };
    QCOMPARE(first->word(0).width, advance(test::dejaVuTheme()));
    QCOMPARE(large.word(0).width, advance(bigger));
    QCOMPARE(heavy.word(0).width, advance(bold));
    QVERIFY(large.lineHeight(LineKind::Other) > first->lineHeight(LineKind::Other));

    // Destroying the first transcript must neither take away measurements that others still use
    // nor leave stale ones behind: a new transcript in the same font measures correctly, and the
    // large one keeps its widths.
    first.reset();
    Transcript again(test::dejaVuTheme());
    again.setTextEdges(0, 100000);
    again.addLine(LineKind::Other, word);
    QCOMPARE(again.word(0).width, advance(test::dejaVuTheme()));
    QCOMPARE(large.word(0).width, advance(bigger));
}

void TranscriptTest::clearRemovesEverything()
{
    Transcript transcript(test::dejaVuTheme());
    transcript.setTextEdges(0, 300);
    for (int i = 0; i < 3000; ++i)
        transcript.addLine(LineKind::Other, QStringLiteral("some text to fill the store %1").arg(i));
    // Three thousand lines fill the store; clear() emits cleared once and zeroes words, rows,
    // height and memory, and the transcript accepts lines again afterwards.
    QSignalSpy cleared(&transcript, &Transcript::cleared);
    transcript.clear();
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(transcript.wordCount(), 0);
    QCOMPARE(transcript.rowCount(), 0);
    QCOMPARE(transcript.contentHeight(), 0);
    QCOMPARE(transcript.memoryBytes(), std::size_t(0));
    transcript.addLine(LineKind::You, QStringLiteral("again"));
    QCOMPARE(wordTexts(transcript), QStringList{"again"});
}

void TranscriptTest::lineLimitDropsTheOldestLines_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("rightEdge");

    // 80 lines under a limit of 100 drop nothing, and 101 lines drop one; 9000 lines at a width of
    // 120 wrap into many rows across many blocks; a limit of one keeps only the newest line.
    QTest::newRow("under the limit") << 100 << 80 << 2000;
    QTest::newRow("just over") << 100 << 101 << 2000;
    QTest::newRow("many blocks, wrapped rows") << 1000 << 9000 << 120;
    QTest::newRow("a limit of one") << 1 << 50 << 120;
}

void TranscriptTest::lineLimitDropsTheOldestLines()
{
    QFETCH(int, limit);
    QFETCH(int, added);
    QFETCH(int, rightEdge);
    Theme theme = test::dejaVuTheme();
    theme.kind(LineKind::Server).size = 15; // rows of two heights
    Transcript transcript(theme);
    transcript.setTextEdges(0, rightEdge);
    transcript.setLineLimit(limit);
    QSignalSpy dropped(&transcript, &Transcript::linesDropped);
    qsizetype droppedWords = 0;
    // Sums the first argument of every linesDropped signal, counted here as words dropped.
    connect(&transcript, &Transcript::linesDropped, this, [&](qsizetype words, qsizetype, qint64) { droppedWords += words; });
    const auto lineText = [](int n) {
        // Each line mixes a B code with non-ASCII letters; the code leaves no text behind, so kept
        // lines are compared with B removed.
        return QStringLiteral("line %1 ").arg(n) + B + QStringLiteral("with some words that wrap \u00e9t\u00e9 %1").arg(n);
    };
    for (int n = 0; n < added; ++n) {
        transcript.addLine(n % 3 ? LineKind::Other : LineKind::Server, lineText(n));
        // The limit holds after every single line, not only at the end.
        QVERIFY(transcript.lineCount() <= limit);
    }
    // Dropping goes by blocks: far fewer drops than dropped lines.
    const int droppedLines = added - int(transcript.lineCount());
    // For 9000 lines at a limit of 1000, 8000 lines drop and limit / 32 = 31, so at most 258
    // signals are allowed; for one line over a limit of 100, 1 / 3 gives 0 and the bound is 1.
    QVERIFY(droppedLines == 0 || dropped.count() <= qMax(1, droppedLines / qMax(1, limit / 32)));
    QCOMPARE(transcript.lineCount() > 0, true);

    // The newest lines are kept, whole and in order, their rows numbered from 0 and stacked.
    const int firstKept = added - int(transcript.lineCount());
    QStringList texts;
    QString current;
    qint64 expectedY = 0;
    qsizetype expectedRow = 0;
    qsizetype expectedIndex = 0;
    // Rebuilds the lines at each lineStart and checks the renumbering after drops: rows go up one
    // at a time, each row's y is the sum of the heights above it, and word indices count from 0
    // without gaps.
    transcript.forEachWord(0, transcript.rowCount() - 1, [&](const Transcript::PlacedWord &word) {
        if (word.lineStart && !current.isEmpty()) {
            texts << current;
            current.clear();
        }
        if (word.row != expectedRow) {
            QCOMPARE(word.row, expectedRow + 1);
            expectedY += transcript.row(expectedRow).height;
            expectedRow = word.row;
        }
        QCOMPARE(word.y, expectedY);
        QCOMPARE(word.index, expectedIndex++);
        current += word.text();
    });
    texts << current;
    QCOMPARE(texts.size(), transcript.lineCount());
    // The oldest kept line is the one right after the dropped ones, and the newest is the last one
    // added.
    QCOMPARE(texts.first(), QString(lineText(firstKept)).remove(B));
    QCOMPARE(texts.last(), QString(lineText(added - 1)).remove(B));
    QCOMPARE(expectedIndex, transcript.wordCount());
    QCOMPARE(expectedRow, transcript.rowCount() - 1);
    QCOMPARE(transcript.contentHeight(), expectedY + transcript.row(expectedRow).height);
    QCOMPARE(transcript.row(0).y, 0);
    QCOMPARE(transcript.rowAt(0), 0);
    QCOMPARE(transcript.rowOfWord(transcript.wordCount() - 1), transcript.rowCount() - 1);
    const Transcript::PlacedWord last = transcript.word(transcript.wordCount() - 1);
    QCOMPARE(transcript.wordAt(last.x, last.y), transcript.wordCount() - 1);
    // firstRowAtOrBelow() at contentHeight gives rowCount(), one past the last row.
    QCOMPARE(transcript.firstRowAtOrBelow(transcript.contentHeight()), transcript.rowCount());
    // No signal comes at all when nothing was dropped.
    if (droppedLines == 0)
        QCOMPARE(dropped.count(), 0);
    else
        QVERIFY(droppedWords > 0);
}

void TranscriptTest::loweringTheLimitDropsAtOnce()
{
    Transcript transcript(test::dejaVuTheme());
    transcript.setTextEdges(0, 300);
    for (int n = 0; n < 5000; ++n)
        transcript.addLine(LineKind::Other, QStringLiteral("some text to fill the store %1").arg(n));
    const std::size_t full = transcript.memoryBytes();
    // Lowering the limit drops lines at once rather than at the next added line: the 5000 lines go
    // down to the newest 100, numbers 4900 to 4999.
    transcript.setLineLimit(100);
    QCOMPARE(transcript.lineCount(), 100);
    QCOMPARE(transcript.word(0).text(), QStringLiteral("some "));
    QCOMPARE(wordTexts(transcript).last(), QStringLiteral("4999"));
    // The dropped lines' memory goes back, but for the block the oldest kept line is in.
    QVERIFY(transcript.memoryBytes() < full / 4);
    // 20000 more lines keep memory under a quarter of the full store, because the limit keeps
    // dropping.
    for (int n = 0; n < 20000; ++n)
        transcript.addLine(LineKind::Other, QStringLiteral("some text to fill the store %1").arg(n));
    QVERIFY(transcript.memoryBytes() < full / 4);
    // No limit again: nothing more is dropped.
    transcript.setLineLimit(0);
    for (int n = 0; n < 500; ++n)
        transcript.addLine(LineKind::Other, QStringLiteral("kept"));
    // With limit 0, the 100 kept lines and the 500 new ones all remain.
    QVERIFY(transcript.lineCount() > 500);
    // A new width lays the kept lines out again.
    transcript.setTextEdges(0, 60);
    QCOMPARE(transcript.row(0).y, 0);
    // After the relayout at width 60, rows still start at y 0 and the last word sits in the last
    // row.
    QCOMPARE(transcript.rowOfWord(transcript.wordCount() - 1), transcript.rowCount() - 1);
    QCOMPARE(wordTexts(transcript).last(), QStringLiteral("kept"));
}

QTEST_MAIN(TranscriptTest)
#include "tst_transcript.moc"
