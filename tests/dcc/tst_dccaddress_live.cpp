// The address DCC offers name, against a real server: the one the server sees is learned from
// its USERHOST answer after the login; a given address goes into the offer as its IP number;
// and a connection to a server over IPv6 offers its IPv6 address as text.
#include "app/Client.h"
#include "base/ChatKind.h"
#include "commands/CommandInterpreter.h"
#include "dcc/DccChats.h"
#include "dcc/ServerSeenAddress.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/NgircdServer.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

constexpr int waitMs = 20000;

// The host in the USERHOST answer (302) for nick, as received.
QString userhostHost(const QStringList &raw, const QString &nick)
{
    const QRegularExpression answer(QStringLiteral("^< :\\S+ 302 \\S+ :.*\\b") + QRegularExpression::escape(nick)
                                    + QStringLiteral("\\*?=[+-][^@ ]*@(\\S+)"));
    for (const QString &line : raw) {
        const QRegularExpressionMatch match = answer.match(line);
        if (match.hasMatch())
            return match.captured(1);
    }
    return {};
}

bool hasIpv6Loopback()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

} // namespace

class DccAddressLiveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theLearnedAddressIsTheOneTheServerNames()
    {
        NgircdServer server;
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        ClientFixture halyx;
        halyx.setServer(server.host(), QString::number(server.port()));
        halyx.start();
        halyx.connectToServer();
        QTRY_VERIFY_WITH_TIMEOUT(halyx.client().connection().state() == ConnectionState::LoggedIn, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!halyx.client().serverSeenAddress().address().isEmpty(), waitMs);
        QVERIFY(halyx.sawRaw(QStringLiteral("> USERHOST Halyx")));
        const QString host = userhostHost(halyx.raw(), QStringLiteral("Halyx"));
        QVERIFY2(!host.isEmpty(), qPrintable(halyx.raw().join(u'\n')));
        QCOMPARE(halyx.client().serverSeenAddress().host(), host);
        QCOMPARE(QHostAddress(halyx.client().serverSeenAddress().address()), QHostAddress(QString(host).remove(u'[').remove(u']')));
        // The automatic answer is no question of the user's: nothing of it shows.
        for (const QString &line : halyx.status())
            QVERIFY2(!line.contains(QStringLiteral(" is at ")), qPrintable(line));

        // On loopback the server sees what the client has: offers keep the local address.
        halyx.client().commands().interpret(nullptr, ChatKind::Channel, QString(), QStringLiteral("/dcc chat somebody"));
        QTRY_VERIFY_WITH_TIMEOUT(!halyx.raw().filter(QStringLiteral("DCC CHAT chat 2130706433 ")).isEmpty(), waitMs);

        // An address the user gives goes into the offer as its IP number.
        halyx.client().settings().dccAddressChoice = DccAddressChoice::Given;
        halyx.client().settings().dccGivenAddress = QStringLiteral("198.51.100.1");
        halyx.client().commands().interpret(nullptr, ChatKind::Channel, QString(), QStringLiteral("/dcc chat another"));
        QTRY_VERIFY_WITH_TIMEOUT(halyx.sawRaw(QStringLiteral("> NOTICE another :DCC Chat (198.51.100.1)")), waitMs);
        // The offer follows the notice through the paced send queue.
        QTRY_VERIFY_WITH_TIMEOUT(!halyx.raw().filter(QStringLiteral("PRIVMSG another :\x01" "DCC CHAT chat 3325256705 ")).isEmpty(), waitMs);

        // A new connection learns anew; what the old one learned is gone at once.
        halyx.client().connection().quit(QStringLiteral("QUIT"));
        QTRY_VERIFY_WITH_TIMEOUT(halyx.client().connection().state() == ConnectionState::Disconnected, waitMs);
        QVERIFY(halyx.client().serverSeenAddress().address().isEmpty());
    }

    void aServerOverIpv6()
    {
        if (!hasIpv6Loopback())
            QSKIP("this machine has no IPv6 loopback (::1)");
        NgircdServer::Options options;
        options.listen = QStringLiteral("::1");
        NgircdServer server(options);
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        ClientFixture halyx;
        halyx.setServer(QStringLiteral("::1"), QString::number(server.port()));
        halyx.start();
        halyx.connectToServer();
        QTRY_VERIFY_WITH_TIMEOUT(halyx.client().connection().state() == ConnectionState::LoggedIn, waitMs);
        QCOMPARE(halyx.client().connection().localAddress(), QStringLiteral("::1"));
        // The server names the host in brackets ("[0::1]"): it is read as the address inside.
        QTRY_COMPARE_WITH_TIMEOUT(halyx.client().serverSeenAddress().address(), QStringLiteral("::1"), waitMs);
        QVERIFY(halyx.client().serverSeenAddress().host().startsWith(u'['));
        // Offers name the IPv6 address as text.
        halyx.client().commands().interpret(nullptr, ChatKind::Channel, QString(), QStringLiteral("/dcc chat somebody"));
        QTRY_VERIFY_WITH_TIMEOUT(!halyx.raw().filter(QStringLiteral("PRIVMSG somebody :\x01" "DCC CHAT chat ::1 ")).isEmpty(), waitMs);
        QVERIFY(halyx.sawRaw(QStringLiteral("> NOTICE somebody :DCC Chat (::1)")));
    }
};

QTEST_MAIN(DccAddressLiveTest)
#include "tst_dccaddress_live.moc"
