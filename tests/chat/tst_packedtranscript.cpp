// Transcripts whose full blocks were compressed: every reader sees the same bytes, styles,
// widths and layout as before, dropping old lines still frees whole blocks, and a view keeps
// drawing what it shows while blocks are compressed under it.
#include "chat/Transcript.h"
#include "chat/TranscriptLinks.h"
#include "chat/TranscriptSearch.h"
#include "chat/TranscriptSelection.h"
#include "support/TranscriptLines.h"
#include "themes/Theme.h"
#include "ui/ChatTextView.h"

#include <QScrollBar>
#include <QtTest>

using namespace halyx;

namespace {

enum class LineShape { Chat, LongRecords, OtherLetters, EmptyLines };

// Lines of about 100 characters with bold, colour and underline codes and a web address now and
// then; every 7th one says "needle". The other shapes mix in records longer than a quarter block,
// letters outside ASCII (and a surrogate pair), or empty lines.
QString makeLine(int index, LineShape shape)
{
    static const char *const words[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};
    quint32 seed = quint32(index) * 2654435761u + 12345u;
    const auto next = [&seed](quint32 range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    if (shape == LineShape::EmptyLines && index % 5 == 0)
        return {};
    QString line = QStringLiteral("<user%1> line %2 ").arg(index % 37).arg(index);
    const int target = shape == LineShape::LongRecords && index % 9 == 0 ? 6000 : 100;
    while (line.size() < target) {
        QString word = QLatin1String(words[next(8)]);
        switch (next(10)) {
        case 0: word = QLatin1Char('\x02') + word + QLatin1Char('\x02'); break;
        case 1: word = QStringLiteral("\x03%1%2\x03").arg(next(16)).arg(word); break;
        case 2: word = QLatin1Char('\x1f') + word + QLatin1Char('\x0f'); break;
        case 3: word = QStringLiteral("https://example.org/") + word; break;
        default: break;
        }
        if (shape == LineShape::OtherLetters && next(3) == 0)
            word += QStringLiteral("ÄÖü Ωμέγα 日本 ") + QString::fromUcs4(U"\U0001F600");
        line += word + QLatin1Char(' ');
    }
    if (index % 7 == 0)
        line += QStringLiteral("needle");
    return line;
}

// Everything a reader can ask of a transcript, as text to compare.
struct Snapshot
{
    QStringList lines;
    QStringList words;      // text, style, place and size of every word
    QStringList rows;
    QList<TextMatch> hits;
    QList<TextMatch> otherHits;
    QString selected;
    QStringList links;
    bool operator==(const Snapshot &) const = default;
};

Snapshot snapshot(const Transcript &transcript)
{
    Snapshot shot;
    for (qsizetype line = 0; line < transcript.lineCount(); ++line)
        shot.lines << QString::fromUtf8(transcript.lineText(line));
    transcript.forEachWord(0, transcript.rowCount() - 1, [&](const Transcript::PlacedWord &word) {
        shot.words << QStringLiteral("%1|%2|%3,%4|%5x%6|%7")
                          .arg(word.text())
                          .arg(word.style.toBits())
                          .arg(word.x)
                          .arg(word.y)
                          .arg(word.width)
                          .arg(word.height)
                          .arg(word.lineStart);
    });
    for (qsizetype row = 0; row < transcript.rowCount(); row += 97) {
        const Transcript::RowInfo info = transcript.row(row);
        shot.rows << QStringLiteral("%1 %2 %3 %4").arg(info.y).arg(info.firstWord).arg(info.endWord).arg(info.x);
    }
    shot.hits = TranscriptSearch::findAll(transcript, QStringLiteral("NEEDLE"));
    shot.otherHits = TranscriptSearch::findAll(transcript, QStringLiteral("ωμέγα"));
    // A selection over many blocks, starting and ending inside words.
    if (transcript.wordCount() > 20) {
        TranscriptSelection selection(transcript);
        const qsizetype first = transcript.wordCount() / 5;
        const qsizetype last = transcript.wordCount() * 4 / 5;
        selection.start(first, transcript.word(first).x + 3);
        selection.extend(last, transcript.word(last).x + 4);
        shot.selected = selection.selectedText();
    }
    for (qsizetype word = 0; word < transcript.wordCount(); word += 211) {
        if (const auto link = Links::linkAt(transcript, word, 0, transcript.wordCount() - 1))
            shot.links << QStringLiteral("%1 %2-%3").arg(link->target.text).arg(link->firstWord).arg(link->lastWord);
    }
    return shot;
}

void addLines(Transcript &transcript, int count, LineShape shape, int from = 0)
{
    for (int index = from; index < from + count; ++index)
        transcript.addLine(index % 11 == 0 ? LineKind::Other : LineKind::You, makeLine(index, shape));
}

} // namespace

class PackedTranscriptTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readersSeeTheSameAfterPacking_data();
    void readersSeeTheSameAfterPacking();
    void packingIsTakenFromTheEventLoop();
    void lineLimitFreesPackedBlocks();
    void viewKeepsDrawingWhileBlocksArePacked();
};

void PackedTranscriptTest::readersSeeTheSameAfterPacking_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<LineShape>("shape");
    QTest::addColumn<int>("limit");

    QTest::newRow("chat lines over many blocks") << 3000 << LineShape::Chat << 0;
    QTest::newRow("records longer than a quarter block") << 1500 << LineShape::LongRecords << 0;
    QTest::newRow("other letters") << 2000 << LineShape::OtherLetters << 0;
    QTest::newRow("empty lines") << 2000 << LineShape::EmptyLines << 0;
    QTest::newRow("line limit dropping while packed") << 4000 << LineShape::Chat << 1500;
    QTest::newRow("a few lines in small blocks") << 40 << LineShape::Chat << 0;
}

void PackedTranscriptTest::readersSeeTheSameAfterPacking()
{
    QFETCH(int, count);
    QFETCH(LineShape, shape);
    QFETCH(int, limit);

    Transcript transcript(test::dejaVuTheme());
    transcript.setLineLimit(limit);
    transcript.setTextEdges(0, 800);
    // With a limit, half the lines first, packed, then the rest: the limit then drops packed blocks.
    addLines(transcript, count / 2, shape);
    if (limit > 0)
        transcript.waitForPacking();
    addLines(transcript, count - count / 2, shape, count / 2);

    // Until the event loop runs or waitForPacking(), blocks sealed since are read as they are.
    const Snapshot wide = snapshot(transcript);
    transcript.setTextEdges(0, 300);
    const Snapshot narrow = snapshot(transcript);
    transcript.setTextEdges(0, 800);
    const std::size_t before = transcript.memoryBytes();

    transcript.waitForPacking();
    const std::size_t after = transcript.memoryBytes();
    if (count >= 1000 && limit == 0)
        QVERIFY2(after * 3 < before * 2, qPrintable(QStringLiteral("%1 -> %2 bytes").arg(before).arg(after)));

    QCOMPARE(snapshot(transcript), wide);
    // Laying out again walks every packed record.
    transcript.setTextEdges(0, 300);
    QCOMPARE(snapshot(transcript), narrow);
    transcript.setTextEdges(0, 800);
    QCOMPARE(snapshot(transcript), wide);
    // A new theme measures every word again from the packed records.
    transcript.setTheme(test::dejaVuTheme());
    QCOMPARE(snapshot(transcript), wide);
    if (limit > 0)
        QVERIFY(transcript.lineCount() <= limit);
    QCOMPARE(wide.lines.size(), transcript.lineCount());
    QCOMPARE(wide.lines.last(), makeLine(count - 1, shape).remove(QRegularExpression(QStringLiteral("[\\x02\\x0f\\x1f]|\\x03\\d*"))));
}

void PackedTranscriptTest::packingIsTakenFromTheEventLoop()
{
    Transcript transcript(test::dejaVuTheme());
    transcript.setTextEdges(0, 800);
    addLines(transcript, 3000, LineShape::Chat);
    const Snapshot before = snapshot(transcript);
    const std::size_t unpacked = transcript.memoryBytes();
    // No explicit wait: the worker's results arrive through the event loop.
    QTRY_VERIFY(transcript.memoryBytes() * 3 < unpacked * 2);
    QCOMPARE(snapshot(transcript), before);
}

void PackedTranscriptTest::lineLimitFreesPackedBlocks()
{
    Transcript transcript(test::dejaVuTheme());
    transcript.setTextEdges(0, 800);
    addLines(transcript, 6000, LineShape::Chat);
    transcript.waitForPacking();
    const std::size_t full = transcript.memoryBytes();
    const Snapshot all = snapshot(transcript);

    transcript.setLineLimit(1000);
    QCOMPARE(transcript.lineCount(), qsizetype(1000));
    QVERIFY2(transcript.memoryBytes() * 3 < full, qPrintable(QStringLiteral("%1 -> %2").arg(full).arg(transcript.memoryBytes())));
    for (qsizetype line = 0; line < transcript.lineCount(); ++line)
        QCOMPARE(QString::fromUtf8(transcript.lineText(line)), all.lines.at(5000 + line));
    // New lines go on after the dropped ones as before.
    transcript.addLine(LineKind::You, QStringLiteral("after the drop"));
    QCOMPARE(QString::fromUtf8(transcript.lineText(transcript.lineCount() - 1)), QStringLiteral("after the drop"));
}

void PackedTranscriptTest::viewKeepsDrawingWhileBlocksArePacked()
{
    Transcript transcript(test::dejaVuTheme());
    ChatTextView view(transcript);
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    addLines(transcript, 1500, LineShape::OtherLetters);
    // Scrolled back into the middle, with a found word highlighted there: the rows drawn come
    // from blocks that get compressed while the view shows them.
    view.find(QStringLiteral("line 700 "));
    const QImage before = view.grab().toImage();
    const qsizetype shownRow = view.scrollBar()->value();
    QVERIFY(shownRow > 0);

    transcript.waitForPacking();
    QCOMPARE(view.grab().toImage(), before);
    // And after the event loop took every result.
    addLines(transcript, 600, LineShape::OtherLetters, 1500);
    QCoreApplication::processEvents();
    transcript.waitForPacking();
    QCOMPARE(view.scrollBar()->value(), shownRow);
    // The text drawn is the same; only the scroll bar's handle shrank for the new lines.
    const QRect text(0, 0, view.width() - view.scrollBar()->width(), view.height());
    QCOMPARE(view.grab().toImage().copy(text), before.copy(text));
}

QTEST_MAIN(PackedTranscriptTest)
#include "tst_packedtranscript.moc"
