// The file server between two users' DCC parts on loopback: the trigger word, the visit's
// greeting and listing, the commands, the limits, and escapes from the root refused.
#include "dcc/FileServer.h"
#include "support/DccRig.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

// Shorter wait than the transfer tests, since only chat lines and small offers cross the loopback.
constexpr int waitMs = 10000;

void write(const QString &path, const QByteArray &bytes)
{
    // Missing parent folders are created first, so nested paths can be written in one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class FileServerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DccSide> host;
    // Host, visitor, server and root are rebuilt for every test in init and dropped in cleanup.
    std::unique_ptr<DccSide> visitor;
    // The server is built from the host's chats, transfers, windows and services.
    std::unique_ptr<FileServer> server;
    QString root;

    // The visitor's window for the host's chat, once the visit began.
    ChatWindow *visitWindow() { return visitor->windows.findDccChat(host->nick); }
    ChatWindow *hostWindow() { return host->windows.findDccChat(visitor->nick); }

    // The visitor asks for a visit and the chat connects.
    ChatWindow *startVisit()
    {
        // The host's server sees the trigger word from the visitor; the deliver call then carries
        // the resulting chat offer across.
        server->textReceived(visitor->nick, QStringLiteral("!FileServe"));
        deliver(*host, *visitor);
        // Returns null if both windows do not appear in time, so callers can QVERIFY the result.
        if (!QTest::qWaitFor([this] { return hostWindow() && visitWindow(); }, waitMs))
            return nullptr;
        return visitWindow();
    }
    // The newline ends the command, as a line typed in the chat.
    void type(const QString &command) { visitor->chats->send(visitWindow(), command + u'\n'); }
    bool heard(const QString &line, int times = 1)
    {
        // Counts exact "<Host> " lines, so lines that repeat, such as "/", are told apart by how
        // many times they were shown.
        return QTest::qWaitFor([&] { return lines(visitWindow()).count(QStringLiteral("<Host> ") + line) >= times; }, waitMs);
    }
    int offersSent() const
    {
        // Counts the host's outgoing DCC SEND CTCPs, i.e. how many files the server offered.
        return int(std::count_if(host->sent.begin(), host->sent.end(),
                                 [](const QString &line) { return line.contains(QLatin1String("\x01" "DCC SEND ")); }));
    }

private Q_SLOTS:
    void init()
    {
        host = std::make_unique<DccSide>(QStringLiteral("Host"));
        visitor = std::make_unique<DccSide>(QStringLiteral("Visitor"));
        const QString programFolder = host->folder.path() + u'/';
        // The shared root sits inside the program folder the server is given.
        root = programFolder + QStringLiteral("Shared");
        write(root + QStringLiteral("/Music/Live/Song.mp3"), randomBytes(3000));
        write(root + QStringLiteral("/readme.TXT"), "hello");
        write(host->folder.path() + QStringLiteral("/outside/secret.txt"), "secret");
        // Two links inside the root point outside it, one to a folder and one to a file; the
        // escape tests use them.
        QVERIFY(QFile::link(host->folder.path() + QStringLiteral("/outside"), root + QStringLiteral("/escape")));
        QVERIFY(QFile::link(host->folder.path() + QStringLiteral("/outside/secret.txt"), root + QStringLiteral("/leak.txt")));
        // Six small files for the get-limit test.
        for (int n = 1; n <= 6; ++n)
            write(root + QStringLiteral("/Many/f%1.bin").arg(n), QByteArray(10, 'x'));
        // The greeting uses CRLF line ends and shows up as two separate chat lines.
        write(programFolder + QStringLiteral("fileserver/welcome.txt"), "Welcome to my files\r\nType dir\r\n");
        server = std::make_unique<FileServer>(host->services, *host->chats, *host->transfers, host->windows, programFolder);
        // The root is set after construction, before any test switches the server on.
        server->options().rootFolder = root;
    }
    void cleanup()
    {
        // The server goes first, before the sides it was built from.
        server.reset();
        visitor.reset();
        host.reset();
    }

    void theTriggerWordOffersAQuietVisit_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("offered");
        // Only the exact word, in any letter case, with nothing before or after, makes an offer,
        // and only while the server is on.
        QTest::newRow("the word") << true << QStringLiteral("!FileServe") << true;
        QTest::newRow("other letter case") << true << QStringLiteral("!fILESERVE") << true;
        QTest::newRow("words after it") << true << QStringLiteral("!FileServe please") << false;
        QTest::newRow("a blank before it") << true << QStringLiteral(" !FileServe") << false;
        QTest::newRow("server off") << false << QStringLiteral("!FileServe") << false;
    }
    void theTriggerWordOffersAQuietVisit()
    {
        QFETCH(bool, on);
        QFETCH(QString, text);
        QFETCH(bool, offered);
        // switchOn returns no value when it succeeds and a reason when it can't start.
        if (on)
            QVERIFY(!server->switchOn());
        server->textReceived(visitor->nick, text);
        QCOMPARE(host->chats->pendingVisitOffers(), offered ? 1 : 0);
        // An offer writes two lines to the visitor.
        QCOMPARE(host->sent.size(), offered ? 2 : 0);
        // A visit offer is quiet: no "Requesting DCC Chat with" line.
        QVERIFY(host->status.isEmpty());
    }

    void pastMaxUsersTheOfferIsAnOrdinaryChat()
    {
        QVERIFY(!server->switchOn());
        // With one visit allowed, the second trigger becomes an ordinary chat request, which does
        // print a status line.
        server->options().maxUsers = 1;
        server->textReceived(QStringLiteral("First"), QStringLiteral("!FileServe"));
        server->textReceived(QStringLiteral("Second"), QStringLiteral("!FileServe"));
        QCOMPARE(host->chats->pendingVisitOffers(), 1);
        QCOMPARE(host->chats->pendingCount(), 2);
        QCOMPARE(host->status, QStringList{QStringLiteral("Requesting DCC Chat with Second....")});
    }

    void aRootThatCanNotBeSharedRefusesToStart()
    {
        server->options().rootFolder = root + QStringLiteral("/missing");
        const std::optional<QString> why = server->switchOn();
        QVERIFY(why);
        // The refusal reason names the missing folder.
        QVERIFY(why->contains(QLatin1String("missing")));
        QVERIFY(!server->isOn());
    }

    void aVisitGreetsListsAndFetches()
    {
        QVERIFY(!server->switchOn());
        QVERIFY(startVisit());
        QVERIFY(heard(QStringLiteral("Welcome to my files")));
        QVERIFY(heard(QStringLiteral("Type dir")));
        // A listing opens and closes with the current folder line, so the first listing shows "/"
        // twice.
        QVERIFY(heard(QStringLiteral("/"), 2));
        const QStringList shown = lines(visitWindow());
        QCOMPARE(shown.indexOf(QStringLiteral("<Host> /")), shown.indexOf(QStringLiteral("<Host> Type dir")) + 1);
        const qsizetype first = shown.indexOf(QStringLiteral("<Host> /"));
        // Folders come first in brackets, then files with their sizes; the links leading outside
        // the root are left out.
        QCOMPARE(shown.mid(first, 5), (QStringList{QStringLiteral("<Host> /"), QStringLiteral("<Host>  [Many]"),
                                                   QStringLiteral("<Host>  [Music]"), QStringLiteral("<Host>   readme.TXT - 5"),
                                                   QStringLiteral("<Host> /")}));
        // The host's window shows the same lines as its own.
        QVERIFY(lines(hostWindow()).contains(QStringLiteral("<Host>   readme.TXT - 5")));

        // Commands are matched regardless of letter case.
        type(QStringLiteral("DIR"));
        QVERIFY(heard(QStringLiteral("  readme.TXT - 5"), 2));
        type(QStringLiteral("dir "));
        type(QStringLiteral("cd music"));
        QVERIFY(heard(QStringLiteral("/Music/")));
        type(QStringLiteral("cd LIVE"));
        QVERIFY(heard(QStringLiteral("/Music/Live/")));
        // File names match regardless of case, but the reply and the offer use the name on disk.
        type(QStringLiteral("Get song.MP3"));
        QVERIFY(heard(QStringLiteral("Sending Song.mp3")));
        QCOMPARE(offersSent(), 1);
        QVERIFY(host->sent.last().contains(QLatin1String("Song.mp3")));
        // "cd.." works without a blank.
        type(QStringLiteral("cd.."));
        QVERIFY(heard(QStringLiteral("/Music/"), 2));
        type(QStringLiteral("cd.."));
        type(QStringLiteral("cd.."));
        QVERIFY(heard(QStringLiteral("/"), 4));
        // "dir " with a blank is no command: nothing answered it.
        QCOMPARE(lines(visitWindow()).count(QStringLiteral("<Host>   readme.TXT - 5")), 2);
    }

    void withoutAGreetingTheVisitStillLists()
    {
        // With the greeting file gone, the visit begins straight with the listing.
        QFile::remove(host->folder.path() + QStringLiteral("/fileserver/welcome.txt"));
        QVERIFY(!server->switchOn());
        QVERIFY(startVisit());
        QVERIFY(heard(QStringLiteral("  readme.TXT - 5")));
    }

    void aRootThatDisappearsEndsTheVisitStart()
    {
        QVERIFY(!server->switchOn());
        // The root vanishes after the server was switched on, so the failure shows only when a
        // visit starts.
        QVERIFY(QDir(root).removeRecursively());
        QVERIFY(startVisit());
        QVERIFY(heard(QStringLiteral("Type dir")));
        QTRY_VERIFY_WITH_TIMEOUT(host->status.contains(QStringLiteral("Can't start FileServer - Invalid Root Folder.")), waitMs);
    }

    void theSixthGetIsOverTheLimit()
    {
        QVERIFY(!server->switchOn());
        // With maxGets at 3, five gets are answered and the sixth is refused.
        server->options().maxGets = 3;
        QVERIFY(startVisit());
        type(QStringLiteral("cd many"));
        QVERIFY(heard(QStringLiteral("/Many/")));
        for (int n = 1; n <= 5; ++n) {
            type(QStringLiteral("get f%1.bin").arg(n));
            QVERIFY(heard(QStringLiteral("Sending f%1.bin").arg(n)));
        }
        type(QStringLiteral("get f6.bin"));
        QVERIFY(heard(QStringLiteral("File Limit Exceeded.")));
        QCOMPARE(offersSent(), 5);
    }

    void escapesAreAnsweredCanNotFind_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        QTest::newRow("cd ..") << QStringLiteral("cd ..") << QStringLiteral("Can't find ..");
        QTest::newRow("cd ../..") << QStringLiteral("cd ../..") << QStringLiteral("Can't find ../..");
        QTest::newRow("cd /etc") << QStringLiteral("cd /etc") << QStringLiteral("Can't find /etc");
        QTest::newRow("cd a link outside") << QStringLiteral("cd escape") << QStringLiteral("Can't find escape");
        QTest::newRow("get ../x") << QStringLiteral("get ../outside/secret.txt") << QStringLiteral("Can't find ../outside/secret.txt");
        QTest::newRow("get an absolute name") << QStringLiteral("get /etc/passwd") << QStringLiteral("Can't find /etc/passwd");
        QTest::newRow("get a link outside") << QStringLiteral("get leak.txt") << QStringLiteral("Can't find leak.txt");
        // Control characters are dropped from the name echoed back.
        QTest::newRow("control characters") << QStringLiteral("get readme.TXT\x02") << QStringLiteral("Can't find readme.TXT");
    }
    void escapesAreAnsweredCanNotFind()
    {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QVERIFY(!server->switchOn());
        QVERIFY(startVisit());
        // The first listing is awaited so the answer is not mixed up with the greeting.
        QVERIFY(heard(QStringLiteral("/"), 2));
        type(command);
        QVERIFY(heard(answer));
        // A dir afterwards shows that the visit is still at the root.
        type(QStringLiteral("dir"));
        QVERIFY(heard(QStringLiteral("/"), 3));
        QCOMPARE(offersSent(), 0);
        // Apart from the refusal itself, no line shows the secret file, the folder link or the
        // file link.
        for (const QString &line : lines(visitWindow())) {
            if (line == QStringLiteral("<Host> ") + answer)
                continue;
            QVERIFY2(!line.contains(QLatin1String("secret")), qPrintable(line));
            QVERIFY2(!line.contains(QLatin1String("escape]")), qPrintable(line));
            QVERIFY2(!line.contains(QLatin1String("leak.txt -")), qPrintable(line));
        }
    }

    void aLongCommandIsNotRead()
    {
        QVERIFY(!server->switchOn());
        QVERIFY(startVisit());
        QVERIFY(heard(QStringLiteral("/"), 2));
        // A command of maxCommandLength + 4 characters gets no answer at all.
        type(QStringLiteral("get ") + QString(FileServer::maxCommandLength, u'a'));
        // The next command still works, so the overlong one did not stall the reader.
        type(QStringLiteral("cd music"));
        QVERIFY(heard(QStringLiteral("/Music/")));
        QVERIFY(!lines(visitWindow()).join(u'\n').contains(QLatin1String("Can't find aaaa")));
    }

    void aHugeListingArrivesWholeAndInOrder()
    {
        // Names padded to five digits sort in numeric order, so the listing order can be
        // predicted.
        for (int n = 0; n < 3000; ++n)
            write(root + QStringLiteral("/Huge/file%1.txt").arg(n, 5, 10, QLatin1Char('0')), "z");
        QVERIFY(!server->switchOn());
        QVERIFY(startVisit());
        QVERIFY(heard(QStringLiteral("/"), 2));
        type(QStringLiteral("cd huge"));
        QVERIFY(heard(QStringLiteral("/Huge/")));
        type(QStringLiteral("dir"));
        QVERIFY(heard(QStringLiteral("/Huge/"), 2));
        const QStringList shown = lines(visitWindow());
        const qsizetype first = shown.indexOf(QStringLiteral("<Host>   file00000.txt - 1"));
        QVERIFY(first > 0);
        // The 3000th file sits exactly 2999 lines after the first, so no line was lost or
        // reordered.
        QCOMPARE(shown.at(first + 2999), QStringLiteral("<Host>   file02999.txt - 1"));
    }

    void theVisitEndsWithItsWindow()
    {
        QVERIFY(!server->switchOn());
        QVERIFY(startVisit());
        QTRY_COMPARE_WITH_TIMEOUT(server->visitCount(), 1, waitMs);
        // Closing the host's chat window ends the visit at once, without waiting.
        host->windows.closeWindow(hostWindow());
        QCOMPARE(server->visitCount(), 0);
    }
};

QTEST_MAIN(FileServerTest)
#include "tst_fileserver.moc"
