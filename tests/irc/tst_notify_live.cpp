// The notify list against a real server: a watched user on line is announced after the login
// and asked for details; leaving is noticed at the next poll.
#include "app/Client.h"
#include "irc/NotifyList.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/NgircdServer.h"
#include "support/ScriptedPeer.h"

#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {
constexpr int waitMs = 15000;
}

class NotifyLiveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void watchedUserIsAnnounced()
    {
        NgircdServer server;
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        ScriptedPeer friendPeer;
        QVERIFY(friendPeer.connectAndRegister(server.host(), server.port(), QStringLiteral("Buddy")));

        ClientFixture fixture;
        fixture.setServer(server.host(), QString::number(server.port()));
        fixture.start();
        fixture.client().notifyList().setNicknames({QStringLiteral("buddy"), QStringLiteral("absent")});
        fixture.client().connection().setHousekeepingInterval(200);
        fixture.connectToServer();

        QTRY_VERIFY_WITH_TIMEOUT(fixture.sawRaw(QStringLiteral("> ISON buddy absent")), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.status().contains(QStringLiteral("buddy is on IRC.")), waitMs);
        NotifyList &notify = fixture.client().notifyList();
        QVERIFY(notify.isOnline(0));
        QVERIFY(!notify.isOnline(1));
        // Its details are asked for as soon as it is seen.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.sawRaw(QStringLiteral("> WHOIS buddy")), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!notify.detail(0, NotifyList::NameColumn).isEmpty(), waitMs);

        friendPeer.sendLine(QStringLiteral("QUIT :gone"));
        QTRY_VERIFY_WITH_TIMEOUT(fixture.status().contains(QStringLiteral("buddy has Left IRC.")), waitMs);
        QVERIFY(!notify.isOnline(0));
    }
};

QTEST_MAIN(NotifyLiveTest)
#include "tst_notify_live.moc"
