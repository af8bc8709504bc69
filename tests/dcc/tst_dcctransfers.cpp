// DCC file transfers between two users' DCC parts over loopback, and against a raw peer socket
// where the wire itself is checked (acknowledgements, resume positions, sizes over 4 GB).
#include "support/DccRig.h"

#include "dcc/IncomingTransfer.h"
#include "dcc/OutgoingTransfer.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

// Generous wait for every QTRY step, since each transfer runs over real loopback sockets.
constexpr int waitMs = 20000;
// 2^32 bytes, the first size a 32-bit DCC size or acknowledgement field cannot hold.
constexpr qint64 fourGiB = qint64(1) << 32;

QByteArray randomBytes(qint64 size)
{
    // Each byte is written below, so the buffer starts uninitialized; a size of 0 gives an empty
    // array and skips the loop.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->generate());
    return bytes;
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Returns an empty string when the file can't be opened, otherwise the same path, so callers
    // can pass the result straight to offerFile.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The QFile closes when it leaves scope, so the bytes are on disk before the caller offers the
    // path.
    file.write(bytes);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString cell(TransferRows &rows, int row, TransferRows::Column column)
{
    // Rows are read by id, so the visible row index is first mapped to its id.
    return rows.text(rows.idAt(row), column);
}

// Moves both clocks past the lingering time and lets both timers run until the rows settle.
void settle(DccSide &sender, DccSide &receiver)
{
    // The +1 puts each clock just past the sent linger, so the next tick may drop finished rows.
    sender.clock += DccTransfers::sentLingerMs + 1;
    receiver.clock += DccTransfers::sentLingerMs + 1;
    sender.tick();
    // The sender closing is what tells the receiver its file is whole.
    QTRY_VERIFY_WITH_TIMEOUT(receiver.transfers->incomingCount() == 0
                                 || receiver.transfers->incomingAt(0)->state() == IncomingTransfer::State::Done,
                             waitMs);
    // The receiver lingers on its own timer, so its clock is moved again before its last tick.
    receiver.clock += DccTransfers::receivedLingerMs + 1;
    receiver.tick();
}

// A peer that reads 4-byte acknowledgements.
QList<quint32> acknowledgements(const QByteArray &bytes)
{
    QList<quint32> acks;
    // Only whole 4-byte groups are read; e.g. 6 bytes give one acknowledgement, and the 2 spare
    // bytes wait until more arrive.
    for (qsizetype at = 0; at + 4 <= bytes.size(); at += 4)
        acks << qFromBigEndian<quint32>(bytes.constData() + at);
    return acks;
}

} // namespace

// Each slot builds its own sides and sockets, so no state carries over between tests.
class DccTransfersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filesOfEverySizeArriveWhole_data()
    {
        // The sizes are chosen around 4096-byte edges: none, one byte, exactly one and three
        // multiples, a size that is not a multiple, and a multi-megabyte file.
        QTest::addColumn<qint64>("size");
        QTest::newRow("empty") << qint64(0);
        QTest::newRow("one byte") << qint64(1);
        QTest::newRow("one block") << qint64(4096);
        QTest::newRow("three blocks") << qint64(3 * 4096);
        QTest::newRow("odd size") << qint64(100003);
        QTest::newRow("3 MB") << qint64(3 * 1024 * 1024 + 17);
    }
    void filesOfEverySizeArriveWhole()
    {
        QFETCH(qint64, size);
        DccSide alice(QStringLiteral("alice"));
        DccSide bob(QStringLiteral("bob"));
        const QByteArray bytes = randomBytes(size);
        const QString path = writeFile(alice.folder.path() + QStringLiteral("/data.bin"), bytes);
        alice.transfers->offerFile(QStringLiteral("bob"), path);
        // The NOTICE naming the file and address is the first line the sender writes, before the
        // CTCP offer itself.
        QCOMPARE(alice.sent.first(), QStringLiteral("NOTICE bob :DCC Send data.bin (127.0.0.1)"));
        QVERIFY(alice.status.contains(QStringLiteral("Sending data.bin to bob")));
        deliver(alice, bob);
        QVERIFY(bob.status.contains(QStringLiteral("alice is Sending you data.bin.")));
        // The count is checked first so that outgoingAt(0) is only read once an outgoing transfer
        // exists.
        QTRY_VERIFY_WITH_TIMEOUT(alice.transfers->outgoingCount() == 1
                                     && alice.transfers->outgoingAt(0)->state() == OutgoingTransfer::State::Done, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(bob.transfers->incomingAt(0)->state() == IncomingTransfer::State::Done, waitMs);
        // Clearing the rows' lingering state is needed before the list and port checks below can
        // see them emptied.
        settle(alice, bob);

        QCOMPARE(readFile(bob.receivedFolder() + QStringLiteral("data.bin")), bytes);
        TransferRows &sent = alice.transfers->sendingRows();
        TransferRows &received = bob.transfers->receivingRows();
        QCOMPARE(cell(sent, 0, TransferRows::Status), QStringLiteral("Done."));
        QCOMPARE(cell(sent, 0, TransferRows::Completed), QStringLiteral("100%"));
        QCOMPARE(cell(sent, 0, TransferRows::Bytes), QString::number(size));
        QCOMPARE(cell(received, 0, TransferRows::Status), QStringLiteral("Done."));
        QCOMPARE(cell(received, 0, TransferRows::Completed), QStringLiteral("100%"));
        QCOMPARE(cell(received, 0, TransferRows::Nick), QStringLiteral("alice"));
        QVERIFY(alice.status.contains(QStringLiteral("File Successfully Sent to bob(data.bin)")));
        QVERIFY(bob.status.contains(QStringLiteral("Successfully Received ") + bob.receivedFolder()
                                    + QStringLiteral("data.bin from alice.")));
        QVERIFY(alice.events.contains(QStringLiteral("File Sent:bob,data.bin")));
        QVERIFY(bob.events.contains(QStringLiteral("Inbound DCC File Transfer Finish:alice,data.bin")));
        // After settling, both lists are empty, the timers have stopped and the listening port has
        // been handed back.
        QCOMPARE(alice.transfers->outgoingCount(), 0);
        QCOMPARE(bob.transfers->incomingCount(), 0);
        QVERIFY(!alice.transfers->timersRunning());
        QCOMPARE(alice.ports.takenCount(), 0);
    }

    void anExistingFileIsNeverReplaced()
    {
        DccSide alice(QStringLiteral("alice"));
        DccSide bob(QStringLiteral("bob"));
        // The received folder may not exist yet, so it is created before the clashing file is
        // placed in it.
        QDir().mkpath(bob.receivedFolder());
        writeFile(bob.receivedFolder() + QStringLiteral("notes.txt"), "mine, keep me");
        const QString path = writeFile(alice.folder.path() + QStringLiteral("/notes.txt"), "from alice");
        alice.transfers->offerFile(QStringLiteral("bob"), path);
        deliver(alice, bob);
        QTRY_VERIFY_WITH_TIMEOUT(bob.transfers->incomingAt(0)->state() == IncomingTransfer::State::Done, waitMs);
        QCOMPARE(readFile(bob.receivedFolder() + QStringLiteral("notes.txt")), QByteArray("mine, keep me"));
        // A clash adds " (1)" before the extension, so both files remain side by side.
        QCOMPARE(readFile(bob.receivedFolder() + QStringLiteral("notes (1).txt")), QByteArray("from alice"));
        // The FileName column holds the full path actually written, not the offered name.
        QCOMPARE(cell(bob.transfers->receivingRows(), 0, TransferRows::FileName), bob.receivedFolder() + QStringLiteral("notes (1).txt"));
    }

    void untrustedNamesLandInsideTheSaveFolder_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("saved");
        // Folder parts and a leading dot are stripped, so only a bare name inside the save folder
        // remains.
        QTest::newRow("climbing") << "../../evil.txt" << "evil.txt";
        QTest::newRow("absolute") << "/tmp/evil.txt" << "evil.txt";
        QTest::newRow("hidden") << ".bashrc" << "bashrc";
    }
    void untrustedNamesLandInsideTheSaveFolder()
    {
        QFETCH(QString, offered);
        QFETCH(QString, saved);
        DccSide bob(QStringLiteral("bob"));
        QTcpServer sender;
        QVERIFY(sender.listen(QHostAddress::LocalHost));
        bob.request(QStringLiteral("mallory"), QStringLiteral("DCC SEND ") + offered + QStringLiteral(" 2130706433 ")
                                                   + QString::number(sender.serverPort()) + QStringLiteral(" 3"));
        // The receiver dials out to the sender, so the test's server sees the connection.
        QVERIFY(sender.waitForNewConnection(waitMs));
        QTcpSocket *peer = sender.nextPendingConnection();
        // Data is written only once the receiver is in Receiving, so no byte arrives before it is
        // ready.
        QTRY_VERIFY_WITH_TIMEOUT(bob.transfers->incomingAt(0)->state() == IncomingTransfer::State::Receiving, waitMs);
        peer->write("abc");
        QTRY_VERIFY_WITH_TIMEOUT(bob.transfers->incomingAt(0)->state() == IncomingTransfer::State::Done, waitMs);
        QCOMPARE(bob.transfers->incomingAt(0)->path(), bob.receivedFolder() + saved);
        QCOMPARE(readFile(bob.receivedFolder() + saved), QByteArray("abc"));
    }

    void aNameWithNothingUsableIsRefused()
    {
        DccSide bob(QStringLiteral("bob"));
        // ".." leaves nothing after stripping, so no transfer is made and nothing connects to port
        // 1060.
        bob.request(QStringLiteral("mallory"), QStringLiteral("DCC SEND .. 2130706433 1060 3"));
        QCOMPARE(bob.transfers->incomingCount(), 0);
        QVERIFY(bob.status.last().startsWith(QStringLiteral("Refused a file from mallory")));
    }

    void theReceiverAcknowledgesBigEndianPositions()
    {
        DccSide bob(QStringLiteral("bob"));
        QTcpServer sender;
        QVERIFY(sender.listen(QHostAddress::LocalHost));
        bob.request(QStringLiteral("alice"), QStringLiteral("DCC SEND a.bin 2130706433 ") + QString::number(sender.serverPort())
                                                 + QStringLiteral(" 300000"));
        QVERIFY(sender.waitForNewConnection(waitMs));
        QTcpSocket *peer = sender.nextPendingConnection();
        QTRY_VERIFY(bob.transfers->incomingAt(0)->state() == IncomingTransfer::State::Receiving);
        QByteArray acks;
        peer->write(QByteArray(1000, 'x'));
        // readAll runs inside the retried condition, so each retry adds whatever acknowledgements
        // have arrived to acks.
        QTRY_VERIFY_WITH_TIMEOUT((acks += peer->readAll()).size() >= 4, waitMs);
        // After the first 1000 bytes, the receiver reports position 1000 in big-endian order.
        QCOMPARE(acknowledgements(acks).first(), quint32(1000));
        peer->write(QByteArray(299000, 'y'));
        // The last acknowledgement must equal the full declared size, 1000 + 299000 = 300000.
        QTRY_VERIFY_WITH_TIMEOUT(!acknowledgements(acks += peer->readAll()).isEmpty()
                                     && acknowledgements(acks).last() == 300000u, waitMs);
        const QList<quint32> all = acknowledgements(acks);
        // Positions only grow, so the list of acknowledgements is sorted.
        QVERIFY(std::is_sorted(all.begin(), all.end()));
        QCOMPARE(bob.transfers->incomingAt(0)->state(), IncomingTransfer::State::Done);
    }

    void resumeBetweenTwoUsers()
    {
        DccSide alice(QStringLiteral("alice"));
        DccSide bob(QStringLiteral("bob"));
        // With Prompt, the offer goes to the scripted prompt instead of being accepted on its own.
        bob.settings.fileOfferAction = FileOfferAction::Prompt;
        const QByteArray bytes = randomBytes(200000);
        const QString path = writeFile(alice.folder.path() + QStringLiteral("/movie.avi"), bytes);
        // What a broken earlier download left behind.
        QDir().mkpath(bob.receivedFolder());
        writeFile(bob.receivedFolder() + QStringLiteral("movie.avi"), bytes.left(1000));
        // The answer is queued before the offer arrives, so the prompt picks it up at once.
        bob.prompts.answerNextFile({FileOfferAnswer::Choice::Resume, bob.receivedFolder()});

        alice.transfers->offerFile(QStringLiteral("bob"), path);
        deliver(alice, bob);
        QCOMPARE(bob.prompts.fileOffers.size(), 1);
        QCOMPARE(bob.prompts.fileOffers.first().fileName, QStringLiteral("movie.avi"));
        QCOMPARE(bob.prompts.fileOffers.first().size, qint64(200000));
        // The port identifies this offer in the RESUME and ACCEPT lines, which name file.ext
        // rather than movie.avi.
        const int port = alice.transfers->outgoingAt(0)->port();
        // The resume position is the 1000 bytes already on disk.
        QCOMPARE(bob.sent.last(), QStringLiteral("PRIVMSG alice :\x01" "DCC RESUME file.ext %1 1000\x01").arg(port));
        // The request stays pending until the matching ACCEPT comes back.
        QCOMPARE(bob.transfers->resumeRequestCount(), 1);
        // Bob's RESUME goes to alice, who answers with an ACCEPT at the same port and position,
        // carried back by the next deliver.
        deliver(bob, alice);
        QCOMPARE(alice.sent.last(), QStringLiteral("PRIVMSG bob :\x01" "DCC ACCEPT file.ext %1 1000\x01").arg(port));
        deliver(alice, bob);
        QCOMPARE(bob.transfers->resumeRequestCount(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(bob.transfers->incomingCount() == 1
                                     && bob.transfers->incomingAt(0)->state() == IncomingTransfer::State::Done, waitMs);
        settle(alice, bob);
        QCOMPARE(readFile(bob.receivedFolder() + QStringLiteral("movie.avi")), bytes);
        // The resume appends to the existing file instead of saving a renamed copy.
        QVERIFY(!QFileInfo::exists(bob.receivedFolder() + QStringLiteral("movie (1).avi")));
    }

    void anAcceptFromSomeoneElseStartsNothing()
    {
        DccSide bob(QStringLiteral("bob"));
        bob.settings.fileOfferAction = FileOfferAction::Prompt;
        QDir().mkpath(bob.receivedFolder());
        writeFile(bob.receivedFolder() + QStringLiteral("a.bin"), "12345");
        bob.prompts.answerNextFile({FileOfferAnswer::Choice::Resume, bob.receivedFolder()});
        // Bob holds 5 of the 10 offered bytes, so answering Resume sends a RESUME at position 5 to
        // alice on port 1999.
        bob.request(QStringLiteral("alice"), QStringLiteral("DCC SEND a.bin 2130706433 1999 10"));
        QCOMPARE(bob.transfers->resumeRequestCount(), 1);
        // Port and position match, but the ACCEPT comes from a different nick, so nothing starts
        // and the request stays pending.
        bob.request(QStringLiteral("mallory"), QStringLiteral("DCC ACCEPT file.ext 1999 5"));
        QCOMPARE(bob.transfers->incomingCount(), 0);
        QCOMPARE(bob.transfers->resumeRequestCount(), 1);
        // Unanswered requests go after four minutes.
        bob.clock += DccTransfers::resumeLifetimeMs + 1;
        // Expiry runs only when this is called; moving the clock alone does not remove the
        // request.
        bob.transfers->expireResumeRequests();
        QCOMPARE(bob.transfers->resumeRequestCount(), 0);
    }

    void resumeRequestsThatCannotBeHonouredAreRefused_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<qint64>("position");
        // Two refusals: a position of 11 is past the end of the 10-byte file, and an in-range
        // position comes from a nick the file was not offered to.
        QTest::newRow("beyond the end") << "bob" << qint64(11);
        QTest::newRow("someone else") << "mallory" << qint64(5);
    }
    void resumeRequestsThatCannotBeHonouredAreRefused()
    {
        QFETCH(QString, from);
        QFETCH(qint64, position);
        DccSide alice(QStringLiteral("alice"));
        const QString path = writeFile(alice.folder.path() + QStringLiteral("/ten.bin"), "0123456789");
        alice.transfers->offerFile(QStringLiteral("bob"), path);
        // Drains the offer's own CTCP, so the later takeCtcp sees only what the RESUME produced.
        alice.takeCtcp();
        const int port = alice.transfers->outgoingAt(0)->port();
        alice.request(from, QStringLiteral("DCC RESUME ten.bin %1 %2").arg(port).arg(position));
        QVERIFY(alice.takeCtcp().isEmpty());
        // A refused request leaves the transfer starting at byte 0.
        QCOMPARE(alice.transfers->outgoingAt(0)->resumeOffset(), qint64(0));
    }

    void sizesAndPositionsBeyondFourGigabytes()
    {
        // A sparse file of 4 GB + 100 bytes: the offer carries the 64-bit size, a resume at 4 GB
        // is honoured, and the receiver's acknowledgement is the low 32 bits of its position.
        DccSide alice(QStringLiteral("alice"));
        DccSide bob(QStringLiteral("bob"));
        const QString path = alice.folder.path() + QStringLiteral("/huge.iso");
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // resize makes the file sparse; the test is skipped where the file system can't hold it.
        if (!huge.resize(fourGiB + 100))
            QSKIP("the file system cannot hold a sparse 4 GB file");
        // Only the last 100 bytes hold data, so the tail read back later shows that the bytes past
        // 4 GiB arrived.
        huge.seek(fourGiB);
        huge.write(QByteArray(100, 'z'));
        huge.close();
        QDir().mkpath(bob.receivedFolder());
        // Bob's partial copy is exactly 4 GiB, so his resume position is 2^32.
        QFile part(bob.receivedFolder() + QStringLiteral("huge.iso"));
        QVERIFY(part.open(QIODevice::WriteOnly));
        QVERIFY(part.resize(fourGiB));
        part.close();

        bob.settings.fileOfferAction = FileOfferAction::Prompt;
        bob.prompts.answerNextFile({FileOfferAnswer::Choice::Resume, bob.receivedFolder()});
        alice.transfers->offerFile(QStringLiteral("bob"), path);
        // The offered size is 2^32 + 100 = 4294967396, which does not fit in 32 bits.
        QVERIFY(alice.sent.last().endsWith(QStringLiteral(" 4294967396\x01")));
        deliver(alice, bob);
        // Bob's RESUME asks for position 4294967296, the full 64-bit length of his partial file.
        QVERIFY(bob.sent.last().endsWith(QStringLiteral(" 4294967296\x01")));
        // RESUME to alice, then her ACCEPT back to bob, which starts the transfer at 2^32.
        deliver(bob, alice);
        deliver(alice, bob);
        QTRY_VERIFY_WITH_TIMEOUT(bob.transfers->incomingCount() == 1
                                     && bob.transfers->incomingAt(0)->state() == IncomingTransfer::State::Done, waitMs);
        // received() counts the whole file position, the resumed 2^32 plus the 100 new bytes.
        QCOMPARE(bob.transfers->incomingAt(0)->received(), fourGiB + 100);
        settle(alice, bob);
        QFile result(bob.receivedFolder() + QStringLiteral("huge.iso"));
        QCOMPARE(result.size(), fourGiB + 100);
        QVERIFY(result.open(QIODevice::ReadOnly) && result.seek(fourGiB));
        // Reading 200 bytes at 2^32 returns only the 100 that exist, all of them 'z'.
        QCOMPARE(result.read(200), QByteArray(100, 'z'));
        QCOMPARE(cell(bob.transfers->receivingRows(), 0, TransferRows::Status), QStringLiteral("Done."));
    }

    void acknowledgementsPastFourGigabytesWrap()
    {
        DccSide bob(QStringLiteral("bob"));
        QDir().mkpath(bob.receivedFolder());
        QFile part(bob.receivedFolder() + QStringLiteral("big.bin"));
        QVERIFY(part.open(QIODevice::WriteOnly));
        if (!part.resize(fourGiB + 10))
            QSKIP("the file system cannot hold a sparse 4 GB file");
        part.close();
        QTcpServer sender;
        QVERIFY(sender.listen(QHostAddress::LocalHost));
        // Started directly with a declared size of 2^32 + 20 and a resume offset of 2^32 + 10, so
        // 10 more bytes finish it.
        bob.transfers->startReceiving(QStringLiteral("alice"), QStringLiteral("big.bin"), bob.receivedFolder(), fourGiB + 20,
                                      QStringLiteral("127.0.0.1"), sender.serverPort(), fourGiB + 10);
        QVERIFY(sender.waitForNewConnection(waitMs));
        QTcpSocket *peer = sender.nextPendingConnection();
        QTRY_VERIFY(bob.transfers->incomingAt(0)->state() == IncomingTransfer::State::Receiving);
        peer->write("0123456789");
        QByteArray acks;
        QTRY_VERIFY_WITH_TIMEOUT((acks += peer->readAll()).size() >= 4, waitMs);
        // The position reaches 2^32 + 10 + 10; its low 32 bits are 20, the value sent on the wire.
        QCOMPARE(acknowledgements(acks).last(), quint32(20));
        // Reaching the declared size ends the transfer even though the acknowledgement wrapped.
        QCOMPARE(bob.transfers->incomingAt(0)->state(), IncomingTransfer::State::Done);
    }

    void aRefusedOfferTimesOutAndCountsDown()
    {
        DccSide alice(QStringLiteral("alice"));
        DccSide bob(QStringLiteral("bob"));
        bob.settings.fileOfferAction = FileOfferAction::Prompt;
        // A rejected offer sends no reply, so the sender keeps waiting until its timeout.
        bob.prompts.answerNextFile({FileOfferAnswer::Choice::Reject, {}});
        const QString path = writeFile(alice.folder.path() + QStringLiteral("/x.txt"), "x");
        alice.transfers->offerFile(QStringLiteral("bob"), path);
        deliver(alice, bob);
        QCOMPARE(bob.transfers->incomingCount(), 0);
        TransferRows &rows = alice.transfers->sendingRows();
        // The sending row counts down from 240 seconds while nobody connects.
        QCOMPARE(cell(rows, 0, TransferRows::Status), QStringLiteral("Looking...240 sec. to Timeout"));
        // Each advance of tickMs lowers the countdown by five seconds: 240, then 235, then 230.
        for (int left : {235, 230}) {
            alice.clock += DccTransfers::tickMs;
            alice.tick();
            QCOMPARE(cell(rows, 0, TransferRows::Status), QStringLiteral("Looking...%1 sec. to Timeout").arg(left));
        }
        // A full timeoutMs on top of the earlier ticks carries the clock past the deadline.
        alice.clock += DccTransfers::timeoutMs;
        alice.tick();
        QCOMPARE(cell(rows, 0, TransferRows::Status), QStringLiteral("Timeout Error: Can't find bob"));
        QVERIFY(alice.status.contains(QStringLiteral("File Send Aborted: Can't find bob")));
        QVERIFY(alice.events.contains(QStringLiteral("Error Sending File:bob,x.txt")));
        QCOMPARE(alice.transfers->outgoingCount(), 0);
        // The timeout gives back the listening port along with the transfer.
        QCOMPARE(alice.ports.takenCount(), 0);
        // The row stays until removed; a dead row goes with "Remove All Dead File Transfers".
        QCOMPARE(rows.rowCount(), 1);
        alice.transfers->removeDeadRows(TransferRows::Direction::Sending);
        QCOMPARE(rows.rowCount(), 0);
    }

    void aSenderThatStopsHalfwayIsReported()
    {
        DccSide bob(QStringLiteral("bob"));
        QTcpServer sender;
        QVERIFY(sender.listen(QHostAddress::LocalHost));
        bob.request(QStringLiteral("alice"), QStringLiteral("DCC SEND part.bin 2130706433 ")
                                                 + QString::number(sender.serverPort()) + QStringLiteral(" 100"));
        QVERIFY(sender.waitForNewConnection(waitMs));
        QTcpSocket *peer = sender.nextPendingConnection();
        // The flush pushes the 40 bytes out before the wait below checks for them.
        peer->write(QByteArray(40, 'p'));
        peer->flush();
        // Waiting until all 40 bytes are counted ensures the disconnect is seen as mid-transfer,
        // not as an empty transfer.
        QTRY_VERIFY_WITH_TIMEOUT(bob.transfers->incomingAt(0)->received() == 40, waitMs);
        peer->disconnectFromHost();
        QTRY_VERIFY_WITH_TIMEOUT(bob.transfers->incomingAt(0)->state() == IncomingTransfer::State::KilledBySender, waitMs);
        // The row text is checked only after the receive linger has passed and a tick has run.
        bob.clock += DccTransfers::receivedLingerMs + 1;
        bob.tick();
        TransferRows &rows = bob.transfers->receivingRows();
        QCOMPARE(cell(rows, 0, TransferRows::Status), QStringLiteral("Transfer Terminated by alice"));
        // 40 of the 100 declared bytes show as 40%.
        QCOMPARE(cell(rows, 0, TransferRows::Completed), QStringLiteral("40%"));
        QVERIFY(bob.status.last().startsWith(QStringLiteral("File Receive Terminated (")));
        // A transfer the sender ended early gives no file to open.
        QVERIFY(bob.transfers->openableFile(0).isEmpty());
    }

    void removingARunningRowEndsItsTransfer()
    {
        DccSide alice(QStringLiteral("alice"));
        const QString path = writeFile(alice.folder.path() + QStringLiteral("/y.txt"), "y");
        alice.transfers->offerFile(QStringLiteral("bob"), path);
        QCOMPARE(alice.transfers->outgoingCount(), 1);
        // Removing the row of an offer nobody took yet ends the transfer and releases its port.
        alice.transfers->removeRows(TransferRows::Direction::Sending, {0});
        QCOMPARE(alice.transfers->outgoingCount(), 0);
        QCOMPARE(alice.transfers->sendingRows().rowCount(), 0);
        QCOMPARE(alice.ports.takenCount(), 0);
    }

    void themeFilesAndBlanksInNames()
    {
        DccSide alice(QStringLiteral("alice"));
        DccSide bob(QStringLiteral("bob"));
        bob.settings.fileOfferAction = FileOfferAction::Prompt;
        const QString theme = writeFile(alice.folder.path() + QStringLiteral("/t.hth"), "[theme]");
        const QString blanks = writeFile(alice.folder.path() + QStringLiteral("/my file.txt"), "hi");
        // The third argument marks the file as a theme.
        alice.transfers->offerFile(QStringLiteral("bob"), theme, true);
        // The theme's name on the wire reads t.hthzzz, with an opening quote in the NOTICE and
        // full quotes in the CTCP.
        QCOMPARE(alice.sent.at(0), QStringLiteral("NOTICE bob :DCC Send \"t.hthzzz (127.0.0.1)"));
        QVERIFY(alice.sent.at(1).startsWith(QStringLiteral("PRIVMSG bob :\x01" "DCC SEND \"t.hthzzz\" 2130706433 ")));
        alice.transfers->offerFile(QStringLiteral("bob"), blanks);
        // Each offer writes two lines, NOTICE then CTCP, so index 3 is the second offer's CTCP;
        // the blank in the name becomes an underscore.
        QVERIFY(alice.sent.at(3).startsWith(QStringLiteral("PRIVMSG bob :\x01" "DCC SEND my_file.txt 2130706433 ")));
        // The same file to the same user again is not offered twice.
        alice.transfers->offerFile(QStringLiteral("BOB"), blanks);
        QCOMPARE(alice.sent.size(), 4);

        // With prompts held, the first offer waits on its prompt and the second is queued instead
        // of prompting too.
        bob.prompts.holdDccPrompts(true);
        deliver(alice, bob);
        QCOMPARE(bob.prompts.fileOffers.size(), 1);
        // The receiver sees the theme's plain name t.hth and its theme flag.
        QCOMPARE(bob.prompts.fileOffers.first().fileName, QStringLiteral("t.hth"));
        QVERIFY(bob.prompts.fileOffers.first().theme);
        QCOMPARE(bob.transfers->queuedOffers(), 1);
        bob.prompts.answerNextFile({FileOfferAnswer::Choice::Accept, bob.receivedFolder()});
        // Answering the held prompt sends the queued offer back through dispatch as its raw line.
        QVERIFY(bob.prompts.releaseOne());
        QCOMPARE(bob.redispatched.size(), 1);
        QVERIFY(bob.redispatched.first().contains(QStringLiteral("DCC SEND my_file.txt")));
        QTRY_VERIFY_WITH_TIMEOUT(bob.transfers->incomingCount() == 1
                                     && bob.transfers->incomingAt(0)->state() == IncomingTransfer::State::Done, waitMs);
        QCOMPARE(readFile(bob.receivedFolder() + QStringLiteral("t.hth")), QByteArray("[theme]"));
    }

    void ignoreItAndIgnoreThisUser()
    {
        DccSide bob(QStringLiteral("bob"));
        // Ignore drops the offer without a transfer or a prompt.
        bob.settings.fileOfferAction = FileOfferAction::Ignore;
        bob.request(QStringLiteral("alice"), QStringLiteral("DCC SEND a 2130706433 1060 5"));
        QCOMPARE(bob.transfers->incomingCount(), 0);
        QVERIFY(bob.prompts.fileOffers.isEmpty());
        bob.settings.fileOfferAction = FileOfferAction::Prompt;
        // IgnoreUser adds the sender's nick to the ignore list and starts nothing.
        bob.prompts.answerNextFile({FileOfferAnswer::Choice::IgnoreUser, {}});
        bob.request(QStringLiteral("alice"), QStringLiteral("DCC SEND a 2130706433 1060 5"));
        QCOMPARE(bob.ignored, QStringList{QStringLiteral("alice")});
        QCOMPARE(bob.transfers->incomingCount(), 0);
    }
};

QTEST_MAIN(DccTransfersTest)
#include "tst_dcctransfers.moc"
