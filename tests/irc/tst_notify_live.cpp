// The notify list against a real server: a watched user on line is announced after the login
// and asked for details; leaving is noticed at the next poll, two minutes on by the client's clock.
#include "app/Client.h"
#include "base/Clock.h"
#include "irc/InquiryAsker.h"
#include "irc/Inquiries.h"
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

        ManualClock clock(QDateTime::currentDateTimeUtc());
        ClientFixture fixture;
        fixture.useClock(clock);
        fixture.setServer(server.host(), QString::number(server.port()));
        fixture.start();
        fixture.client().notifyList().setNicknames({QStringLiteral("buddy"), QStringLiteral("absent")});
        fixture.connectToServer();

        const QString ison = QStringLiteral("> ISON buddy absent");
        QTRY_VERIFY_WITH_TIMEOUT(fixture.sawRaw(ison), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.status().contains(QStringLiteral("buddy is on IRC.")), waitMs);
        NotifyList &notify = fixture.client().notifyList();
        QVERIFY(notify.isOnline(0));
        QVERIFY(!notify.isOnline(1));
        // Its details are asked for as soon as it is seen.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.sawRaw(QStringLiteral("> WHOIS buddy")), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!notify.detail(0, NotifyList::NameColumn).isEmpty(), waitMs);

        // A question nobody answers is swept away once it is older than an inquiry lives.
        fixture.client().asker().ctcp(CtcpQuery::Version, QStringLiteral("absent"), nullptr);
        QVERIFY(fixture.client().inquiries().count() >= 1);

        friendPeer.sendLine(QStringLiteral("QUIT :gone"));
        // The server has dealt with the quit once it closes the friend's connection.
        QTRY_VERIFY_WITH_TIMEOUT(!friendPeer.isConnected(), waitMs);
        // The next poll comes two minutes after the login, not a moment sooner.
        clock.advanceSeconds(NotifyList::pollIntervalMs / 1000 - 1);
        QCOMPARE(fixture.raw().count(ison), 1);
        clock.advanceSeconds(1);
        // The poll leaves through the send queue, behind whatever else went out just then.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.raw().count(ison), 2, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.status().contains(QStringLiteral("buddy has Left IRC.")), waitMs);
        QVERIFY(!notify.isOnline(0));
        QVERIFY(fixture.client().inquiries().count() >= 1); // two minutes old: not expired yet
        clock.advanceSeconds(Inquiries::lifetimeSeconds);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.raw().count(ison), 3, waitMs);
        QCOMPARE(fixture.client().inquiries().count(), 0);
    }
};

QTEST_MAIN(NotifyLiveTest)
#include "tst_notify_live.moc"
