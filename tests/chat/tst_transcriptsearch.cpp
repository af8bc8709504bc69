// Finding text in a transcript: where it occurs, whatever the letter case, in lines as stored.
#include "chat/Transcript.h"
#include "chat/TranscriptSearch.h"

#include <QtTest>

using namespace halyx;

namespace {

// The matched text of every match, as the transcript holds it.
QStringList matchedTexts(const Transcript &transcript, const QList<TextMatch> &matches)
{
    QStringList texts;
    for (const TextMatch &match : matches)
        texts << QString::fromUtf8(transcript.lineText(match.line).sliced(match.start, match.length));
    return texts;
}

} // namespace

class TranscriptSearchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineTextLeavesCodesOut()
    {
        Transcript transcript;
        // The literals are split after each code because "b" and "4" are hex digits and would
        // otherwise be read into the \x escape.
        transcript.addLine(LineKind::Other, QStringLiteral("<a> \x02" "bold\x02 and \x03" "4,2red\x03 words"));
        transcript.addLine(LineKind::Server, QString());
        transcript.addLine(LineKind::You, QStringLiteral("averyveryveryveryveryveryveryveryveryveryverylongwordwithoutanyspaceatallinit"));
        // Bold and colour codes are left out, including the colour numbers "4,2" after \x03.
        QCOMPARE(QString::fromUtf8(transcript.lineText(0)), QStringLiteral("<a> bold and red words"));
        QCOMPARE(QString::fromUtf8(transcript.lineText(1)), QString());
        QCOMPARE(QString::fromUtf8(transcript.lineText(2)),
                 QStringLiteral("averyveryveryveryveryveryveryveryveryveryverylongwordwithoutanyspaceatallinit"));
        QVERIFY(transcript.lineText(3).isNull());
    }

    void findAll_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QList<qsizetype>>("matchLines");
        QTest::addColumn<QStringList>("texts");
        // Case is ignored, and one line can yield several matches, reported in the order they
        // occur.
        QTest::newRow("case ignored") << QStringList{"Hello World", "nothing", "HELLO again, hello"} << QStringLiteral("hello")
                                      << QList<qsizetype>{0, 2, 2} << QStringList{"Hello", "HELLO", "hello"};
        // A match may cross a word boundary, and the reported text keeps the line's own case.
        QTest::newRow("across words") << QStringList{"one two three"} << QStringLiteral("E TW") << QList<qsizetype>{0}
                                      << QStringList{"e tw"};
        // After a match the search resumes past its end, so "aaaa" holds two matches of "aa", not
        // three.
        QTest::newRow("never overlapping") << QStringList{"aaaa"} << QStringLiteral("aa") << QList<qsizetype>{0, 0}
                                           << QStringList{"aa", "aa"};
        // Codes inside a word do not break a match, since the search runs over the text with codes
        // left out.
        QTest::newRow("codes left out") << QStringList{"\x02ne\x02" "edle"} << QStringLiteral("needle") << QList<qsizetype>{0}
                                        << QStringList{"needle"};
        // Capital sharp s matches "ß" in any case but is not spelled out, so "GRUESSE" is not
        // found.
        QTest::newRow("unicode needle") << QStringList{"Grüße aus Köln", "GRUESSE", "grüße"} << QString::fromUtf8("GRÜẞE")
                                        << QList<qsizetype>{0, 2} << QStringList{"Grüße", "grüße"};
        QTest::newRow("unicode case ignored") << QStringList{"Ünïcødé text", "ünïcødé"} << QString::fromUtf8("ÜNÏCØDÉ")
                                              << QList<qsizetype>{0, 1} << QStringList{"Ünïcødé", "ünïcødé"};
        // Each match's offsets must land on the ASCII letters even with multi-byte characters
        // before them.
        QTest::newRow("ascii needle inside unicode text") << QStringList{"žluťoučký kůň"} << QStringLiteral("ou")
                                                          << QList<qsizetype>{0} << QStringList{"ou"};
        // An empty needle finds nothing rather than matching everywhere.
        QTest::newRow("empty needle") << QStringList{"text"} << QString() << QList<qsizetype>{} << QStringList{};
        QTest::newRow("no match") << QStringList{"text"} << QStringLiteral("texts") << QList<qsizetype>{} << QStringList{};
    }

    void findAll()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, needle);
        QFETCH(QList<qsizetype>, matchLines);
        QFETCH(QStringList, texts);
        Transcript transcript;
        for (const QString &line : lines)
            transcript.addLine(LineKind::Other, line);
        const QList<TextMatch> matches = TranscriptSearch::findAll(transcript, needle);
        QList<qsizetype> found;
        for (const TextMatch &match : matches)
            found << match.line;
        QCOMPARE(found, matchLines);
        QCOMPARE(matchedTexts(transcript, matches), texts);
    }

    void linesCountFromTheOldestKept()
    {
        Transcript transcript;
        // The limit keeps at most 1000 lines, so most of the 5000 added are dropped.
        transcript.setLineLimit(1000);
        for (int n = 0; n < 5000; ++n)
            transcript.addLine(LineKind::Other, QStringLiteral("line %1").arg(n));
        const QList<TextMatch> matches = TranscriptSearch::findAll(transcript, QStringLiteral("line 4999"));
        QCOMPARE(matches.size(), 1);
        // Match lines are numbered from the oldest kept line, so the newest line is lineCount() -
        // 1, not 4999.
        QCOMPARE(matches.first().line, transcript.lineCount() - 1);
        // Text from a dropped line is no longer found.
        QVERIFY(TranscriptSearch::findAll(transcript, QStringLiteral("line 0 ")).isEmpty());
        const qsizetype firstKept = 5000 - transcript.lineCount();
        // lineText(0) holds the oldest kept line, whose number follows from how many were added
        // and how many remain.
        QCOMPARE(QString::fromUtf8(transcript.lineText(0)), QStringLiteral("line %1").arg(firstKept));
        // Row numbers start again at 0 with the oldest kept line.
        QCOMPARE(transcript.firstRowOfLine(0), 0);
    }
};

QTEST_MAIN(TranscriptSearchTest)
#include "tst_transcriptsearch.moc"
