// A real third-party client as the other end: irssi (driven in tmux) sends the client a file,
// takes one from it, and chats both ways.
#include "app/Client.h"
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
#include "support/IrssiPeer.h"
#include "support/NgircdServer.h"
#include "support/TranscriptLines.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

// Transfers of several megabytes through irssi in tmux need a longer wait than the command tests.
constexpr int waitMs = 30000;

// The CTCP body of the last PRIVMSG the client sent to nick that begins with start.
QString lastCtcpTo(const QStringList &raw, const QString &nick, const QString &start)
{
    // Lines the client sent carry "> ". The CTCP body starts after " :" and the \x01 delimiter.
    const QString prefix = QStringLiteral("> PRIVMSG ") + nick + QStringLiteral(" :\x01") + start;
    // Scanning from the end returns the newest match, so earlier offers to the same nick do not
    // get in the way.
    for (qsizetype i = raw.size() - 1; i >= 0; --i)
        if (raw.at(i).startsWith(prefix))
            return raw.at(i).mid(prefix.size() - start.size()).chopped(1);
    // Empty when no such line was sent; the QTRY loops below wait on this.
    return {};
}


} // namespace

class DccIrssiTest : public QObject
{
    Q_OBJECT

    NgircdServer server;
    std::unique_ptr<ClientFixture> halyx;
    // Started last in initTestCase, once the client is logged in, so irssi can reach the client's
    // nickname.
    std::unique_ptr<IrssiPeer> irssi;

    Client &client() { return halyx->client(); }
    void type(const QString &text, ChatWindow *chat = nullptr)
    {
        // With a window, the text is submitted there as typed. Without one, it is interpreted as a
        // command with no window, which suits /dcc commands.
        if (chat)
            client().commands().submit(chat, text);
        else
            client().commands().interpret(nullptr, ChatKind::Channel, QString(), text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Skipping here skips every test in the class, since none can run without irssi.
        if (!IrssiPeer::isInstalled())
            QSKIP("irssi and tmux are not installed (scripts/setup.sh installs them)");
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        halyx = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Halyx")});
        halyx->setServer(server.host(), QString::number(server.port()));
        halyx->start();
        // Both settings are made before connecting, so offers from irssi are taken up without any
        // prompt.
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
        // irssi reads the file from the client's test folder, so both run on the same file system.
        irssi->type(QStringLiteral("/dcc send Halyx ") + halyx->folder().path() + QStringLiteral("irssi-out/from_irssi.bin"));
        // Expecting a count of exactly 1 relies on this being the first test to receive a
        // transfer.
        QTRY_VERIFY_WITH_TIMEOUT(client().dccTransfers().incomingCount() == 1
                                     && client().dccTransfers().incomingAt(0)->state() == IncomingTransfer::State::Done,
                                 waitMs);
        const QString path = client().dccTransfers().incomingAt(0)->path();
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("from_irssi.bin"));
        QCOMPARE(readFile(path), bytes);
        // irssi's own log confirms its side finished, not only the client's.
        QVERIFY(irssi->waitForLog(QStringLiteral("DCC sent file"), waitMs));
    }

    void sendAFileIrssiAccepts()
    {
        const QByteArray bytes = randomBytes(3 * 1024 * 1024 + 77, 7);
        halyx->folder().writeFile(QStringLiteral("out/for irssi.bin"), bytes);
        type(QStringLiteral("/dcc send irssipeer ") + halyx->folder().path() + QStringLiteral("out/for irssi.bin"));
        // The file is offered as "for irssi.bin", and the test expects irssi to save it with an
        // underscore in place of the space.
        const QString saved = irssi->downloadFolder() + QStringLiteral("for_irssi.bin");
        QTRY_VERIFY_WITH_TIMEOUT(client().dccTransfers().outgoingCount() == 1
                                     && client().dccTransfers().outgoingAt(0)->state() == OutgoingTransfer::State::Done,
                                 waitMs);
        QVERIFY2(irssi->waitForLog(QStringLiteral("DCC received file"), waitMs), qPrintable(irssi->log().right(800)));
        QCOMPARE(readFile(saved), bytes);
        // irssi closes once it has every byte: that ends the transfer cleanly, not as terminated.
        TransferRows &rows = client().dccTransfers().sendingRows();
        // The status column is checked on its own, because Done state alone would not tell a clean
        // close from a terminated one.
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
        // "=Halyx" is irssi's name for its DCC chat with Halyx, not the server nickname.
        irssi->type(QStringLiteral("/msg =Halyx hello from irssi"));
        QTRY_VERIFY_WITH_TIMEOUT(transcriptLines(chat->transcript()).contains(QStringLiteral("<irssipeer> hello from irssi")), waitMs);
        // The action is sent but not checked; the test only needs the chat to stay usable until
        // irssi closes it.
        irssi->type(QStringLiteral("/me waves"));
        irssi->type(QStringLiteral("/dcc close chat Halyx"));
        QTRY_VERIFY_WITH_TIMEOUT(transcriptLines(chat->transcript()).contains(QStringLiteral("DCC Chat has been Terminated.")), waitMs);

        // And the other way round: irssi offers, the client accepts without asking.
        client().windows().closeWindow(chat);
        // The earlier window is closed first, so findDccChat can only find the new chat.
        irssi->type(QStringLiteral("/dcc chat Halyx"));
        QTRY_VERIFY_WITH_TIMEOUT((chat = client().windows().findDccChat(QStringLiteral("irssipeer"))) != nullptr, waitMs);
        irssi->type(QStringLiteral("/msg =Halyx second chat"));
        QTRY_VERIFY_WITH_TIMEOUT(transcriptLines(chat->transcript()).contains(QStringLiteral("<irssipeer> second chat")), waitMs);
        type(QStringLiteral("got it"), chat);
        QVERIFY(irssi->waitForLog(QStringLiteral("got it"), waitMs));
        client().windows().closeWindow(chat);
    }

    // irssi behind a router: it offers passively, the client listens and says where.
    void receiveAPassiveFileIrssiSends()
    {
        const QByteArray bytes = randomBytes(1024 * 1024 + 5, 11);
        halyx->folder().writeFile(QStringLiteral("irssi-out/passive_in.bin"), bytes);
        // The count before the offer lets the new transfer be picked out as the last one.
        const int before = client().dccTransfers().incomingCount();
        irssi->type(QStringLiteral("/dcc send -passive Halyx ") + halyx->folder().path() + QStringLiteral("irssi-out/passive_in.bin"));
        QTRY_VERIFY_WITH_TIMEOUT(client().dccTransfers().incomingCount() > before, waitMs);
        IncomingTransfer *transfer = client().dccTransfers().incomingAt(client().dccTransfers().incomingCount() - 1);
        // A passive offer makes the client listen, so it must have a port of its own to name in
        // its answer.
        const int port = transfer->listeningPort();
        QVERIFY(port > 0);
        // The answer names the client's address (127.0.0.1 as an IP number), its port, the size
        // and irssi's token.
        QTRY_VERIFY_WITH_TIMEOUT(!lastCtcpTo(halyx->raw(), QStringLiteral("irssipeer"), QStringLiteral("DCC SEND passive_in.bin")).isEmpty(),
                                 waitMs);
        const QString answer = lastCtcpTo(halyx->raw(), QStringLiteral("irssipeer"), QStringLiteral("DCC SEND passive_in.bin"));
        // The port and size are put into the pattern, and only irssi's token is left as any
        // number.
        QVERIFY2(QRegularExpression(QStringLiteral("^DCC SEND passive_in.bin 2130706433 %1 %2 \\d+$").arg(port).arg(bytes.size()))
                     .match(answer)
                     .hasMatch(),
                 qPrintable(answer + u'\n' + halyx->raw().join(u'\n').right(1500)));
        QTRY_VERIFY_WITH_TIMEOUT(transfer->state() == IncomingTransfer::State::Done, waitMs);
        QCOMPARE(readFile(transfer->path()), bytes);
    }

    // The client behind a router: it offers passively, irssi listens and the client connects.
    void sendAPassiveFileIrssiAccepts()
    {
        // The setting is read while the command is submitted, so it is restored right after to
        // keep later tests active.
        client().settings().dccPassive = true;
        const QByteArray bytes = randomBytes(1536 * 1024 + 9, 12);
        halyx->folder().writeFile(QStringLiteral("out/passive_out.bin"), bytes);
        type(QStringLiteral("/dcc send irssipeer ") + halyx->folder().path() + QStringLiteral("out/passive_out.bin"));
        client().settings().dccPassive = false;
        QTRY_VERIFY_WITH_TIMEOUT(!lastCtcpTo(halyx->raw(), QStringLiteral("irssipeer"), QStringLiteral("DCC SEND passive_out.bin")).isEmpty(),
                                 waitMs);
        const QString offer = lastCtcpTo(halyx->raw(), QStringLiteral("irssipeer"), QStringLiteral("DCC SEND passive_out.bin"));
        // Port 0 in the offer marks it passive; irssi is expected to answer with its own address
        // and port.
        QVERIFY2(QRegularExpression(QStringLiteral("^DCC SEND passive_out.bin 2130706433 0 %1 \\d+$").arg(bytes.size())).match(offer).hasMatch(),
                 qPrintable(offer));
        QVERIFY2(irssi->waitForLog(QStringLiteral("DCC received file passive_out.bin"), waitMs), qPrintable(irssi->log().right(800)));
        QCOMPARE(readFile(irssi->downloadFolder() + QStringLiteral("passive_out.bin")), bytes);
    }

    // A passive offer resumed: the client asks with port 0 and the token, irssi accepts, the
    // client listens and irssi sends the rest.
    void resumeAPassiveOfferFromIrssi()
    {
        const QByteArray bytes = randomBytes(800 * 1024 + 1, 13);
        halyx->folder().writeFile(QStringLiteral("irssi-out/resumed.bin"), bytes);
        // The first 300000 bytes are already in partial/, so a resume should fetch only the rest.
        const QString saveFolder = halyx->folder().path() + QStringLiteral("partial/");
        halyx->folder().writeFile(QStringLiteral("partial/resumed.bin"), bytes.left(300000));
        // Prompt mode is needed for the queued answer to be used; the answer picks Resume and the
        // folder holding the partial file.
        client().settings().fileOfferAction = FileOfferAction::Prompt;
        halyx->prompts().answerNextFile({FileOfferAnswer::Choice::Resume, saveFolder});
        irssi->type(QStringLiteral("/dcc send -passive Halyx ") + halyx->folder().path() + QStringLiteral("irssi-out/resumed.bin"));
        QTRY_VERIFY_WITH_TIMEOUT(!lastCtcpTo(halyx->raw(), QStringLiteral("irssipeer"), QStringLiteral("DCC RESUME")).isEmpty(), waitMs);
        client().settings().fileOfferAction = FileOfferAction::GetWithoutPrompt;
        const QString resume = lastCtcpTo(halyx->raw(), QStringLiteral("irssipeer"), QStringLiteral("DCC RESUME"));
        // Port 0 carries the passive case into the resume; 300000 is the length of the partial
        // file.
        QVERIFY2(QRegularExpression(QStringLiteral("^DCC RESUME file.ext 0 300000 \\d+$")).match(resume).hasMatch(), qPrintable(resume));
        // Waiting on the path picks out the transfer saved into partial/, not one from an earlier
        // test.
        QTRY_VERIFY_WITH_TIMEOUT(client().dccTransfers().incomingCount() > 0
                                     && client().dccTransfers().incomingAt(client().dccTransfers().incomingCount() - 1)->path()
                                            == saveFolder + QStringLiteral("resumed.bin"),
                                 waitMs);
        IncomingTransfer *transfer = client().dccTransfers().incomingAt(client().dccTransfers().incomingCount() - 1);
        QCOMPARE(transfer->resumeOffset(), qint64(300000));
        QTRY_VERIFY_WITH_TIMEOUT(transfer->state() == IncomingTransfer::State::Done, waitMs);
        // Comparing with the whole source shows the kept prefix and the resumed rest were joined
        // correctly.
        QCOMPARE(readFile(saveFolder + QStringLiteral("resumed.bin")), bytes);
    }

    void passiveChatsBothWays()
    {
        // irssi offers passively; the client listens and irssi connects. irssi keeps its own
        // passive request waiting and takes the answer as a chat of its own, named with a
        // number after the nickname: the chat's name is read from what irssi shows.
        const qsizetype shown = irssi->log().size();
        // Log length before the offer, so that irssiChatName reads only what irssi showed after
        // it.
        irssi->type(QStringLiteral("/dcc chat -passive Halyx"));
        ChatWindow *chat = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((chat = client().windows().findDccChat(QStringLiteral("irssipeer"))) != nullptr, waitMs);
        // The client listens for a passive chat, so its answer must name a port other than 0.
        const QString answer = lastCtcpTo(halyx->raw(), QStringLiteral("irssipeer"), QStringLiteral("DCC CHAT chat"));
        QVERIFY2(QRegularExpression(QStringLiteral("^DCC CHAT chat 2130706433 [1-9]\\d* \\d+$")).match(answer).hasMatch(), qPrintable(answer));
        QString name;
        // irssi names this chat itself, so messages to it need the name read from its log.
        QTRY_VERIFY_WITH_TIMEOUT(!(name = irssiChatName(shown)).isEmpty(), waitMs);
        irssi->type(QStringLiteral("/msg =") + name + QStringLiteral(" passive hello"));
        QTRY_VERIFY_WITH_TIMEOUT(transcriptLines(chat->transcript()).contains(QStringLiteral("<irssipeer> passive hello")), waitMs);
        type(QStringLiteral("passive reply"), chat);
        QVERIFY(irssi->waitForLog(QStringLiteral("passive reply"), waitMs));
        irssi->type(QStringLiteral("/dcc close chat ") + name);
        QTRY_VERIFY_WITH_TIMEOUT(transcriptLines(chat->transcript()).contains(QStringLiteral("DCC Chat has been Terminated.")), waitMs);
        // The window is closed so the next findDccChat finds only the client's own offer.
        client().windows().closeWindow(chat);

        // The client offers passively; irssi listens and the client connects.
        const qsizetype before = irssi->log().size();
        client().settings().dccPassive = true;
        type(QStringLiteral("/dcc chat irssipeer"));
        client().settings().dccPassive = false;
        // The check matches only the client's own passive chat, because the earlier window was
        // closed.
        QTRY_VERIFY_WITH_TIMEOUT((chat = client().windows().findDccChat(QStringLiteral("irssipeer"))) != nullptr, waitMs);
        const QString offer = lastCtcpTo(halyx->raw(), QStringLiteral("irssipeer"), QStringLiteral("DCC CHAT chat"));
        QVERIFY2(QRegularExpression(QStringLiteral("^DCC CHAT chat 2130706433 0 \\d+$")).match(offer).hasMatch(), qPrintable(offer));
        // The link exists only once irssi has connected, so typing before that would have nowhere
        // to go.
        QTRY_VERIFY_WITH_TIMEOUT(client().dccChats().linkOf(chat) != nullptr, waitMs);
        type(QStringLiteral("through the router"), chat);
        QVERIFY2(irssi->waitForLog(QStringLiteral("through the router"), waitMs), qPrintable(irssi->log().right(800)));
        QTRY_VERIFY_WITH_TIMEOUT(!(name = irssiChatName(before)).isEmpty(), waitMs);
        irssi->type(QStringLiteral("/msg =") + name + QStringLiteral(" and back"));
        QTRY_VERIFY_WITH_TIMEOUT(transcriptLines(chat->transcript()).contains(QStringLiteral("<irssipeer> and back")), waitMs);
    }

    // The name irssi gave the last DCC chat it connected after the first `from` characters of
    // its log.
    QString irssiChatName(qsizetype from) const
    {
        // The name is the non-space text between "with" and the opening bracket.
        const QRegularExpression connected(QStringLiteral("DCC CHAT connection with (\\S+) \\["));
        QString name;
        // Each later match overwrites the earlier one, so the last connection in the log wins. An
        // empty name means none has appeared yet.
        for (const QRegularExpressionMatch &match : connected.globalMatch(irssi->log().mid(from)))
            name = match.captured(1);
        return name;
    }
};

QTEST_MAIN(DccIrssiTest)
#include "tst_dcc_irssi.moc"
