// Chat logs keep what was said, and nothing a sender could aim at the terminal that shows them.
#include "chat/ChatLog.h"
#include "support/TempProgramFolder.h"

#include <QtTest>

using namespace halyx;
using halyx::test::TempProgramFolder;

class ChatLogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a sent line with its logged form: C0 controls map to the Control Pictures
    // block at 0x2400 plus their code (ESC 0x1B to U+241B, CR to U+240D), DEL goes to U+2421, and
    // the eight-bit 0x9B becomes U+FFFD. Formatting bytes such as 0x02, 0x03, 0x0F, 0x16, 0x1F and
    // 0x1D pass through unchanged, and so does tab.
    void controlCharactersBecomeVisible_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("logged");
        QTest::newRow("colour escape") << QStringLiteral("<eve> \x1b[31mred") << QStringLiteral("<eve> \u241b[31mred");
        QTest::newRow("title escape with BEL") << QStringLiteral("\x1b]0;owned\x07") << QStringLiteral("\u241b]0;owned\u2407");
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << QStringLiteral("a\u2400b");
        QTest::newRow("carriage return") << QStringLiteral("fake\rline") << QStringLiteral("fake\u240dline");
        QTest::newRow("DEL") << QStringLiteral("x\x7f") << QStringLiteral("x\u2421");
        QTest::newRow("eight-bit CSI") << QStringLiteral("x") + QChar(0x9b) + QStringLiteral("2J") << QStringLiteral("x\ufffd2J");
        QTest::newRow("formatting codes stay") << QStringLiteral("\x02" "b\x03" "4,1c\x0f\x16r\x1fu\x1di\tt")
                                               << QStringLiteral("\x02" "b\x03" "4,1c\x0f\x16r\x1fu\x1di\tt");
        QTest::newRow("unicode stays") << QStringLiteral("héllo ✓ 😀") << QStringLiteral("héllo ✓ 😀");
    }
    void controlCharactersBecomeVisible()
    {
        QFETCH(QString, line);
        QFETCH(QString, logged);
        // The conversion is checked once directly and once more through a real file, so write must
        // apply the same conversion.
        QCOMPARE(ChatLog::visibleText(line), logged);

        const TempProgramFolder folder;
        ChatLog log;
        QVERIFY(log.start(folder.path(), QStringLiteral("#test"), ChatLog::Subject::Channel));
        log.write(line);
        log.stop();
        // The file is named after the channel with ".txt" appended, and the test expects the
        // written line as the third line, with lines both before and after it.
        const QList<QByteArray> written = folder.readFile(QStringLiteral("#test.txt")).split('\n');
        QVERIFY(written.size() > 3);
        QCOMPARE(QString::fromUtf8(written.at(2)), logged);
        // The raw bytes are checked as well, so no ESC byte reaches the file in any encoded form.
        QVERIFY(!written.at(2).contains('\x1b'));
    }

    // The names try to escape the folder through separators or "..", embed control characters, or
    // exceed 255 UTF-8 bytes: 400 x's, or 200 é at 2 bytes each plus 30 emoji at 4 bytes each,
    // which comes to 521 bytes.
    void everyNameGetsALogInsideTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("#linux");
        QTest::newRow("separators") << QStringLiteral("#a/../../b\\c");
        QTest::newRow("dots") << QStringLiteral("..");
        QTest::newRow("control characters") << QStringLiteral("#a\x01\nb");
        QTest::newRow("long") << QStringLiteral("#") + QString(400, u'x');
        QTest::newRow("long with wide characters") << QStringLiteral("#") + QString(200, QChar(0x00e9)) + QStringLiteral("😀").repeated(30);
    }
    void everyNameGetsALogInsideTheFolder()
    {
        QFETCH(QString, name);
        const TempProgramFolder folder;
        const QString fileName = ChatLog::fileNameFor(name);
        // 255 bytes is the file name limit on common file systems, so fileNameFor must shorten
        // long names below it.
        QVERIFY(fileName.toUtf8().size() <= 255);
        QVERIFY(!fileName.contains(u'/'));
        ChatLog log;
        QVERIFY(log.start(folder.path(), name, ChatLog::Subject::Channel));
        log.stop();
        // Exactly one file must exist, directly in the folder and under the name fileNameFor
        // gives, so start and fileNameFor agree and nothing lands elsewhere.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{fileName});
    }

    void longNamesThatShareABeginningKeepTheirOwnLogs()
    {
        // Both names are 302 characters and must be shortened, yet they differ only in the last
        // character, so that difference has to survive into the file name.
        const QString common = QStringLiteral("#") + QString(300, u'x');
        QVERIFY(ChatLog::fileNameFor(common + u'a') != ChatLog::fileNameFor(common + u'b'));
    }
};

QTEST_GUILESS_MAIN(ChatLogTest)
#include "tst_chatlog.moc"
