/*
 * Checks the network helpers: LineCutter turning a stream of reads into lines under a byte cap,
 * WireLine encoding outgoing text and decoding incoming bytes, PortChooser rotating through a
 * comma-separated port list per host and validating such lists, and SocketErrors building error
 * messages. Each data-driven check pairs a _data function, which declares named columns and adds
 * rows, with a body that fetches the same columns by name, so names and types must agree. The
 * LineCutter checks append one read at a time and drain every complete line after each read, as a
 * socket reader would.
 */
#include "net/LineCutter.h"
#include "net/PortChooser.h"
#include "net/RawLog.h"
#include "net/SocketErrors.h"
#include "net/WireLine.h"

#include <QTest>

using namespace halyx;

// Qt Test runs each private slot as a test function; a slot whose name ends in _data supplies the
// rows for the slot of the same name without that suffix.
class WireTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cutsLines_data();
    void cutsLines();
    void capsAnOverlongPartialLine();
    void dropsAWholeOverlongLineButKeepsTheNext();
    void encodesSentLines_data();
    void encodesSentLines();
    void aLineOfExactlyTheCapSurvivesACrLfSplitAcrossReads();
    void choosesPorts_data();
    void choosesPorts();
    void checksPortLists_data();
    void checksPortLists();
    void socketErrorTexts_data();
    void socketErrorTexts();
    void decodesUtf8OrLatin1();
};

void WireTest::cutsLines_data()
{
    // Each row gives the reads in arrival order, every line expected from them, and the bytes
    // still waiting for a line end; only the size of leftOver is compared.
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QByteArray>("leftOver");

    QTest::newRow("one line, CR LF") << QList<QByteArray>{"PING :abc\r\n"} << QList<QByteArray>{"PING :abc"} << QByteArray();
    QTest::newRow("LF alone gives the same line") << QList<QByteArray>{"PING :abc\n"} << QList<QByteArray>{"PING :abc"}
                                                  << QByteArray();
    QTest::newRow("split over two reads") << QList<QByteArray>{"PING :a", "bc\r\n"} << QList<QByteArray>{"PING :abc"}
                                          << QByteArray();
    // The CR ends one read and its LF begins the next, yet exactly one line comes out, with no
    // trailing CR and no extra empty line when the LF arrives.
    QTest::newRow("split between CR and LF") << QList<QByteArray>{"PING :abc\r", "\n"} << QList<QByteArray>{"PING :abc"}
                                             << QByteArray();
    // Between a and b lie two empty lines (one ended by LF, one by CR LF), and neither is
    // reported.
    QTest::newRow("empty lines skipped") << QList<QByteArray>{"a\n\n\r\nb\n"} << QList<QByteArray>{"a", "b"} << QByteArray();
    // A CR that is not followed by LF stays in the line's content.
    QTest::newRow("CR inside a line stays") << QList<QByteArray>{"a\rb\r\n"} << QList<QByteArray>{"a\rb"} << QByteArray();
    // The first read yields "one" and keeps "tw"; the second completes "two" and leaves "thr", so
    // 3 bytes stay buffered.
    QTest::newRow("partial line kept") << QList<QByteArray>{"one\ntw", "o\nthr"} << QList<QByteArray>{"one", "two"}
                                       << QByteArray("thr");
    QTest::newRow("byte by byte") << QList<QByteArray>{"x", "y", "\r", "\n", "z", "\n"} << QList<QByteArray>{"xy", "z"}
                                  << QByteArray();
    // The explicit size is needed because building a QByteArray from a bare char pointer stops at
    // the first NUL; with it the line holds a, NUL, b.
    QTest::newRow("NUL bytes pass through") << QList<QByteArray>{QByteArray("a\0b\n", 4)}
                                            << QList<QByteArray>{QByteArray("a\0b", 3)} << QByteArray();
}

void WireTest::cutsLines()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QByteArray, leftOver);
    LineCutter cutter;
    QList<QByteArray> got;
    // Draining after every read means a line completed part-way through the stream is taken before
    // the next read is appended.
    for (const QByteArray &read : reads) {
        cutter.append(read);
        // takeLine gives an empty optional when no complete line is buffered, which ends the inner
        // loop.
        while (auto line = cutter.takeLine())
            got << *line;
    }
    QCOMPARE(got, lines);
    // Only the count of bytes still held is checked, not their content.
    QCOMPARE(cutter.bufferedBytes(), leftOver.size());
}

void WireTest::capsAnOverlongPartialLine()
{
    LineCutter cutter(1024);
    int reports = 0;
    // The callback receives the cap; counting its calls shows that one overlong line is reported
    // once, not once per read.
    cutter.onOverlongLine([&](qsizetype cap) {
        ++reports;
        QCOMPARE(cap, qsizetype(1024));
    });
    // 10 MB without a line end, in reads of 64 KiB: the buffer never holds more than the cap.
    const QByteArray chunk(64 * 1024, 'x');
    for (int i = 0; i < 160; ++i) {
        cutter.append(chunk);
        QVERIFY(!cutter.takeLine());
        // Checked after every read, so the cap has to hold while the line is still growing, not
        // only once it ends.
        QVERIFY(cutter.bufferedBytes() <= 1024);
    }
    // The rest of the overlong line up to its CR LF is thrown away, and the first line after it
    // comes out whole.
    cutter.append("tail of the long line\r\nPING :after\r\n");
    const auto line = cutter.takeLine();
    QVERIFY(line);
    QCOMPARE(*line, QByteArray("PING :after"));
    // One report for the whole line even though it spanned 160 reads.
    QCOMPARE(reports, 1);
}

void WireTest::dropsAWholeOverlongLineButKeepsTheNext()
{
    LineCutter cutter(100);
    int reports = 0;
    cutter.onOverlongLine([&](qsizetype) { ++reports; });
    // The 150-byte line is over the cap of 100 and is dropped; "short" before it and "next" after
    // it both survive in the same read.
    cutter.append("short\n" + QByteArray(150, 'y') + "\nnext\n");
    QList<QByteArray> got;
    while (auto line = cutter.takeLine())
        got << *line;
    QCOMPARE(got, (QList<QByteArray>{"short", "next"}));
    QCOMPARE(reports, 1);
}

void WireTest::aLineOfExactlyTheCapSurvivesACrLfSplitAcrossReads()
{
    // However the stream is cut into reads, the same lines come out.
    for (const QList<QByteArray> &reads : {QList<QByteArray>{"abcd\r\n"}, QList<QByteArray>{"abcd\r", "\n"},
                                           QList<QByteArray>{"ab", "cd\r", "\nxy\n"}}) {
        // The cap of 4 equals the length of "abcd", so the line ending does not count toward the
        // cap, even when the CR arrives in a read before its LF.
        LineCutter cutter(4);
        QList<QByteArray> got;
        for (const QByteArray &read : reads) {
            cutter.append(read);
            while (auto line = cutter.takeLine())
                got << *line;
        }
        // value(0) gives an empty array when nothing came out, so the comparison fails instead of
        // reading past the end.
        QCOMPARE(got.value(0), QByteArray("abcd"));
    }
    // Five bytes before the CR are one too many either way.
    LineCutter cutter(4);
    // "abcde" is 5 bytes, one over the cap of 4, so that line is dropped at its CR LF while "ok"
    // still comes through.
    cutter.append("abcde\r");
    cutter.append("\nok\n");
    QCOMPARE(cutter.takeLine(), std::optional<QByteArray>("ok"));
}

void WireTest::encodesSentLines_data()
{
    // Each row maps the text given to encode to the exact bytes that go out, CR LF included.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("wire");

    QTest::newRow("short") << QStringLiteral("PONG :abc") << QByteArray("PONG :abc\r\n");
    // 510 bytes of content plus CR LF is the longest line encode produces.
    QTest::newRow("exactly 510 bytes") << QString(510, u'a') << QByteArray(510, 'a') + "\r\n";
    // Text past 510 bytes is cut before CR LF is added.
    QTest::newRow("600 ASCII bytes cut to 510") << QString(600, u'a') << QByteArray(510, 'a') + "\r\n";
    // 509 ASCII bytes then "é" (2 bytes): the character would end at byte 511, so it goes whole.
    QTest::newRow("two-byte character on the boundary")
        << QString(509, u'a') + QString(100, QChar(0xE9)) << QByteArray(509, 'a') + "\r\n";
    // 200 three-byte characters = 600 bytes; 170 fit in 510.
    QTest::newRow("three-byte characters")
        << QString(200, QChar(0x20AC)) << QString(170, QChar(0x20AC)).toUtf8() + "\r\n";
    // The CR LF inside the text becomes two spaces, so QUIT stays part of the PRIVMSG text instead
    // of going out as a command of its own.
    QTest::newRow("line breaks can't start a second command")
        << QStringLiteral("PRIVMSG #a :x\r\nQUIT") << QByteArray("PRIVMSG #a :x  QUIT\r\n");
}

void WireTest::encodesSentLines()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, wire);
    // The encoded line, CR LF included, must never be longer than WireLine::maxBytes.
    const QByteArray encoded = WireLine::encode(text);
    QCOMPARE(encoded, wire);
    QVERIFY(encoded.size() <= WireLine::maxBytes);
    // What the raw page shows is what went out.
    QCOMPARE(WireLine::sentText(text).toUtf8() + "\r\n", wire);
}

void WireTest::choosesPorts_data()
{
    // Each row is a run of choose calls: the host of each call, one port list for all of them,
    // whether a login follows that call, and the port each call must return.
    QTest::addColumn<QStringList>("hosts");
    QTest::addColumn<QString>("ports");
    QTest::addColumn<QList<bool>>("loggedIn");
    QTest::addColumn<QList<int>>("chosen");

    const QStringList same(5, QStringLiteral("irc.example"));
    QTest::newRow("rotation wraps round") << same.mid(0, 4) << QStringLiteral("6667,6668,6669")
                                          << QList<bool>{false, false, false, false} << QList<int>{6667, 6668, 6669, 6667};
    // Calls 1 and 2 take 6667 and 6668; the login after call 2 makes call 3 reuse 6668; call 4
    // moves on to 6669.
    QTest::newRow("a login keeps its port") << same.mid(0, 4) << QStringLiteral("6667,6668,6669")
                                            << QList<bool>{false, true, false, false} << QList<int>{6667, 6668, 6668, 6669};
    QTest::newRow("one port stays") << same.mid(0, 3) << QStringLiteral("7000") << QList<bool>{false, false, false}
                                    << QList<int>{7000, 7000, 7000};
    // The host changes from a to b on the third call, so rotation starts again at 6667 rather than
    // continuing to the next port.
    QTest::newRow("another host starts at the first port")
        << QStringList{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b")} << QStringLiteral("6667,6668")
        << QList<bool>{false, false, false} << QList<int>{6667, 6668, 6667};
    // A port that merely contains the previous one's digits is not the previous port.
    QTest::newRow("ports compared whole") << same.mid(0, 3) << QStringLiteral("16667,6667,7000")
                                          << QList<bool>{false, false, false} << QList<int>{16667, 6667, 7000};
}

void WireTest::choosesPorts()
{
    QFETCH(QStringList, hosts);
    QFETCH(QString, ports);
    QFETCH(QList<bool>, loggedIn);
    QFETCH(QList<int>, chosen);
    PortChooser chooser;
    // markLoggedIn comes after choose, so it affects the following choice, not the one just made.
    for (int i = 0; i < hosts.size(); ++i) {
        QCOMPARE(chooser.choose(hosts.at(i), ports), chosen.at(i));
        if (loggedIn.at(i))
            chooser.markLoggedIn();
    }
}

void WireTest::checksPortLists_data()
{
    QTest::addColumn<QString>("ports");
    QTest::addColumn<bool>("valid");
    QTest::newRow("one") << QStringLiteral("6667") << true;
    QTest::newRow("three") << QStringLiteral("6667,6668,6669") << true;
    // A blank after the comma is not trimmed; it makes the whole list invalid.
    QTest::newRow("blank inside") << QStringLiteral("6667, 6668") << false;
    QTest::newRow("letters") << QStringLiteral("66a7") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("empty part") << QStringLiteral("6667,,6668") << false;
    QTest::newRow("trailing comma") << QStringLiteral("6667,") << false;
    // Zero and 70000 are both rejected as ports.
    QTest::newRow("zero") << QStringLiteral("0") << false;
    QTest::newRow("too big") << QStringLiteral("70000") << false;
}

void WireTest::checksPortLists()
{
    QFETCH(QString, ports);
    QFETCH(bool, valid);
    QCOMPARE(PortChooser::isValidList(ports), valid);
}

void WireTest::socketErrorTexts_data()
{
    // The operation is stored as an int column and turned back into SocketErrors::Operation when
    // fetched.
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("text");
    using Op = SocketErrors::Operation;
    QTest::newRow("refused") << 10061 << int(Op::Connecting) << QStringLiteral("Error 10061 (Connection refused) connecting");
    QTest::newRow("not available") << 10049 << int(Op::Connecting)
                                   << QStringLiteral("Error 10049 (Can't assign requested address) connecting");
    QTest::newRow("host not found") << 11001 << int(Op::LookingUp)
                                    << QStringLiteral("Error 11001 (Host not found) calling WSAAsyncGetHostByName");
    QTest::newRow("reset while receiving") << 10054 << int(Op::Receiving)
                                           << QStringLiteral("Error 10054 (Connection reset by peer) recieving");
    // For a number with no known text the message omits both the text and the operation.
    QTest::newRow("no text") << 12345 << int(Op::Sending) << QStringLiteral("Unknown Error 12345");
}

void WireTest::socketErrorTexts()
{
    QFETCH(int, number);
    QFETCH(int, operation);
    QFETCH(QString, text);
    QCOMPARE(SocketErrors::message(number, SocketErrors::Operation(operation)), text);
}

void WireTest::decodesUtf8OrLatin1()
{
    // The first input is valid UTF-8 for é; the second holds a lone 0xE9 byte, which is not valid
    // UTF-8, so decode falls back to Latin-1, where that byte is é.
    QCOMPARE(WireLine::decode("caf\xc3\xa9"), QStringLiteral("caf\u00e9"));
    QCOMPARE(WireLine::decode("caf\xe9"), QStringLiteral("caf\u00e9"));
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication; the .moc include supplies the
// meta-object code for the class declared in this .cpp.
QTEST_GUILESS_MAIN(WireTest)
#include "tst_wire.moc"
