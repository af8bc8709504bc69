// Which address DCC offers name: local, as the server sees it (behind a home router), or one
// the user gives; and which addresses count as private.
#include "dcc/OfferAddress.h"

#include <QHostAddress>
#include <QtTest>

using namespace halyx;

class OfferAddressTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows sit on both sides of a range's edge, so a bound one step too wide or too narrow fails a
    // row.
    void privateAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("isPrivate");
        QTest::newRow("10/8") << "10.1.2.3" << true;
        QTest::newRow("172.16/12 start") << "172.16.0.1" << true;
        QTest::newRow("172.16/12 end") << "172.31.255.254" << true;
        QTest::newRow("172.32 is public") << "172.32.0.1" << false;
        QTest::newRow("192.168/16") << "192.168.1.20" << true;
        QTest::newRow("carrier NAT") << "100.64.0.5" << true;
        QTest::newRow("100.128 is public") << "100.128.0.1" << false;
        QTest::newRow("link-local") << "169.254.3.4" << true;
        QTest::newRow("loopback") << "127.0.0.1" << true;
        QTest::newRow("public") << "203.0.113.7" << false;
        QTest::newRow("public 8.8.8.8") << "8.8.8.8" << false;
        // An IPv4 address mapped into IPv6 is judged by its IPv4 part, private or public alike.
        QTest::newRow("mapped private") << "::ffff:192.168.0.2" << true;
        QTest::newRow("mapped public") << "::ffff:198.51.100.1" << false;
        // Loopback, unique local and link-local IPv6 all count as private; only the global row is
        // public.
        QTest::newRow("ipv6 loopback") << "::1" << true;
        QTest::newRow("ipv6 unique local") << "fd12:3456::1" << true;
        QTest::newRow("ipv6 link-local") << "fe80::1" << true;
        QTest::newRow("ipv6 global") << "2001:db8::1" << false;
    }
    void privateAddresses()
    {
        QFETCH(QString, address);
        QTEST(OfferAddress::isPrivate(QHostAddress(address)), "isPrivate");
    }

    void choice_data()
    {
        // The choice is stored as an int so the data column needs no registered enum type;
        // choice() casts it back.
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("serverSeen");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("offered");
        const int local = int(DccAddressChoice::Local);
        const int seen = int(DccAddressChoice::ServerSeen);
        const int given = int(DccAddressChoice::Given);
        // With Local, the local address goes out even when the server has seen a public one.
        QTest::newRow("local stays local behind a router") << local << "192.168.1.20" << "203.0.113.7" << "" << "192.168.1.20";
        QTest::newRow("behind a router: the server's view") << seen << "192.168.1.20" << "203.0.113.7" << "" << "203.0.113.7";
        QTest::newRow("carrier NAT: the server's view") << seen << "100.64.9.9" << "198.51.100.4" << "" << "198.51.100.4";
        // ServerSeen only replaces a private local address; a public local address is kept over
        // the server's view.
        QTest::newRow("public local address kept") << seen << "203.0.113.9" << "203.0.113.7" << "" << "203.0.113.9";
        // When nothing has been learned, or the server's text is not an address at all, the local
        // address is offered.
        QTest::newRow("not learned yet") << seen << "10.0.0.5" << "" << "" << "10.0.0.5";
        QTest::newRow("server on the same network") << seen << "192.168.1.20" << "192.168.1.20" << "" << "192.168.1.20";
        QTest::newRow("server on loopback") << seen << "127.0.0.1" << "127.0.0.1" << "" << "127.0.0.1";
        QTest::newRow("cloaked host learned nothing") << seen << "10.0.0.5" << "not-an-address" << "" << "10.0.0.5";
        // The same rule holds for IPv6: a unique local address gives way to the global one the
        // server saw.
        QTest::newRow("ipv6 unique local behind a router") << seen << "fd00::5" << "2001:db8::7" << "" << "2001:db8::7";
        QTest::newRow("global ipv6 kept") << seen << "2001:db8::5" << "2001:db8::7" << "" << "2001:db8::5";
        // The given text is trimmed of blanks before it is parsed.
        QTest::newRow("given address") << given << "192.168.1.20" << "203.0.113.7" << " 198.51.100.1 " << "198.51.100.1";
        // A given IPv6 address is offered even though the local address is IPv4 and nothing was
        // learned.
        QTest::newRow("given ipv6 address") << given << "192.168.1.20" << "" << "2001:db8::9" << "2001:db8::9";
        // An empty or unparsable given text falls back to the local address, not to the server's
        // view.
        QTest::newRow("given nothing") << given << "192.168.1.20" << "203.0.113.7" << "" << "192.168.1.20";
        QTest::newRow("given garbage") << given << "192.168.1.20" << "203.0.113.7" << "my router" << "192.168.1.20";
    }
    void choice()
    {
        QFETCH(int, choice);
        QFETCH(QString, local);
        QFETCH(QString, serverSeen);
        QFETCH(QString, given);
        QTEST(OfferAddress::choose(DccAddressChoice(choice), local, serverSeen, given), "offered");
    }
};

QTEST_MAIN(OfferAddressTest)
#include "tst_offeraddress.moc"
