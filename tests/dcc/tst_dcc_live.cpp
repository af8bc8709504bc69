// Two clients through a real server: a DCC chat both ways, files both ways with their bytes
// compared, a resume, a refused offer that times out.
#include "base/Clock.h"
#include "app/Client.h"
#include "base/StatusLog.h"
#include "chat/ChatWindow.h"
#include "chat/WindowList.h"
#include "commands/CommandInterpreter.h"
#include "dcc/DccChats.h"
#include "dcc/DccTransfers.h"
#include "dcc/IncomingTransfer.h"
#include "dcc/OutgoingTransfer.h"
#include "net/ServerConnection.h"
#include "support/TestFiles.h"
#include "support/ClientFixture.h"
#include "support/NgircdServer.h"
#include "support/TranscriptLines.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

// Upper bound in milliseconds for every QTRY_* wait below, including the one in finishTransfers,
// which steps the clocks again on each retry until this time runs out.
constexpr int waitMs = 20000;


// Yields an empty list for a null window, so a QTRY condition can poll a window that may not exist
// yet without dereferencing null.
QStringList lines(ChatWindow *window)
{
    return window ? transcriptLines(window->transcript()) : QStringList();
}

} // namespace

// QtTest runs these slots in declaration order against one server and the same two clients, so
// state carries over: bob's fileOfferAction stays Prompt from the resume slot into the
// refused-offer slot, and disconnectingEndsPendingSetUps quits alice's connection, so it has to
// stay last.
class DccLiveTest : public QObject
{
    Q_OBJECT

    NgircdServer server;
    // Built in initTestCase only after server.start() succeeds, then shared by every slot.
    std::unique_ptr<ClientFixture> alice;
    std::unique_ptr<ClientFixture> bob;
    // Each client's own clock, moved by hand so time-outs need no waiting.
    ManualClock aliceClock{QDateTime(QDate(2026, 1, 1), QTime(12, 0))};
    ManualClock bobClock{QDateTime(QDate(2026, 1, 1), QTime(12, 0))};

    // With a chat window, the text is submitted as if typed there, so plain text goes to the peer.
    // Without one, interpret runs it as a command with no window, channel kind and an empty
    // target, which is how the /dcc commands below are issued.
    void type(ClientFixture &who, const QString &text, ChatWindow *chat = nullptr)
    {
        if (chat)
            who.client().commands().submit(chat, text);
        else
            who.client().commands().interpret(nullptr, ChatKind::Channel, QString(), text);
    }
    // Plain concatenation, so folder().path() must already end in a separator.
    QString received(ClientFixture &who, const QString &name)
    {
        return who.folder().path() + QStringLiteral("Received Files/") + name;
    }
    // Lets both clients' clocks run on until their transfers are over (the sender lingers ten
    // seconds before it closes, the receiver five after that).
    void finishTransfers()
    {
        // QTRY re-evaluates the lambda on every retry, so each retry moves both clocks one tick
        // and runs all four tick functions, in step on both sides. The wait ends once no client
        // holds an outgoing or incoming transfer.
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                aliceClock.advanceMs(DccTransfers::tickMs);
                bobClock.advanceMs(DccTransfers::tickMs);
                for (ClientFixture *who : {alice.get(), bob.get()}) {
                    who->client().dccTransfers().outgoingTick();
                    who->client().dccTransfers().incomingTick();
                }
                return alice->client().dccTransfers().outgoingCount() + alice->client().dccTransfers().incomingCount()
                           + bob->client().dccTransfers().outgoingCount() + bob->client().dccTransfers().incomingCount()
                       == 0;
            }(),
            waitMs);
    }
    // Status text of the row at index 0; each check compares it with the outcome of the transfer
    // its slot just ran.
    QString lastStatus(TransferRows &rows) { return rows.text(rows.idAt(0), TransferRows::Status); }

private Q_SLOTS:
    // Clocks are installed before start, and the chat offer action is set before connecting, so an
    // incoming chat opens without a prompt. Both clients must be logged in before any slot sends
    // an offer through the server.
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        alice = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Alice")});
        bob = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Bobby")});
        alice->useClock(aliceClock);
        bob->useClock(bobClock);
        for (ClientFixture *who : {alice.get(), bob.get()}) {
            who->setServer(server.host(), QString::number(server.port()));
            who->start();
        }
        for (ClientFixture *who : {alice.get(), bob.get()}) {
            who->client().settings().chatOfferAction = ChatOfferAction::AcceptWithoutPrompt;
            who->connectToServer();
        }
        QTRY_VERIFY_WITH_TIMEOUT(alice->client().connection().state() == ConnectionState::LoggedIn, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(bob->client().connection().state() == ConnectionState::LoggedIn, waitMs);
    }

    void chatBothWays()
    {
        type(*alice, QStringLiteral("/dcc chat Bobby"));
        ChatWindow *atAlice = nullptr;
        ChatWindow *atBob = nullptr;
        // The assignment inside the condition keeps the window pointer once it appears. Bob's side
        // is awaited first, then alice's.
        QTRY_VERIFY_WITH_TIMEOUT((atBob = bob->client().windows().findDccChat(QStringLiteral("Alice"))) != nullptr, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT((atAlice = alice->client().windows().findDccChat(QStringLiteral("Bobby"))) != nullptr, waitMs);
        // The notice announcing the offer is not shown as a private chat.
        QVERIFY(!bob->client().windows().findPrivateChat(QStringLiteral("Alice")));

        type(*alice, QStringLiteral("hello over the wire"), atAlice);
        QTRY_VERIFY_WITH_TIMEOUT(lines(atBob).contains(QStringLiteral("<Alice> hello over the wire")), waitMs);
        QVERIFY(lines(atAlice).contains(QStringLiteral("<Alice> hello over the wire")));
        // The action line is sent but never checked. The wait below is only for the plain line
        // that follows it.
        type(*bob, QStringLiteral("/me waves back"), atBob);
        type(*bob, QStringLiteral("and back again"), atBob);
        QTRY_VERIFY_WITH_TIMEOUT(lines(atAlice).contains(QStringLiteral("<Bobby> and back again")), waitMs);

        // /leave ends the chat from bob's side. Alice's window stays open showing the termination
        // text, so she closes it herself.
        type(*bob, QStringLiteral("/leave"), atBob);
        QTRY_VERIFY_WITH_TIMEOUT(lines(atAlice).contains(QStringLiteral("DCC Chat has been Terminated.")), waitMs);
        alice->client().windows().closeWindow(atAlice);
    }

    void filesBothWays()
    {
        // 5 MiB plus 123 bytes, against 28672 bytes (seven blocks of 4096) going the other way.
        // Both sends start before either wait, so they run at the same time.
        const QByteArray first = randomBytes(5 * 1024 * 1024 + 123);
        const QByteArray second = randomBytes(4096 * 7);
        alice->folder().writeFile(QStringLiteral("out/first file.bin"), first);
        bob->folder().writeFile(QStringLiteral("out/second.bin"), second);
        // The blank in "first file.bin" becomes an underscore in the name bob saves
        // ("first_file.bin", checked below). Alice's status line keeps the original name.
        type(*alice, QStringLiteral("/dcc send Bobby ") + alice->folder().path() + QStringLiteral("out/first file.bin"));
        type(*bob, QStringLiteral("/dcc send Alice ") + bob->folder().path() + QStringLiteral("out/second.bin"));
        QTRY_VERIFY_WITH_TIMEOUT(bob->client().dccTransfers().incomingCount() == 1
                                     && bob->client().dccTransfers().incomingAt(0)->state() == IncomingTransfer::State::Done,
                                 waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(alice->client().dccTransfers().incomingCount() == 1
                                     && alice->client().dccTransfers().incomingAt(0)->state() == IncomingTransfer::State::Done,
                                 waitMs);
        // Only after every transfer is gone are the files checked, and the sending row shows its
        // final status.
        finishTransfers();
        QCOMPARE(readFile(received(*bob, QStringLiteral("first_file.bin"))), first);
        QCOMPARE(readFile(received(*alice, QStringLiteral("second.bin"))), second);
        QCOMPARE(lastStatus(alice->client().dccTransfers().sendingRows()), QStringLiteral("Done."));
        QCOMPARE(lastStatus(bob->client().dccTransfers().receivingRows()), QStringLiteral("Done."));
        QVERIFY(alice->status().contains(QStringLiteral("File Successfully Sent to Bobby(first file.bin)")));
    }

    void resumeAfterABrokenTransfer()
    {
        const QByteArray whole = randomBytes(3 * 1024 * 1024);
        alice->folder().writeFile(QStringLiteral("out/resume.bin"), whole);
        // What the broken transfer left on bob's side.
        bob->folder().writeFile(QStringLiteral("Received Files/resume.bin"), whole.left(1234567));
        bob->client().settings().fileOfferAction = FileOfferAction::Prompt;
        // The answer is queued before the offer arrives. It is used because fileOfferAction is
        // Prompt.
        bob->prompts().answerNextFile({FileOfferAnswer::Choice::Resume, bob->folder().path() + QStringLiteral("Received Files/")});
        type(*alice, QStringLiteral("/dcc send Bobby ") + alice->folder().path() + QStringLiteral("out/resume.bin"));
        QTRY_VERIFY_WITH_TIMEOUT(bob->client().dccTransfers().incomingCount() == 1
                                     && bob->client().dccTransfers().incomingAt(0)->state() == IncomingTransfer::State::Done,
                                 waitMs);
        QCOMPARE(bob->client().dccTransfers().incomingAt(0)->resumeOffset(), qint64(1234567));
        finishTransfers();
        QCOMPARE(readFile(received(*bob, QStringLiteral("resume.bin"))), whole);
    }

    void aRefusedOfferTimesOut()
    {
        bob->client().settings().fileOfferAction = FileOfferAction::Prompt;
        bob->prompts().answerNextFile({FileOfferAnswer::Choice::Reject, {}});
        alice->folder().writeFile(QStringLiteral("out/unwanted.txt"), "no thanks");
        // The prompts already counted here include the one from the resume slot, so the wait below
        // looks for exactly one new offer.
        const qsizetype asked = bob->prompts().fileOffers.size();
        type(*alice, QStringLiteral("/dcc send Bobby ") + alice->folder().path() + QStringLiteral("out/unwanted.txt"));
        QTRY_COMPARE_WITH_TIMEOUT(bob->prompts().fileOffers.size(), asked + 1, waitMs);
        QCOMPARE(bob->client().dccTransfers().incomingCount(), 0);
        // One millisecond past timeoutMs and a single outgoingTick are enough for alice to drop
        // the unanswered send and write the timeout text to its row.
        aliceClock.advanceMs(DccTransfers::timeoutMs + 1);
        alice->client().dccTransfers().outgoingTick();
        QCOMPARE(lastStatus(alice->client().dccTransfers().sendingRows()), QStringLiteral("Timeout Error: Can't find Bobby"));
        QCOMPARE(alice->client().dccTransfers().outgoingCount(), 0);
    }

    void disconnectingEndsPendingSetUps()
    {
        // The offer goes to a nick that is not on the server, so it stays pending. The count is
        // already 1 right after the command returns.
        type(*alice, QStringLiteral("/dcc chat Nobody"));
        QCOMPARE(alice->client().dccChats().pendingCount(), 1);
        alice->client().connection().quit(QStringLiteral("QUIT"));
        QTRY_COMPARE_WITH_TIMEOUT(alice->client().dccChats().pendingCount(), 0, waitMs);
    }
};

QTEST_MAIN(DccLiveTest)
#include "tst_dcc_live.moc"
