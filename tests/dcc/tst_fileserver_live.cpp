// The file server between two clients through a real server: the trigger word in a channel and
// in a private message, a visit that enters a folder with capitals and fetches a file whose
// bytes arrive unchanged, and an escape attempt refused.
#include "app/Client.h"
#include "base/Clock.h"
#include "chat/ChatWindow.h"
#include "chat/WindowList.h"
#include "commands/CommandInterpreter.h"
#include "dcc/DccTransfers.h"
#include "dcc/FileServer.h"
#include "dcc/IncomingTransfer.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/NgircdServer.h"
#include "support/TestFiles.h"
#include "support/TranscriptLines.h"

#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

// One limit for every poll against the live server; the joins, the DCC chat set-up and the file
// transfer must each finish within it.
constexpr int waitMs = 20000;

QStringList lines(ChatWindow *window)
{
    return window ? transcriptLines(window->transcript()) : QStringList();
}

} // namespace

class FileServerLiveTest : public QObject
{
    Q_OBJECT

    NgircdServer server;
    std::unique_ptr<ClientFixture> host;
    std::unique_ptr<ClientFixture> visitor;
    // Each client gets its own manual clock, and both start at the same fixed moment, so nothing
    // in the run depends on the real time.
    ManualClock hostClock{QDateTime(QDate(2026, 1, 1), QTime(12, 0))};
    ManualClock visitorClock{QDateTime(QDate(2026, 1, 1), QTime(12, 0))};
    QByteArray song;

    // With a window, the text goes through submit as if typed there, which is how plain words such
    // as "DIR" reach the DCC chat; without one it is interpreted as a command from no window, as
    // the /join and /msg lines are.
    void type(ClientFixture &who, const QString &text, ChatWindow *chat = nullptr)
    {
        if (chat)
            who.client().commands().submit(chat, text);
        else
            who.client().commands().interpret(nullptr, ChatKind::Channel, QString(), text);
    }
    // Null until the file server has opened its chat with the visitor; lines() turns null into an
    // empty list, so polling before then is harmless.
    ChatWindow *visit() { return visitor->client().windows().findDccChat(QStringLiteral("Host")); }
    bool heard(const QString &line)
    {
        // The whole line must match, speaker prefix included, so a longer line that merely
        // contains the text does not count; gives false after waitMs.
        return QTest::qWaitFor([&] { return lines(visit()).contains(QStringLiteral("<Host> ") + line); }, waitMs);
    }
    // Lets the next test start a fresh visit: the visitor's window closes first, the host's visit
    // count must fall to 0, then the host's window for Guest is closed too, so neither client
    // keeps a chat from this visit.
    void endVisit()
    {
        visitor->client().windows().closeWindow(visit());
        QTRY_COMPARE_WITH_TIMEOUT(host->client().fileServer().visitCount(), 0, waitMs);
        host->client().windows().closeWindow(host->client().windows().findDccChat(QStringLiteral("Guest")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        host = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Host")});
        visitor = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Guest")});
        host->useClock(hostClock);
        visitor->useClock(visitorClock);
        // Seven bytes over a multiple of 1024, so the file does not end on a round size.
        song = randomBytes(300 * 1024 + 7);
        // The folder and file names carry capitals and a blank, so the lower-case names typed
        // later show that lookups ignore case.
        host->folder().writeFile(QStringLiteral("share/Music Box/Song One.MP3"), song);
        // This file's text is the greeting the visitor must hear first.
        host->folder().writeFile(QStringLiteral("fileserver/welcome.txt"), "Welcome, guest\r\n");
        for (ClientFixture *who : {host.get(), visitor.get()}) {
            who->setServer(server.host(), QString::number(server.port()));
            who->start();
            // Both kinds of offer are taken without a prompt, so the chat and the file the server
            // sends go ahead with no user.
            who->client().settings().chatOfferAction = ChatOfferAction::AcceptWithoutPrompt;
            who->client().settings().fileOfferAction = FileOfferAction::GetWithoutPrompt;
            who->connectToServer();
        }
        QTRY_VERIFY_WITH_TIMEOUT(host->client().connection().state() == ConnectionState::LoggedIn, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(visitor->client().connection().state() == ConnectionState::LoggedIn, waitMs);
        FileServer &files = host->client().fileServer();
        files.options().rootFolder = host->folder().path() + QStringLiteral("share");
        // The server stays on through every later test until the last one switches it off by
        // quitting.
        QVERIFY(!files.switchOn());
    }

    void aVisitFromAChannelFetchesAFile()
    {
        type(*host, QStringLiteral("/join #files"));
        type(*visitor, QStringLiteral("/join #files"));
        ChatWindow *channel = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((channel = visitor->client().windows().findChannel(QStringLiteral("#files"))) != nullptr, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(host->client().windows().findChannel(QStringLiteral("#files")) != nullptr, waitMs);
        // Waits until Guest shows in the host's channel transcript, so the host has seen the join
        // before the trigger word is said.
        QTRY_VERIFY_WITH_TIMEOUT(lines(host->client().windows().findChannel(QStringLiteral("#files"))).join(u'\n').contains(QLatin1String("Guest")), waitMs);

        type(*visitor, QStringLiteral("!fileserve"), channel);
        QVERIFY(heard(QStringLiteral("Welcome, guest")));
        // A folder line is one blank and the name in brackets, as in the shared-folder listing
        // test.
        QVERIFY(heard(QStringLiteral(" [Music Box]")));
        type(*visitor, QStringLiteral("cd ../.."), visit());
        // The refusal names the path as typed, and the visit stays at the root.
        QVERIFY(heard(QStringLiteral("Can't find ../..")));
        type(*visitor, QStringLiteral("cd music box"), visit());
        // The reply shows the folder's real spelling between slashes, although it was typed in
        // lower case.
        QVERIFY(heard(QStringLiteral("/Music Box/")));
        type(*visitor, QStringLiteral("get song one.mp3"), visit());
        QVERIFY(heard(QStringLiteral("Sending Song One.MP3")));
        DccTransfers &received = visitor->client().dccTransfers();
        QTRY_VERIFY_WITH_TIMEOUT(received.incomingCount() == 1 && received.incomingAt(0)->state() == IncomingTransfer::State::Done,
                                 waitMs);
        // The blank in the name becomes an underscore on the receiving side, while the bytes
        // arrive equal to the ones written.
        QCOMPARE(readFile(visitor->folder().path() + QStringLiteral("Received Files/Song_One.MP3")), song);
        endVisit();
    }

    void aVisitFromAPrivateMessage()
    {
        // The trigger word in a different case still opens a visit.
        type(*visitor, QStringLiteral("/msg Host !FileServe"));
        QVERIFY(heard(QStringLiteral("Welcome, guest")));
        type(*visitor, QStringLiteral("DIR"), visit());
        // Two copies: one from the greeting's listing and one from DIR, so the command word is
        // taken in capitals too.
        QTRY_COMPARE_WITH_TIMEOUT(lines(visit()).count(QStringLiteral("<Host>  [Music Box]")), 2, waitMs);
        endVisit();
    }

    // Runs last, since QtTest runs slots in declaration order; relies on the server switched on in
    // initTestCase and kept through both visits.
    void disconnectingSwitchesTheServerOff()
    {
        QVERIFY(host->client().fileServer().isOn());
        host->client().connection().quit(QStringLiteral("bye"));
        // Quitting the connection alone is enough to switch the file server off.
        QTRY_VERIFY_WITH_TIMEOUT(!host->client().fileServer().isOn(), waitMs);
    }
};

QTEST_MAIN(FileServerLiveTest)
#include "tst_fileserver_live.moc"
