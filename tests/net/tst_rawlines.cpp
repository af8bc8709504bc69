/*
 * Tests RawLines, a store of protocol lines that is capped at a capacity and keeps a direction
 * with each line. Lines carry serials that count up from zero across drops and clears, so first()
 * and end() are absolute serials while text(i) and direction(i) take an index relative to first().
 * The cases check that only the newest lines up to the capacity survive, and that indexes out of
 * range read as an empty string. They also check that full blocks packed by BlockPacking are taken
 * in by adoptPacked, either right after waitForDone or through a hook run from the event loop.
 * After that memory drops by more than half and every line still reads back unchanged.
 */
#include "net/RawLines.h"

#include <QTest>

#include <memory>

using namespace halyx;

class RawLinesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keepsTheNewestLines_data();
    void keepsTheNewestLines();
    void keepsDirectionsAndText();
    void clearingKeepsSerialsGrowing();
    void packedBlocksReadBack_data();
    void packedBlocksReadBack();
};

void RawLinesTest::keepsTheNewestLines_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("added");

    QTest::newRow("fewer than the capacity") << 50 << 20;
    QTest::newRow("exactly the capacity") << 50 << 50;
    QTest::newRow("one over") << 50 << 51;
    // 10000 appends into a capacity of 3000 span many 1024-line blocks and drop whole ones from
    // the front.
    QTest::newRow("across many blocks") << 3000 << 10000;
    QTest::newRow("capacity of one") << 1 << 5;
}

void RawLinesTest::keepsTheNewestLines()
{
    QFETCH(int, capacity);
    QFETCH(int, added);
    RawLines lines(capacity);
    for (int i = 0; i < added; ++i)
        lines.append(QStringLiteral("PRIVMSG #a :line %1").arg(i), RawDirection::Server);

    const int kept = qMin(capacity, added);
    QCOMPARE(lines.size(), qsizetype(kept));
    QCOMPARE(lines.end(), qint64(added));
    QCOMPARE(lines.first(), qint64(added - kept));
    QCOMPARE(lines.text(0), QStringLiteral("PRIVMSG #a :line %1").arg(added - kept));
    QCOMPARE(lines.text(kept - 1), QStringLiteral("PRIVMSG #a :line %1").arg(added - 1));
    // Indexes are relative to first(), so index kept is one past the newest line.
    QCOMPARE(lines.text(kept), QString()); // past the end
    QCOMPARE(lines.text(-1), QString());
}

void RawLinesTest::keepsDirectionsAndText()
{
    RawLines lines(2000);
    // Holds multi-byte characters, a character outside the Basic Multilingual Plane and control
    // bytes, so stored text must round-trip exactly.
    const QString accented = QStringLiteral("PRIVMSG #caf\u00e9 :\u00e7a va \U0001F600 \x01PING\x01");
    for (int i = 0; i < 1500; ++i) {
        // Directions cycle by i % 3. For example, 1028 % 3 is 2, which gives Note, and 1200 % 3 is
        // 0, which gives User.
        const RawDirection direction = i % 3 == 0 ? RawDirection::User : i % 3 == 1 ? RawDirection::Server : RawDirection::Note;
        lines.append(i == 1200 ? accented : QString::number(i), direction);
    }
    QCOMPARE(lines.direction(0), RawDirection::User);
    QCOMPARE(lines.direction(1), RawDirection::Server);
    QCOMPARE(lines.direction(1028), RawDirection::Note);
    QCOMPARE(lines.direction(1200), RawDirection::User);
    QCOMPARE(lines.text(1200), accented);
    QCOMPARE(lines.text(1199), QStringLiteral("1199"));
    QCOMPARE(lines.text(1201), QStringLiteral("1201"));
    // 1023 and 1024 sit on either side of the 1024-line block boundary that the block count in
    // packedBlocksReadBack relies on.
    QCOMPARE(lines.text(1023), QStringLiteral("1023"));
    QCOMPARE(lines.text(1024), QStringLiteral("1024"));
}

void RawLinesTest::clearingKeepsSerialsGrowing()
{
    RawLines lines(10);
    for (int i = 0; i < 25; ++i)
        lines.append(QString::number(i), RawDirection::Server);
    lines.clear();
    QVERIFY(lines.isEmpty());
    // After clear(), first() and end() stay at 25 rather than resetting, so the next line appended
    // takes serial 25 and index 0.
    QCOMPARE(lines.first(), qint64(25));
    QCOMPARE(lines.end(), qint64(25));
    lines.append(QStringLiteral("after"), RawDirection::User);
    QCOMPARE(lines.size(), qsizetype(1));
    QCOMPARE(lines.first(), qint64(25));
    QCOMPARE(lines.text(0), QStringLiteral("after"));
    QCOMPARE(lines.direction(0), RawDirection::User);
}

void RawLinesTest::packedBlocksReadBack_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("added");
    QTest::addColumn<bool>("throughTheEventLoop");

    // 5000 lines fit the capacity, so nothing is dropped and blocks 0 to 3 are full while block 4
    // is still filling.
    QTest::newRow("full blocks, waited for") << 5000 << 5000 << false;
    // A capacity of 3000 with 9000 appends makes the store drop old lines during the run, so the
    // packed results must fit a window that has moved on.
    QTest::newRow("dropping while packed") << 3000 << 9000 << false;
    QTest::newRow("taken from the event loop") << 5000 << 6000 << true;
}

void RawLinesTest::packedBlocksReadBack()
{
    QFETCH(int, capacity);
    QFETCH(int, added);
    QFETCH(bool, throughTheEventLoop);
    RawLines lines(capacity);
    // The hook is shared and calls adoptPacked on this store. Only the event-loop row installs it;
    // the other rows wait for the worker and then call adoptPacked themselves.
    const auto hook = std::make_shared<PackedBlock::Finished>([&lines] { lines.adoptPacked(); });
    if (throughTheEventLoop)
        lines.setPackedHook(hook);
    const auto lineText = [](int i) {
        // Repeating nicknames (i % 50) and non-ASCII text give each line realistic content to
        // compress.
        return QStringLiteral(":nick%1!user@host%1.example PRIVMSG #chan :line %2 Äö 日本").arg(i % 50).arg(i);
    };
    for (int i = 0; i < added; ++i)
        lines.append(lineText(i), i % 3 == 0 ? RawDirection::User : RawDirection::Server);
    // Memory is measured before any packed block has been adopted, as the baseline for the halving
    // check.
    const std::size_t before = lines.memoryBytes();
    // Every full block is compressed; the newest, still filling, is not.
    const qsizetype fullBlocks = qsizetype((added - 1) / 1024 - lines.first() / 1024);
    if (throughTheEventLoop) {
        // The results arrive one by one as the worker finishes them.
        QTRY_COMPARE(lines.packedBlocks(), fullBlocks);
    } else {
        BlockPacking::waitForDone();
        lines.adoptPacked();
    }
    QCOMPARE(lines.packedBlocks(), fullBlocks);
    // Packing must at least halve the memory; the failure message shows the sizes before and
    // after.
    QVERIFY2(lines.memoryBytes() * 2 < before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(lines.memoryBytes())));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int i = int(lines.first() + index);
        QCOMPARE(lines.text(index), lineText(i));
        QCOMPARE(lines.direction(index), i % 3 == 0 ? RawDirection::User : RawDirection::Server);
    }
    // Reading back and forth through the cache of a few blocks.
    for (qsizetype index = lines.size() - 1; index >= 0; index -= 997)
        QCOMPARE(lines.text(index), lineText(int(lines.first() + index)));
}

QTEST_GUILESS_MAIN(RawLinesTest)
#include "tst_rawlines.moc"
