// Passive DCC (the receiver listens, the offerer connects out) for chats, files and resumes,
// both ways between two users' DCC parts; offers over IPv6 on ::1; the port range offers use.
#include "support/DccRig.h"

#include "dcc/IncomingTransfer.h"
#include "dcc/OutgoingTransfer.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

constexpr int waitMs = 20000;

// Each byte is the low 8 bits of one generated 32-bit value. Random content makes a wrong offset
// or a reordered read show up as a content mismatch.
QByteArray randomBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->generate());
    return bytes;
}

// Returns an empty path if the file cannot be opened for writing. The file is flushed and closed
// when the QFile goes out of scope.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}

// An unreadable file gives an empty array, which makes the content comparison fail.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Binding ::1 on any free port tells whether IPv6 loopback works. The probe releases the port when
// it is destroyed.
bool hasIpv6Loopback()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

// Runs a whole transfer from sender to receiver, handing the CTCP lines across as the server
// would, until the receiver has the file.
void runTransfer(DccSide &sender, DccSide &receiver)
{
    // No lines are passed across here. The function only waits until the receiver has exactly one
    // incoming transfer in Done and the sender's first outgoing transfer is Done.
    QTRY_VERIFY_WITH_TIMEOUT(receiver.transfers->incomingCount() == 1
                                 && receiver.transfers->incomingAt(0)->state() == IncomingTransfer::State::Done,
                             waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(sender.transfers->outgoingAt(0)->state() == OutgoingTransfer::State::Done, waitMs);
}

} // namespace

class DccPassiveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // alice is passive: her offer opens no listening socket, and bob has to listen and answer
    // instead.
    void aPassiveFileOfferIsAnsweredByListening()
    {
        DccSide alice(QStringLiteral("alice"));
        DccSide bob(QStringLiteral("bob"));
        alice.settings.dccPassive = true;
        const QByteArray bytes = randomBytes(300000);
        const QString path = writeFile(alice.folder.path() + QStringLiteral("/photo.jpg"), bytes);

        QVERIFY(alice.transfers->offerFile(QStringLiteral("bob"), path));
        // Nothing listens on alice's side: the offer names port 0 and a token.
        QCOMPARE(alice.transfers->outgoingAt(0)->port(), 0);
        const QStringList offer = alice.takeCtcp();
        QCOMPARE(offer.size(), 1);
        const QRegularExpressionMatch passive
            = QRegularExpression(QStringLiteral("^DCC SEND photo.jpg 2130706433 0 300000 (\\d+)$")).match(offer.first());
        QVERIFY2(passive.hasMatch(), qPrintable(offer.first()));
        const QString token = passive.captured(1);

        // bob's incoming transfer listens on a port from the range. His answer repeats the name
        // and size, adds his port and echoes alice's token unchanged.
        bob.request(QStringLiteral("alice"), offer.first());
        QCOMPARE(bob.transfers->incomingCount(), 1);
        const int port = bob.transfers->incomingAt(0)->listeningPort();
        QVERIFY(port >= DccPorts::firstPort);
        // bob answers with where it listens and alice's token.
        QCOMPARE(bob.takeCtcp(), QStringList{QStringLiteral("DCC SEND photo.jpg 2130706433 %1 300000 %2").arg(port).arg(token)});
        // Given this answer, alice connects out to bob's port and starts sending.
        alice.request(QStringLiteral("bob"), QStringLiteral("DCC SEND photo.jpg 2130706433 %1 300000 %2").arg(port).arg(token));
        runTransfer(alice, bob);
        QCOMPARE(readFile(bob.receivedFolder() + QStringLiteral("photo.jpg")), bytes);
        // The answer was no new offer: alice receives nothing.
        QCOMPARE(alice.transfers->incomingCount(), 0);
    }

    // Offers are set to Ignore, so a line not taken as an answer cannot start a receive either.
    // The trap server detects any connection attempt.
    void anAnswerWithAnotherTokenOrFromSomeoneElseIsNoAnswer()
    {
        DccSide alice(QStringLiteral("alice"));
        alice.settings.dccPassive = true;
        alice.settings.fileOfferAction = FileOfferAction::Ignore;
        const QString path = writeFile(alice.folder.path() + QStringLiteral("/a.bin"), "abc");
        QVERIFY(alice.transfers->offerFile(QStringLiteral("bob"), path));
        const QString token = alice.takeCtcp().first().section(u' ', -1);
        QTcpServer trap;
        QVERIFY(trap.listen(QHostAddress::LocalHost));
        // mallory sends the right token but is not the nick the offer went to. bob is the right
        // nick but sends the wrong token, with a 9 appended.
        alice.request(QStringLiteral("mallory"), QStringLiteral("DCC SEND a.bin 2130706433 %1 3 %2").arg(trap.serverPort()).arg(token));
        alice.request(QStringLiteral("bob"), QStringLiteral("DCC SEND a.bin 2130706433 %1 3 %2").arg(trap.serverPort()).arg(token + u'9'));
        // No connection arrives within 300 ms, and alice's transfer stays in Looking.
        QVERIFY(!trap.waitForNewConnection(300));
        QCOMPARE(alice.transfers->outgoingAt(0)->state(), OutgoingTransfer::State::Looking);
    }

    // bob already holds the first 4000 bytes, and the prompt is answered Resume into his received
    // folder.
    void aPassiveOfferIsResumedWithItsToken()
    {
        DccSide alice(QStringLiteral("alice"));
        DccSide bob(QStringLiteral("bob"));
        alice.settings.dccPassive = true;
        bob.settings.fileOfferAction = FileOfferAction::Prompt;
        const QByteArray bytes = randomBytes(100000);
        const QString path = writeFile(alice.folder.path() + QStringLiteral("/movie.avi"), bytes);
        QDir().mkpath(bob.receivedFolder());
        writeFile(bob.receivedFolder() + QStringLiteral("movie.avi"), bytes.left(4000));
        bob.prompts.answerNextFile({FileOfferAnswer::Choice::Resume, bob.receivedFolder()});

        QVERIFY(alice.transfers->offerFile(QStringLiteral("bob"), path));
        const QString offer = alice.takeCtcp().first();
        const QString token = offer.section(u' ', -1);
        bob.request(QStringLiteral("alice"), offer);
        // The RESUME and ACCEPT lines carry the name "file.ext", port 0 and the token. This pins
        // the exact text sent, including that name.
        QCOMPARE(bob.takeCtcp(), QStringList{QStringLiteral("DCC RESUME file.ext 0 4000 ") + token});
        alice.request(QStringLiteral("bob"), QStringLiteral("DCC RESUME file.ext 0 4000 ") + token);
        QCOMPARE(alice.takeCtcp(), QStringList{QStringLiteral("DCC ACCEPT file.ext 0 4000 ") + token});
        QCOMPARE(alice.transfers->outgoingAt(0)->resumeOffset(), qint64(4000));
        // After ACCEPT, bob starts listening and sends the passive answer with his port. alice's
        // transfer starts at the 4000-byte resume offset, and the full file must match at the end.
        bob.request(QStringLiteral("alice"), QStringLiteral("DCC ACCEPT file.ext 0 4000 ") + token);
        QCOMPARE(bob.transfers->incomingCount(), 1);
        const int port = bob.transfers->incomingAt(0)->listeningPort();
        QCOMPARE(bob.takeCtcp(), QStringList{QStringLiteral("DCC SEND movie.avi 2130706433 %1 100000 %2").arg(port).arg(token)});
        alice.request(QStringLiteral("bob"), QStringLiteral("DCC SEND movie.avi 2130706433 %1 100000 %2").arg(port).arg(token));
        runTransfer(alice, bob);
        QCOMPARE(readFile(bob.receivedFolder() + QStringLiteral("movie.avi")), bytes);
    }

    // A passive chat offer has port 0 and a token as its last field. bob's answer must end with
    // that same token and give his listening port.
    void aPassiveChatOfferIsAnsweredByListening()
    {
        DccSide alice(QStringLiteral("alice"));
        DccSide bob(QStringLiteral("bob"));
        alice.settings.dccPassive = true;
        alice.chats->offer(QStringLiteral("bob"));
        const QStringList offer = alice.takeCtcp();
        QCOMPARE(offer.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^DCC CHAT chat 2130706433 0 \\d+$")).match(offer.first()).hasMatch(),
                 qPrintable(offer.first()));
        QCOMPARE(alice.chats->pendingCount(), 1);
        bob.request(QStringLiteral("alice"), offer.first());
        const QStringList answer = bob.takeCtcp();
        QCOMPARE(answer.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^DCC CHAT chat 2130706433 \\d+ ") + offer.first().section(u' ', -1) + u'$')
                     .match(answer.first())
                     .hasMatch(),
                 qPrintable(answer.first()));
        alice.request(QStringLiteral("bob"), answer.first());
        ChatWindow *atAlice = nullptr;
        ChatWindow *atBob = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((atAlice = alice.windows.findDccChat(QStringLiteral("bob")))
                                     && (atBob = bob.windows.findDccChat(QStringLiteral("alice"))), waitMs);
        // The test waits for a live link on both sides, not just for the windows, before sending
        // in both directions.
        QTRY_VERIFY_WITH_TIMEOUT(alice.chats->linkOf(atAlice) && bob.chats->linkOf(atBob), waitMs);
        QCOMPARE(alice.chats->pendingCount(), 0);
        QCOMPARE(bob.chats->pendingCount(), 0);
        QVERIFY(alice.chats->send(atAlice, QStringLiteral("hi bob\n")));
        QTRY_VERIFY_WITH_TIMEOUT(lines(atBob).contains(QStringLiteral("<alice> hi bob")), waitMs);
        QVERIFY(bob.chats->send(atBob, QStringLiteral("hi alice\n")));
        QTRY_VERIFY_WITH_TIMEOUT(lines(atAlice).contains(QStringLiteral("<bob> hi alice")), waitMs);
        // bob answered an offer: for bob it reads like accepting one.
        QVERIFY(bob.status.contains(QStringLiteral("alice has Requested a DCC Chat.")));
    }

    // A passive chat offer expires like an active one, with the same message as the last status
    // line.
    void anUnansweredPassiveChatOfferExpires()
    {
        DccSide alice(QStringLiteral("alice"));
        alice.settings.dccPassive = true;
        alice.chats->offer(QStringLiteral("bob"));
        alice.clock += DccChats::pendingLifetimeMs + 1;
        alice.chats->expirePending();
        QCOMPARE(alice.chats->pendingCount(), 0);
        QCOMPARE(alice.status.last(), QStringLiteral("Gave up trying to setup DCC Chat with bob."));
    }

    // Three files, one for each step below; each offer uses a different file.
    void offersUseThePortRange()
    {
        DccSide alice(QStringLiteral("alice"));
        const QString path = writeFile(alice.folder.path() + QStringLiteral("/a.bin"), "abc");
        const QString path2 = writeFile(alice.folder.path() + QStringLiteral("/b.bin"), "abc");
        const QString path3 = writeFile(alice.folder.path() + QStringLiteral("/c.bin"), "abc");
        TransferRows &rows = alice.transfers->sendingRows();

        // A range whose one port another program holds: the offer fails, saying so.
        QTcpServer other;
        // Listening on Any holds the port for every local address. The one-port range then has no
        // free port, the offer fails, and its row still shows the error.
        QVERIFY(other.listen(QHostAddress::Any, 0));
        alice.ports.setRange(other.serverPort(), other.serverPort());
        QVERIFY(!alice.transfers->offerFile(QStringLiteral("bob"), path));
        QCOMPARE(rows.text(rows.idAt(0), TransferRows::Status), QStringLiteral("Error: Can't Open Socket"));

        // A range of one free port: the first offer takes it, the next finds none left.
        const int port = other.serverPort();
        other.close();
        QVERIFY(alice.transfers->offerFile(QStringLiteral("bob"), path2));
        QCOMPARE(alice.transfers->outgoingAt(0)->port(), port);
        QVERIFY(alice.takeCtcp().last().endsWith(QStringLiteral(" %1 3").arg(port)));
        QVERIFY(!alice.transfers->offerFile(QStringLiteral("bob"), path3));
    }

    // Both sides use ::1 as their own address.
    void chatAndFileOverIpv6()
    {
        if (!hasIpv6Loopback())
            QSKIP("this machine has no IPv6 loopback (::1)");
        DccSide alice(QStringLiteral("alice"));
        DccSide bob(QStringLiteral("bob"));
        alice.services.address = QStringLiteral("::1");
        bob.services.address = QStringLiteral("::1");

        // The address travels as text, as other clients write it.
        alice.chats->offer(QStringLiteral("bob"));
        const QStringList offer = alice.takeCtcp();
        QVERIFY2(QRegularExpression(QStringLiteral("^DCC CHAT chat ::1 \\d+$")).match(offer.value(0)).hasMatch(),
                 qPrintable(offer.value(0)));
        // The address appears as text both in the CTCP line and in the NOTICE. The receiving
        // window records it as "::1".
        QVERIFY(alice.sent.contains(QStringLiteral("NOTICE bob :DCC Chat (::1)")));
        bob.request(QStringLiteral("alice"), offer.first());
        ChatWindow *atBob = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((atBob = bob.windows.findDccChat(QStringLiteral("alice"))) != nullptr, waitMs);
        QCOMPARE(atBob->address(), QStringLiteral("::1"));
        QVERIFY(bob.chats->send(atBob, QStringLiteral("over six\n")));
        QTRY_VERIFY_WITH_TIMEOUT(lines(alice.windows.findDccChat(QStringLiteral("bob"))).contains(QStringLiteral("<bob> over six")), waitMs);

        // A file offer over ::1 also names the address as text. It then runs to completion, and
        // the received bytes must match.
        const QByteArray bytes = randomBytes(50000);
        const QString path = writeFile(alice.folder.path() + QStringLiteral("/six.bin"), bytes);
        QVERIFY(alice.transfers->offerFile(QStringLiteral("bob"), path));
        const QString fileOffer = alice.takeCtcp().value(0);
        QVERIFY2(fileOffer.startsWith(QStringLiteral("DCC SEND six.bin ::1 ")), qPrintable(fileOffer));
        bob.request(QStringLiteral("alice"), fileOffer);
        runTransfer(alice, bob);
        QCOMPARE(readFile(bob.receivedFolder() + QStringLiteral("six.bin")), bytes);
    }

    // Here bob is the passive sender. deliver hands his offer to alice, alice answers by
    // listening, and bob's handling of that answer makes him connect out to her.
    void aPassiveFileOfferOverIpv6()
    {
        if (!hasIpv6Loopback())
            QSKIP("this machine has no IPv6 loopback (::1)");
        DccSide alice(QStringLiteral("alice"));
        DccSide bob(QStringLiteral("bob"));
        alice.services.address = QStringLiteral("::1");
        bob.services.address = QStringLiteral("::1");
        bob.settings.dccPassive = true;
        const QByteArray bytes = randomBytes(20000);
        const QString path = writeFile(bob.folder.path() + QStringLiteral("/back.bin"), bytes);
        QVERIFY(bob.transfers->offerFile(QStringLiteral("alice"), path));
        deliver(bob, alice);
        const QStringList answer = alice.takeCtcp();
        QVERIFY2(answer.value(0).startsWith(QStringLiteral("DCC SEND back.bin ::1 ")), qPrintable(answer.value(0)));
        bob.request(QStringLiteral("alice"), answer.first());
        runTransfer(bob, alice);
        QCOMPARE(readFile(alice.receivedFolder() + QStringLiteral("back.bin")), bytes);
    }
};

QTEST_MAIN(DccPassiveTest)
#include "tst_dccpassive.moc"
