#include "tools/IrcLink.h"
#include "tools/RecentServers.h"

#include <QTest>

using namespace halyx;

namespace {

// Builds one distinct entry per n. For example, n = 3 gives "Net - S3", "s3.example" and "6667",
// so entries with equal n compare equal.
RecentServer server(int n)
{
    return {QStringLiteral("Net - S%1").arg(n), QStringLiteral("s%1.example").arg(n), QStringLiteral("6667")};
}

} // namespace

class RecentServersTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newEntryGoesOnTopAndTheTenthDropsOff();
    void knownEntryMovesToTheTop();
    void clearShowsTheHintAgain();
    void parsesIrcLinks_data();
    void parsesIrcLinks();
};

void RecentServersTest::newEntryGoesOnTopAndTheTenthDropsOff()
{
    RecentServers recent;
    QVERIFY(recent.connectHintVisible());
    // Eleven records go into a list that holds ten. The newest lands at index 0, and server 0, the
    // oldest, drops out.
    for (int n = 0; n < 11; ++n)
        recent.record(server(n));
    QVERIFY(!recent.connectHintVisible());
    QCOMPARE(recent.at(0), server(10));
    QCOMPARE(recent.at(9), server(1)); // server 0 dropped off
}

void RecentServersTest::knownEntryMovesToTheTop()
{
    RecentServers recent;
    for (int n = 0; n < 5; ++n)
        recent.record(server(n)); // newest first: 4 3 2 1 0
    // Recording an entry that is already listed moves it to the top instead of adding a second
    // copy. The other four keep their order below it, and index 5 stays empty.
    recent.record(server(2));     // third in the list
    QCOMPARE(recent.at(0), server(2));
    QCOMPARE(recent.at(1), server(4));
    QCOMPARE(recent.at(2), server(3));
    QCOMPARE(recent.at(3), server(1));
    QCOMPARE(recent.at(4), server(0));
    QVERIFY(recent.at(5).isEmpty());
    // Another port is another entry.
    RecentServer otherPort = server(1);
    otherPort.port = QStringLiteral("7000");
    // This entry has the same description and host as server 1 but a different port, so it is
    // added as new. The old server 1 moves down from index 3 to index 4.
    recent.record(otherPort);
    QCOMPARE(recent.at(0), otherPort);
    QCOMPARE(recent.at(4), server(1));
}

void RecentServersTest::clearShowsTheHintAgain()
{
    RecentServers recent;
    recent.record(server(1));
    recent.clear();
    QVERIFY(recent.connectHintVisible());
    // After clear, every slot up to RecentServers::count is empty, not just the first.
    for (int n = 0; n < RecentServers::count; ++n)
        QVERIFY(recent.at(n).isEmpty());
}

void RecentServersTest::parsesIrcLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("channel");
    QTest::newRow("host only") << QStringLiteral("irc://irc.example") << true << QStringLiteral("irc.example") << 6667 << QString();
    QTest::newRow("port and channel") << QStringLiteral("irc://irc.example:7000/#halyx") << true
                                      << QStringLiteral("irc.example") << 7000 << QStringLiteral("#halyx");
    QTest::newRow("channel without #") << QStringLiteral("irc://irc.example/halyx") << true << QStringLiteral("irc.example")
                                       << 6667 << QStringLiteral("#halyx");
    QTest::newRow("encoded #") << QStringLiteral("irc://irc.example/%23halyx,needpass") << true
                               << QStringLiteral("irc.example") << 6667 << QStringLiteral("#halyx");
    // The brackets around an IPv6 literal are not part of the expected host.
    QTest::newRow("IPv6 literal") << QStringLiteral("irc://[::1]:6668") << true << QStringLiteral("::1") << 6668 << QString();
    QTest::newRow("other scheme") << QStringLiteral("http://irc.example") << false << QString() << 0 << QString();
    QTest::newRow("no host") << QStringLiteral("irc:///#x") << false << QString() << 0 << QString();
    QTest::newRow("bad port") << QStringLiteral("irc://irc.example:99999") << false << QString() << 0 << QString();
    QTest::newRow("control character in the channel") << QStringLiteral("irc://irc.example/%23a%07b") << false << QString() << 0 << QString();
    QTest::newRow("line break in the channel") << QStringLiteral("irc://irc.example/a%0D%0AQUIT") << false << QString() << 0 << QString();
}

void RecentServersTest::parsesIrcLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, valid);
    const std::optional<IrcLink> parsed = IrcLink::parse(link);
    QCOMPARE(parsed.has_value(), valid);
    // Rejected links have nothing to compare, so the placeholder columns of those rows are never
    // read.
    if (!valid)
        return;
    QTEST(parsed->host, "host");
    QTEST(parsed->port, "port");
    QTEST(parsed->channel, "channel");
}

QTEST_GUILESS_MAIN(RecentServersTest)
#include "tst_recentservers.moc"
