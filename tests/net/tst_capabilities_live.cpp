#include "chat/ChatWindow.h"
#include "chat/TimeStamps.h"
#include "chat/WindowList.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/FakeServer.h"
#include "support/TranscriptLines.h"

#include <QTest>

using namespace halyx;
using namespace halyx::test;

namespace {

bool loggedIn(ClientFixture &fixture)
{
    return fixture.client().connection().state() == ConnectionState::LoggedIn;
}

} // namespace

// Capability negotiation over a real socket with a scripted server: the registration never waits
// for a server that knows no CAP, and server-time gives replayed lines their own time.
class CapabilitiesLiveTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void serverWithoutCapabilitiesRegistersAtOnce();
    void serverTimeStampsReplayedLines();
};

void CapabilitiesLiveTest::serverWithoutCapabilitiesRegistersAtOnce()
{
    FakeServer server;
    QVERIFY(server.listen());
    ClientFixture fixture;
    fixture.setServer(QStringLiteral("127.0.0.1"), QString::number(server.port()));
    fixture.start();
    QVERIFY(server.accept(fixture));
    // CAP LS, NICK and USER leave together; nothing waits for a CAP answer.
    QVERIFY(server.received().startsWith("CAP LS 302\r\nNICK Halyx\r\nUSER "));
    server.send(":old.server 421 Halyx CAP :Unknown command\r\n:old.server 001 Halyx :Welcome\r\n"
                ":old.server 376 Halyx :End of MOTD\r\n");
    QTRY_VERIFY(loggedIn(fixture));
    QVERIFY(!server.clientSent("CAP END"));
    QVERIFY(fixture.client().connection().registration().capabilities().enabled().isEmpty());
}

void CapabilitiesLiveTest::serverTimeStampsReplayedLines()
{
    FakeServer server;
    QVERIFY(server.listen());
    ClientFixture fixture;
    fixture.setServer(QStringLiteral("127.0.0.1"), QString::number(server.port()));
    fixture.start();
    QVERIFY(server.accept(fixture));
    server.send(":fake.server CAP * LS * :server-time\r\n:fake.server CAP * LS :message-tags multi-prefix\r\n");
    QVERIFY(server.waitFor("CAP REQ :multi-prefix server-time message-tags"));
    server.send(":fake.server CAP Halyx ACK :multi-prefix server-time message-tags\r\n");
    QVERIFY(server.waitFor("CAP END"));
    server.send(":fake.server 001 Halyx :Welcome\r\n:fake.server 376 Halyx :End of MOTD\r\n");
    QTRY_VERIFY(loggedIn(fixture));

    // A line from an hour ago (a history replay) shows the time it was sent, time stamps off or
    // not; a line of now stays as it was.
    const QDateTime sent = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto tagged = [](const QDateTime &when) { return "@time=" + when.toString(Qt::ISODateWithMs).toUtf8(); };
    server.send(tagged(sent) + ";msgid=abc :bob!b@host PRIVMSG Halyx :from the history\r\n");
    server.send(tagged(now) + " :bob!b@host PRIVMSG Halyx :live\r\n");
    QVERIFY(server.roundTrip("done"));
    ChatWindow *chat = fixture.client().windows().findPrivateChat(QStringLiteral("bob"));
    QVERIFY(chat);
    const QStringList lines = transcriptLines(chat->transcript());
    QVERIFY2(lines.contains(TimeStamps::stamped(QStringLiteral("<bob> from the history"), sent.toLocalTime())),
             qPrintable(lines.join(u'|')));
    QVERIFY2(lines.contains(QStringLiteral("<bob> live")), qPrintable(lines.join(u'|')));
    // Once the handling is over no time hangs on.
    QVERIFY(!fixture.client().connection().lineSentAt().isValid());
}

QTEST_MAIN(CapabilitiesLiveTest)
#include "tst_capabilities_live.moc"
