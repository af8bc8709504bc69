// A real third-party client as the other end: irssi (driven in tmux) sends the client a file,
// takes one from it, and chats both ways.
#include "app/Client.h"
#include "chat/ChatWindow.h"
#include "chat/WindowList.h"
#include "commands/CommandInterpreter.h"
#include "dcc/DccTransfers.h"
#include "dcc/IncomingTransfer.h"
#include "dcc/OutgoingTransfer.h"
#include "net/ServerConnection.h"
#include "support/TestFiles.h"
#include "support/ClientFixture.h"
#include "support/IrssiPeer.h"
#include "support/NgircdServer.h"
#include "support/TranscriptLines.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

constexpr int waitMs = 30000;


} // namespace

class DccIrssiTest : public QObject
{
    Q_OBJECT

    NgircdServer server;
    std::unique_ptr<ClientFixture> halyx;
    std::unique_ptr<IrssiPeer> irssi;

    Client &client() { return halyx->client(); }
    void type(const QString &text, ChatWindow *chat = nullptr)
    {
        if (chat)
            client().commands().submit(chat, text);
        else
            client().commands().interpret(nullptr, ChatKind::Channel, QString(), text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!IrssiPeer::isInstalled())
            QSKIP("irssi and tmux are not installed (scripts/setup.sh installs them)");
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        halyx = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Halyx")});
        halyx->setServer(server.host(), QString::number(server.port()));
        halyx->start();
        client().settings().chatOfferAction = ChatOfferAction::AcceptWithoutPrompt;
        client().settings().fileOfferAction = FileOfferAction::GetWithoutPrompt;
        halyx->connectToServer();
        QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::LoggedIn, waitMs);
        irssi = std::make_unique<IrssiPeer>(QStringLiteral("irssipeer"), server.host(), server.port());
        QVERIFY2(irssi->start(waitMs), qPrintable(irssi->errorText()));
    }

    void receiveAFileIrssiSends()
    {
        const QByteArray bytes = randomBytes(2 * 1024 * 1024 + 333, 7);
        halyx->folder().writeFile(QStringLiteral("irssi-out/from_irssi.bin"), bytes);
        irssi->type(QStringLiteral("/dcc send Halyx ") + halyx->folder().path() + QStringLiteral("irssi-out/from_irssi.bin"));
        QTRY_VERIFY_WITH_TIMEOUT(client().dccTransfers().incomingCount() == 1
                                     && client().dccTransfers().incomingAt(0)->state() == IncomingTransfer::State::Done,
                                 waitMs);
        const QString path = client().dccTransfers().incomingAt(0)->path();
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("from_irssi.bin"));
        QCOMPARE(readFile(path), bytes);
        QVERIFY(irssi->waitForLog(QStringLiteral("DCC sent file"), waitMs));
    }

    void sendAFileIrssiAccepts()
    {
        const QByteArray bytes = randomBytes(3 * 1024 * 1024 + 77, 7);
        halyx->folder().writeFile(QStringLiteral("out/for irssi.bin"), bytes);
        type(QStringLiteral("/dcc send irssipeer ") + halyx->folder().path() + QStringLiteral("out/for irssi.bin"));
        const QString saved = irssi->downloadFolder() + QStringLiteral("for_irssi.bin");
        QTRY_VERIFY_WITH_TIMEOUT(client().dccTransfers().outgoingCount() == 1
                                     && client().dccTransfers().outgoingAt(0)->state() == OutgoingTransfer::State::Done,
                                 waitMs);
        QVERIFY2(irssi->waitForLog(QStringLiteral("DCC received file"), waitMs), qPrintable(irssi->log().right(800)));
        QCOMPARE(readFile(saved), bytes);
        // irssi closes once it has every byte: that ends the transfer cleanly, not as terminated.
        TransferRows &rows = client().dccTransfers().sendingRows();
        QTRY_COMPARE_WITH_TIMEOUT(rows.text(rows.idAt(0), TransferRows::Status), QStringLiteral("Done."), waitMs);
    }

    void chatBothWays()
    {
        type(QStringLiteral("/dcc chat irssipeer"));
        ChatWindow *chat = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((chat = client().windows().findDccChat(QStringLiteral("irssipeer"))) != nullptr, waitMs);
        QVERIFY(irssi->waitForLog(QStringLiteral("DCC CHAT connection with Halyx"), waitMs));
        type(QStringLiteral("hello from halyx"), chat);
        QVERIFY2(irssi->waitForLog(QStringLiteral("hello from halyx"), waitMs), qPrintable(irssi->log().right(800)));
        irssi->type(QStringLiteral("/msg =Halyx hello from irssi"));
        QTRY_VERIFY_WITH_TIMEOUT(transcriptLines(chat->transcript()).contains(QStringLiteral("<irssipeer> hello from irssi")), waitMs);
        irssi->type(QStringLiteral("/me waves"));
        irssi->type(QStringLiteral("/dcc close chat Halyx"));
        QTRY_VERIFY_WITH_TIMEOUT(transcriptLines(chat->transcript()).contains(QStringLiteral("DCC Chat has been Terminated.")), waitMs);

        // And the other way round: irssi offers, the client accepts without asking.
        client().windows().closeWindow(chat);
        irssi->type(QStringLiteral("/dcc chat Halyx"));
        QTRY_VERIFY_WITH_TIMEOUT((chat = client().windows().findDccChat(QStringLiteral("irssipeer"))) != nullptr, waitMs);
        irssi->type(QStringLiteral("/msg =Halyx second chat"));
        QTRY_VERIFY_WITH_TIMEOUT(transcriptLines(chat->transcript()).contains(QStringLiteral("<irssipeer> second chat")), waitMs);
        type(QStringLiteral("got it"), chat);
        QVERIFY(irssi->waitForLog(QStringLiteral("got it"), waitMs));
    }
};

QTEST_MAIN(DccIrssiTest)
#include "tst_dcc_irssi.moc"
