// An auto file sender object end to end: two clients on a real server share a channel; when one
// writes the keyword there, the other's object offers its file by DCC SEND, and the file arrives
// with the same bytes. Other words, and users not on a "listed nicknames only" list, get nothing.
#include "app/Client.h"
#include "base/Clock.h"
#include "chat/ChatWindow.h"
#include "chat/WindowList.h"
#include "commands/CommandInterpreter.h"
#include "dcc/DccTransfers.h"
#include "dcc/IncomingTransfer.h"
#include "net/ServerConnection.h"
#include "scripting/ScriptLibrary.h"
#include "support/ClientFixture.h"
#include "support/NgircdServer.h"
#include "support/TestFiles.h"
#include "support/TranscriptLines.h"

#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {
constexpr int waitMs = 20000;
const QString channelName = QStringLiteral("#files");
} // namespace

class AutoSendLiveTest : public QObject
{
    Q_OBJECT

    NgircdServer server;
    std::unique_ptr<ClientFixture> sender;   // runs the object
    std::unique_ptr<ClientFixture> receiver; // writes the keyword
    ManualClock senderClock{QDateTime(QDate(2026, 1, 1), QTime(12, 0))};
    ManualClock receiverClock{QDateTime(QDate(2026, 1, 1), QTime(12, 0))};
    QByteArray catalogue;
    ChatWindow *receiverChannel = nullptr;
    ChatWindow *senderChannel = nullptr;

    void say(const QString &text)
    {
        receiver->client().commands().submit(receiverChannel, text);
        // Every object has answered once the sender's window shows the line.
        QTRY_VERIFY_WITH_TIMEOUT(transcriptLines(senderChannel->transcript()).contains(QStringLiteral("<Receiver> ") + text),
                                 waitMs);
    }

    // Runs both clocks on until every transfer has closed (the sender lingers before it does).
    void finishTransfers()
    {
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                senderClock.advanceMs(DccTransfers::tickMs);
                receiverClock.advanceMs(DccTransfers::tickMs);
                for (ClientFixture *who : {sender.get(), receiver.get()}) {
                    who->client().dccTransfers().outgoingTick();
                    who->client().dccTransfers().incomingTick();
                }
                return sender->client().dccTransfers().outgoingCount() + receiver->client().dccTransfers().incomingCount() == 0;
            }(),
            waitMs);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        sender = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Sender")});
        receiver = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Receiver")});
        sender->useClock(senderClock);
        receiver->useClock(receiverClock);

        catalogue = randomBytes(3 * 1024 * 1024 + 77, 7);
        TempProgramFolder &folder = sender->folder();
        folder.writeFile(QStringLiteral("share/catalogue.bin"), catalogue);
        const QByteArray object = "[DATA]\r\ntype=channelautosend\r\nchannel=" + channelName.toUtf8() + "\r\nfile="
                                  + (folder.path() + QStringLiteral("share/catalogue.bin")).toUtf8()
                                  + "\r\nnicklist=Receiver,\r\nkeyword=!catalogue\r\nuseroption=0\r\n";
        folder.writeFile(QStringLiteral("scripts/objects/catalogue.obj"), object);
        folder.writeFile(QStringLiteral("scripts/files.sct"), "[DATA]\r\nmaxobject=0\r\n0=1,catalogue\r\n");

        for (ClientFixture *who : {sender.get(), receiver.get()}) {
            who->setServer(server.host(), QString::number(server.port()));
            who->start();
        }
        sender->client().scripts().load(QStringLiteral("files.sct"));
        sender->client().scripts().setDisabled(false);
        QCOMPARE(sender->client().scripts().loadedObjects().size(), std::size_t(1));
        for (ClientFixture *who : {sender.get(), receiver.get()}) {
            who->connectToServer();
            QTRY_VERIFY_WITH_TIMEOUT(who->client().connection().state() == ConnectionState::LoggedIn, waitMs);
            who->client().commands().interpret(nullptr, ChatKind::Channel, QString(), QStringLiteral("/join ") + channelName);
        }
        QTRY_VERIFY_WITH_TIMEOUT((senderChannel = sender->client().windows().findChannel(channelName)) != nullptr, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT((receiverChannel = receiver->client().windows().findChannel(channelName)) != nullptr, waitMs);
    }

    void otherWordsSendNothing()
    {
        say(QStringLiteral("!catalogue please"));
        say(QStringLiteral("what is in the catalogue?"));
        QCOMPARE(sender->client().dccTransfers().outgoingCount(), 0);
    }

    void theKeywordBringsTheFile()
    {
        say(QStringLiteral("!CATALOGUE"));
        // A real DCC SEND crosses the server and the receiver takes it (its default: accept).
        QTRY_VERIFY_WITH_TIMEOUT(sender->client().dccTransfers().outgoingCount() == 1, waitMs);
        const QStringList offers = sender->raw().filter(QStringLiteral("DCC SEND catalogue.bin "));
        QCOMPARE(offers.size(), 1);
        QVERIFY(offers.first().startsWith(QStringLiteral("> PRIVMSG Receiver :")));
        QTRY_VERIFY_WITH_TIMEOUT(receiver->client().dccTransfers().incomingCount() == 1
                                     && receiver->client().dccTransfers().incomingAt(0)->state() == IncomingTransfer::State::Done,
                                 waitMs);
        finishTransfers();
        QCOMPARE(readFile(receiver->folder().path() + QStringLiteral("Received Files/catalogue.bin")), catalogue);
    }

    void listedNicknamesOnly()
    {
        // The same object restricted to a list the receiver is not on sends nothing more.
        TempProgramFolder &folder = sender->folder();
        QByteArray object = folder.readFile(QStringLiteral("scripts/objects/catalogue.obj"));
        object.replace("nicklist=Receiver,", "nicklist=someoneelse,").replace("useroption=0", "useroption=1");
        folder.writeFile(QStringLiteral("scripts/objects/catalogue.obj"), object);
        sender->client().scripts().load(QStringLiteral("files.sct"));
        QCOMPARE(sender->client().scripts().loadedObjects().size(), std::size_t(1));
        say(QStringLiteral("!catalogue"));
        QCOMPARE(sender->client().dccTransfers().outgoingCount(), 0);
        QCOMPARE(sender->raw().filter(QStringLiteral("DCC SEND catalogue.bin ")).size(), 1);
    }
};

QTEST_MAIN(AutoSendLiveTest)
#include "tst_autosend_live.moc"
