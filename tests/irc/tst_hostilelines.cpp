/*
 * Plays the IRC server through FakeServer so it can send lines a real server would not. init logs
 * the client in and seats it in #c with bob. malformedLines then sends one malformed row and
 * checks four things: the connection stays logged in, the nick list holds no empty or case-folded
 * duplicate names, every window has a label, and an ordinary join and message still work. Qt Test
 * calls init and cleanup around every data row, so each row starts with a fresh client and server.
 */
#include "app/Client.h"
#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "chat/WindowList.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/FakeServer.h"
#include "support/DispatcherRig.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace halyx;
using namespace halyx::test;

// A server played by the test sends malformed lines to a client that sits in a channel with one
// other user; the client keeps running, answers the server and keeps its windows consistent.
class TestHostileLines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void malformedLines_data();
    void malformedLines();

private:
    // Bytes go out exactly as given, so each caller supplies its own CRLF line ends.
    void send(const QByteArray &bytes) { fake->send(bytes); }
    // Used as a barrier: the checks after it assume that every line sent before the token has been
    // handled.
    bool roundTrip(const QByteArray &token) { return fake->roundTrip(token); }

    std::unique_ptr<ClientFixture> fixture;
    std::unique_ptr<FakeServer> fake;
};

void TestHostileLines::init()
{
    fake = std::make_unique<FakeServer>();
    QVERIFY(fake->listen());
    fixture = std::make_unique<ClientFixture>();
    fixture->setServer(QStringLiteral("127.0.0.1"), QString::number(fake->port()));
    fixture->start();
    QVERIFY(fake->acceptAndLogIn(*fixture));
    QTRY_COMPARE(fixture->client().connection().state(), ConnectionState::LoggedIn);
    // Two lines go out in one write: the client's own join creates the #c window, and bob's join
    // fills its nick list.
    send(":Halyx!u@h JOIN :#c\r\n:bob!b@h JOIN :#c\r\n");
    QVERIFY(roundTrip("joined"));
    QVERIFY(fixture->client().windows().findChannel(QStringLiteral("#c")));
}

void TestHostileLines::cleanup()
{
    // The client is destroyed before the fake server it is connected to.
    fixture.reset();
    fake.reset();
}

void TestHostileLines::malformedLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Shared by three rows to go far past usual line lengths.
    const QByteArray longText(5000, 'x');
    // Each row is one line without its CRLF, which malformedLines appends. Many rows leave out
    // fields that the command needs.
    QTest::newRow("no bang") << QByteArray(":someone PRIVMSG #c :hi");
    QTest::newRow("nothing after the command") << QByteArray(":bob!b@h PRIVMSG");
    QTest::newRow("nothing after the target") << QByteArray(":bob!b@h PRIVMSG #c");
    QTest::newRow("only a prefix") << QByteArray(":bob!b@h");
    QTest::newRow("mode with fewer arguments than letters") << QByteArray(":bob!b@h MODE #c +ovkbl bob");
    QTest::newRow("mode without letters") << QByteArray(":bob!b@h MODE #c");
    QTest::newRow("mode of signs only") << QByteArray(":bob!b@h MODE #c +-+- bob");
    // A limit far beyond the range of int.
    QTest::newRow("mode with a huge limit") << QByteArray(":bob!b@h MODE #c +l 99999999999999999999999");
    QTest::newRow("mode on an empty nick") << QByteArray(":bob!b@h MODE #c +o :");
    QTest::newRow("lone 0x01") << QByteArray(":bob!b@h PRIVMSG #c :\x01");
    QTest::newRow("lone 0x01 privately") << QByteArray(":bob!b@h PRIVMSG Halyx :\x01");
    QTest::newRow("ctcp without its closing byte") << QByteArray(":bob!b@h PRIVMSG Halyx :\x01VERSION");
    QTest::newRow("empty ctcp") << QByteArray(":bob!b@h PRIVMSG Halyx :\x01\x01");
    QTest::newRow("lone 0x01 notice") << QByteArray(":bob!b@h NOTICE Halyx :\x01");
    QTest::newRow("ctcp action without text") << QByteArray(":bob!b@h PRIVMSG #c :\x01" "ACTION\x01");
    QTest::newRow("ctcp sound without name") << QByteArray(":bob!b@h PRIVMSG #c :\x01SOUND\x01");
    // operator+ joins the QByteArrays, so this row is the prefix followed by 5000 bytes of 'x'.
    QTest::newRow("5000-byte line") << ":bob!b@h PRIVMSG #c :" + longText;
    QTest::newRow("5000-byte nickname") << ":" + longText + "!u@h JOIN #c";
    QTest::newRow("5000-byte mode") << ":bob!b@h MODE #c +" + QByteArray(5000, 'o') + " bob";
    QTest::newRow("invalid UTF-8 text") << QByteArray(":bob!b@h PRIVMSG #c :\xff\xfe\xc3\x28 end");
    QTest::newRow("invalid UTF-8 nickname") << QByteArray(":b\xffob!b@h JOIN #c");
    // The explicit length 24 keeps the byte after the NUL: 22 characters up to "a", then NUL and
    // "b". Built from the literal alone, the array would end at the NUL.
    QTest::newRow("NUL inside") << QByteArray(":bob!b@h PRIVMSG #c :a\0b", 24);
    QTest::newRow("kick without a nickname") << QByteArray(":bob!b@h KICK #c");
    QTest::newRow("kick with an empty nickname") << QByteArray(":bob!b@h KICK #c :");
    QTest::newRow("nick to nothing") << QByteArray(":bob!b@h NICK :");
    QTest::newRow("join of nothing") << QByteArray(":bob!b@h JOIN :");
    QTest::newRow("own join of nothing") << QByteArray(":Halyx!u@h JOIN :");
    QTest::newRow("invite to nothing") << QByteArray(":bob!b@h INVITE Halyx :");
    QTest::newRow("quit with a lone colon") << QByteArray(":bob!b@h QUIT :");
    QTest::newRow("part of nothing") << QByteArray(":bob!b@h PART");
    QTest::newRow("blanks only") << QByteArray("      ");
    QTest::newRow("colon only") << QByteArray(":");
    QTest::newRow("tags only") << QByteArray("@a=b;c=d");
    // Several numerics in one row, joined by CRLF. The last one has none because malformedLines
    // adds it.
    QTest::newRow("numerics with missing fields")
        << QByteArray(":fake.server 311 Halyx\r\n:fake.server 353 Halyx\r\n:fake.server 353 Halyx = #c\r\n"
                      ":fake.server 353 Halyx = #c :@ + @+\r\n:fake.server 324 Halyx\r\n:fake.server 324 Halyx #c\r\n"
                      ":fake.server 332 Halyx #c\r\n:fake.server 005 Halyx PREFIX=( CHANMODES=, CHANTYPES=\r\n"
                      ":fake.server 367\r\n:fake.server 301 Halyx\r\n:fake.server 302 Halyx :=\r\n:fake.server 254 Halyx\r\n"
                      ":fake.server 319 Halyx bob\r\n:fake.server 318\r\n:fake.server 366 Halyx\r\n:fake.server 474");
}

void TestHostileLines::malformedLines()
{
    QFETCH(QByteArray, bytes);
    send(bytes + "\r\n");
    QVERIFY(roundTrip("after"));
    QCOMPARE(fixture->client().connection().state(), ConnectionState::LoggedIn);

    ChatWindow *window = fixture->client().windows().findChannel(QStringLiteral("#c"));
    QVERIFY(window);
    const NickList *members = window->nickList();
    // The model's row count must agree with the list's own count, otherwise views and data are out
    // of step.
    QCOMPARE(members->rowCount(), members->count());
    QSet<QString> seen;
    for (int row = 0; row < members->count(); ++row) {
        const QString nick = members->nickAt(row);
        QVERIFY2(!nick.isEmpty(), "an empty nickname in the list");
        // Compared case-folded, so "Bob" and "bob" count as the same member.
        QVERIFY2(!seen.contains(nick.toCaseFolded()), qPrintable(nick));
        seen.insert(nick.toCaseFolded());
    }
    for (ChatWindow *chat : fixture->client().windows().chatWindows())
        QVERIFY2(!chat->label().isEmpty(), "a window without a name");

    // The client still understands the next ordinary line.
    send(":carol!c@h JOIN #c\r\n:carol!c@h PRIVMSG #c :still here\r\n");
    QVERIFY(roundTrip("later"));
    QVERIFY(members->contains(QStringLiteral("carol")));
    QCOMPARE(transcriptLines(window->transcript()).last(), QStringLiteral("<carol> still here"));
}

QTEST_MAIN(TestHostileLines)
#include "tst_hostilelines.moc"
