// The rules of DCC that need no socket: IP numbers, offer texts, received file names, chat line
// framing and formatting, progress texts.
#include "dcc/ChatLines.h"
#include "dcc/DccOffers.h"
#include "dcc/IpNumber.h"
#include "dcc/ReceivedFileNames.h"
#include "dcc/TransferTexts.h"

#include <QHostAddress>
#include <QtTest>

using namespace halyx;

// Every check here calls functions directly and needs no socket. In each _data/slot pair, the
// _data method builds named rows, and QtTest runs the slot once per row, reading columns through
// QFETCH and QTEST.
class DccBasicsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addressToIpNumber_data()
    {
        QTest::addColumn<QString>("dotted");
        QTest::addColumn<QString>("number");
        QTest::newRow("10.0.0.1") << "10.0.0.1" << "167772161";
        QTest::newRow("192.168.1.1") << "192.168.1.1" << "3232235777";
        QTest::newRow("loopback") << "127.0.0.1" << "2130706433";
        QTest::newRow("highest") << "255.255.255.255" << "4294967295";
        QTest::newRow("zero") << "0.0.0.0" << "0";
        // An empty own address stays empty rather than turning into "0".
        QTest::newRow("empty own address") << "" << "";
        QTest::newRow("three parts") << "10.0.1" << "";
        QTest::newRow("five parts") << "10.0.0.1.5" << "";
        QTest::newRow("part above 255") << "10.0.0.256" << "";
        QTest::newRow("negative part") << "10.-1.0.1" << "";
        QTest::newRow("leading blank") << " 10.0.0.1" << "";
        QTest::newRow("letters") << "a.b.c.d" << "";
        QTest::newRow("empty part") << "10..0.1" << "";
        QTest::newRow("IPv6") << "::1" << "";
    }
    void addressToIpNumber()
    {
        QFETCH(QString, dotted);
        QFETCH(QString, number);
        QCOMPARE(IpNumber::fromAddress(dotted), number);
    }

    // The reverse direction returns std::optional; the slot maps nullopt to the word "refused" so
    // one string column covers both outcomes.
    void ipNumberToAddress_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("dotted"); // "refused" when refused
        QTest::newRow("192.168.1.1") << "3232235777" << "192.168.1.1";
        QTest::newRow("10.0.0.1") << "167772161" << "10.0.0.1";
        QTest::newRow("zero") << "0" << "0.0.0.0";
        QTest::newRow("highest") << "4294967295" << "255.255.255.255";
        // 4294967296 is 2^32, one past the largest value that fits four parts.
        QTest::newRow("one above") << "4294967296" << "refused";
        QTest::newRow("far above") << "99999999999999999999" << "refused";
        QTest::newRow("negative") << "-1" << "refused";
        QTest::newRow("fraction") << "3232235777.5" << "refused";
        QTest::newRow("letters") << "abc" << "refused";
        QTest::newRow("empty") << "" << "refused";
        // Only plain decimal digits are read: a sign, a fraction point, letters or an empty string
        // are all refused.
        QTest::newRow("plus sign") << "+5" << "refused";
    }
    void ipNumberToAddress()
    {
        QFETCH(QString, number);
        QFETCH(QString, dotted);
        const std::optional<QString> address = IpNumber::toAddress(number);
        QCOMPARE(address.value_or(QStringLiteral("refused")), dotted);
    }

    // Rows that must be refused carry placeholder fields that are never read, because the slot
    // returns after checking has_value.
    void sendOffers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<qint64>("size");
        QTest::newRow("plain") << "DCC SEND a.txt 2130706433 1060 1234" << true << "a.txt" << "127.0.0.1" << 1060 << qint64(1234);
        QTest::newRow("lower case") << "dcc send a.txt 2130706433 1060 5" << true << "a.txt" << "127.0.0.1" << 1060 << qint64(5);
        QTest::newRow("quoted with blanks") << "DCC SEND \"my file.txt\" 2130706433 1061 7" << true << "my file.txt" << "127.0.0.1" << 1061 << qint64(7);
        QTest::newRow("quoted theme") << "DCC SEND \"t.hthzzz\" 167772161 1062 99" << true << "t.hthzzz" << "10.0.0.1" << 1062 << qint64(99);
        // Sizes are qint64, so a size above the 32-bit range survives intact.
        QTest::newRow("over 4 GB") << "DCC SEND big.iso 2130706433 1060 5000000000" << true << "big.iso" << "127.0.0.1" << 1060 << qint64(5000000000);
        // Extra text after the size, here a token, does not stop the parse, and neither do doubled
        // or trailing blanks.
        QTest::newRow("trailing token") << "DCC SEND a 2130706433 1060 10 77" << true << "a" << "127.0.0.1" << 1060 << qint64(10);
        QTest::newRow("size with blanks") << "DCC SEND a 2130706433 1060  10 " << true << "a" << "127.0.0.1" << 1060 << qint64(10);
        QTest::newRow("no size") << "DCC SEND a.txt 2130706433 1060" << false << "" << "" << 0 << qint64(0);
        QTest::newRow("no port") << "DCC SEND a.txt 2130706433" << false << "" << "" << 0 << qint64(0);
        QTest::newRow("name only") << "DCC SEND a.txt" << false << "" << "" << 0 << qint64(0);
        QTest::newRow("unclosed quote") << "DCC SEND \"a b 2130706433 1060 5" << false << "" << "" << 0 << qint64(0);
        QTest::newRow("letters for the number") << "DCC SEND a abc 1060 5" << false << "" << "" << 0 << qint64(0);
        QTest::newRow("number too large") << "DCC SEND a 4294967296 1060 5" << false << "" << "" << 0 << qint64(0);
        // Port 0 is accepted only together with a token; see the passive rows below.
        QTest::newRow("port 0 without a token") << "DCC SEND a 2130706433 0 5" << false << "" << "" << 0 << qint64(0);
        QTest::newRow("ipv6 address") << "DCC SEND a 2001:db8::5 1060 5" << true << "a" << "2001:db8::5" << 1060 << qint64(5);
        QTest::newRow("ipv6 loopback") << "DCC SEND a ::1 1060 5" << true << "a" << "::1" << 1060 << qint64(5);
        // An IPv4-mapped IPv6 address comes back as plain dotted IPv4.
        QTest::newRow("ipv4 in ipv6 form") << "DCC SEND a ::ffff:10.0.0.1 1060 5" << true << "a" << "10.0.0.1" << 1060 << qint64(5);
        // The address field takes the 32-bit number or IPv6 text; dotted IPv4 and host names are
        // refused.
        QTest::newRow("dotted address") << "DCC SEND a 10.0.0.1 1060 5" << false << "" << "" << 0 << qint64(0);
        QTest::newRow("broken ipv6") << "DCC SEND a 1:2:3:::4 1060 5" << false << "" << "" << 0 << qint64(0);
        QTest::newRow("host name") << "DCC SEND a example.org 1060 5" << false << "" << "" << 0 << qint64(0);
        QTest::newRow("port too large") << "DCC SEND a 2130706433 70000 5" << false << "" << "" << 0 << qint64(0);
        QTest::newRow("negative size") << "DCC SEND a 2130706433 1060 -5" << false << "" << "" << 0 << qint64(0);
    }
    void sendOffers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<DccOffers::FileOffer> offer = DccOffers::parseSend(text);
        QCOMPARE(offer.has_value(), valid);
        if (!valid)
            return;
        QTEST(offer->name, "name");
        QTEST(offer->address, "address");
        QTEST(int(offer->port), "port");
        QTEST(offer->size, "size");
    }

    // A token column of "-" marks a text that must be refused. Port 0 with a token is a passive
    // offer. A non-zero port with the same token is the answer to one.
    void passiveOffers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("token"); // "-" when the text is refused
        QTest::newRow("passive send") << "DCC SEND a.txt 2130706433 0 1234 77" << 0 << "77";
        QTest::newRow("answer to a passive send") << "DCC SEND a.txt 2130706433 5000 1234 77" << 5000 << "77";
        QTest::newRow("passive send over ipv6") << "DCC SEND \"a b\" ::1 0 9 123" << 0 << "123";
        QTest::newRow("passive chat") << "DCC CHAT chat 2130706433 0 42" << 0 << "42";
        QTest::newRow("answer to a passive chat") << "DCC CHAT chat 2130706433 1070 42" << 1070 << "42";
        QTest::newRow("passive chat over ipv6") << "DCC CHAT chat 2001:db8::1 0 8" << 0 << "8";
        QTest::newRow("passive resume") << "DCC RESUME file.ext 0 500 77" << 0 << "77";
        QTest::newRow("passive accept") << "DCC ACCEPT \"a b\" 0 500 77" << 0 << "77";
        QTest::newRow("chat port 0 without a token") << "DCC CHAT chat 2130706433 0" << 0 << "-";
        QTest::newRow("resume port 0 without a token") << "DCC RESUME file.ext 0 500" << 0 << "-";
        // A token containing characters other than digits makes the whole text refused.
        QTest::newRow("a token of other characters") << "DCC SEND a 2130706433 0 5 7;x" << 0 << "-";
    }
    // The parser is chosen by prefix; RESUME and ACCEPT both fall through to parseResume.
    // parsedPort doubles as the success flag.
    void passiveOffers()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        QFETCH(QString, token);
        std::optional<quint16> parsedPort;
        QString parsedToken;
        if (text.startsWith(QLatin1String("DCC SEND"))) {
            if (const auto offer = DccOffers::parseSend(text)) {
                parsedPort = offer->port;
                parsedToken = offer->token;
                // isPassive must be true exactly when the port is 0.
                QCOMPARE(offer->isPassive(), port == 0);
            }
        } else if (text.startsWith(QLatin1String("DCC CHAT"))) {
            if (const auto offer = DccOffers::parseChat(text)) {
                parsedPort = offer->port;
                parsedToken = offer->token;
                QCOMPARE(offer->isPassive(), port == 0);
            }
        } else if (const auto message = DccOffers::parseResume(text)) {
            parsedPort = message->port;
            parsedToken = message->token;
        }
        QCOMPARE(parsedPort.has_value(), token != QLatin1String("-"));
        if (!parsedPort)
            return;
        QCOMPARE(int(*parsedPort), port);
        QCOMPARE(parsedToken, token);
    }

    // A token, when given, is the last field; without one the body ends at the port. sendBody's
    // boolean quotes the name. Two newToken calls must not return the same value.
    void offerBodiesWithTokens()
    {
        QCOMPARE(DccOffers::chatBody(QStringLiteral("::1"), 0, QStringLiteral("5")), QStringLiteral("DCC CHAT chat ::1 0 5"));
        QCOMPARE(DccOffers::chatBody(QStringLiteral("1"), 1060), QStringLiteral("DCC CHAT chat 1 1060"));
        QCOMPARE(DccOffers::sendBody(QStringLiteral("a b"), true, QStringLiteral("1"), 0, 5, QStringLiteral("9")),
                 QStringLiteral("DCC SEND \"a b\" 1 0 5 9"));
        QCOMPARE(DccOffers::resumeBody(QStringLiteral("file.ext"), 0, 10, QStringLiteral("9")), QStringLiteral("DCC RESUME file.ext 0 10 9"));
        QCOMPARE(DccOffers::acceptBody(QStringLiteral("file.ext"), 0, 10, QStringLiteral("9")), QStringLiteral("DCC ACCEPT file.ext 0 10 9"));
        QVERIFY(DccOffers::newToken() != DccOffers::newToken());
    }

    // IPv4 addresses, plain or mapped, become the decimal number. IPv6 becomes lower-case
    // compressed text without the scope. Anything else gives an empty field.
    void offerFields_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("field");
        QTest::newRow("ipv4") << "10.0.0.1" << "167772161";
        QTest::newRow("ipv4 loopback") << "127.0.0.1" << "2130706433";
        QTest::newRow("ipv4 reached over ipv6") << "::ffff:192.168.1.1" << "3232235777";
        QTest::newRow("ipv6") << "2001:DB8:0:0:0:0:0:5" << "2001:db8::5";
        QTest::newRow("ipv6 loopback") << "::1" << "::1";
        QTest::newRow("ipv6 with a scope") << "fe80::1%lo" << "fe80::1";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("host name") << "example.org" << "";
    }
    // Also checks the way back. For an IPv4 address, including the ::ffff: mapped form,
    // fromOfferField must return the dotted IPv4 text; otherwise it must return Qt's text for the
    // address. Scoped addresses are skipped because the field drops the scope.
    void offerFields()
    {
        QFETCH(QString, address);
        QFETCH(QString, field);
        QCOMPARE(IpNumber::offerField(address), field);
        // For a non-IPv4 address, toIPv4Address yields 0, which selects the IPv6 text branch.
        if (!field.isEmpty() && !address.contains(u'%'))
            QCOMPARE(IpNumber::fromOfferField(field).value_or(QString()), QHostAddress(address).toIPv4Address()
                                                                              ? QHostAddress(QHostAddress(address).toIPv4Address()).toString()
                                                                              : QHostAddress(address).toString());
    }

    // Keywords match in any case, and a trailing blank is tolerated. Port 0 without a token is
    // refused, as is a non-numeric address.
    void chatOffers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address"); // empty when refused
        QTest::addColumn<int>("port");
        QTest::newRow("plain") << "DCC CHAT chat 3232235777 1060" << "192.168.1.1" << 1060;
        QTest::newRow("any case") << "dcc CHAT CHAT 2130706433 2000 " << "127.0.0.1" << 2000;
        QTest::newRow("abc") << "DCC CHAT chat abc 1060" << "" << 0;
        QTest::newRow("no port") << "DCC CHAT chat 2130706433" << "" << 0;
        QTest::newRow("port 0") << "DCC CHAT chat 2130706433 0" << "" << 0;
    }
    void chatOffers()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        const auto offer = DccOffers::parseChat(text);
        QCOMPARE(offer.has_value(), !address.isEmpty());
        if (offer) {
            QCOMPARE(offer->address, address);
            QTEST(int(offer->port), "port");
        }
    }

    // RESUME and ACCEPT share one parser yielding name, port and position. The position is 64-bit,
    // so 4294967296 is kept.
    void resumeMessages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("port");
        QTest::addColumn<qint64>("position");
        QTest::newRow("resume") << "DCC RESUME file.ext 1060 1000" << true << "file.ext" << 1060 << qint64(1000);
        QTest::newRow("accept") << "DCC ACCEPT file.ext 1060 1000" << true << "file.ext" << 1060 << qint64(1000);
        QTest::newRow("quoted name") << "DCC RESUME \"a b.txt\" 1061 5" << true << "a b.txt" << 1061 << qint64(5);
        QTest::newRow("past 4 GB") << "DCC ACCEPT x 1060 4294967296" << true << "x" << 1060 << qint64(4294967296);
        QTest::newRow("no position") << "DCC RESUME file.ext 1060" << false << "" << 0 << qint64(0);
        QTest::newRow("bad port") << "DCC RESUME file.ext abc 5" << false << "" << 0 << qint64(0);
    }
    void resumeMessages()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto message = DccOffers::parseResume(text);
        QCOMPARE(message.has_value(), valid);
        if (!message)
            return;
        QTEST(message->name, "name");
        QTEST(int(message->port), "port");
        QTEST(message->position, "position");
    }

    // With false, blanks in the name become underscores. With true, "zzz" is appended, and
    // sendBody then quotes the name. A 5000000000-byte size is written out in full.
    void offeredNames()
    {
        QCOMPARE(DccOffers::offeredName(QStringLiteral("my file.txt"), false), QStringLiteral("my_file.txt"));
        QCOMPARE(DccOffers::offeredName(QStringLiteral("t.hth"), true), QStringLiteral("t.hthzzz"));
        QCOMPARE(DccOffers::sendBody(QStringLiteral("t.hthzzz"), true, QStringLiteral("1"), 1060, 5),
                 QStringLiteral("DCC SEND \"t.hthzzz\" 1 1060 5"));
        QCOMPARE(DccOffers::sendBody(QStringLiteral("a.txt"), false, QStringLiteral("1"), 1060, 5000000000),
                 QStringLiteral("DCC SEND a.txt 1 1060 5000000000"));
    }

    // Only the part after the last slash or backslash is kept. Leading dots, control characters
    // (0x01, newline, 0x7f) and colons are removed, and outer blanks are trimmed. A result with
    // nothing left, such as "..", "..." or "folder/", gives an empty name.
    void safeNames_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("saved");
        QTest::newRow("plain") << "song.mp3" << "song.mp3";
        QTest::newRow("climbing up") << "../../.bashrc" << "bashrc";
        QTest::newRow("absolute") << "/etc/passwd" << "passwd";
        QTest::newRow("backslashes") << "..\\..\\windows\\evil.exe" << "evil.exe";
        QTest::newRow("dot-dot alone") << ".." << "";
        QTest::newRow("dots only") << "..." << "";
        QTest::newRow("hidden") << ".profile" << "profile";
        QTest::newRow("control characters") << QString("a\x01" "b\nc\x7f.txt") << "abc.txt";
        QTest::newRow("trailing slash") << "folder/" << "";
        QTest::newRow("drive") << "C:evil.txt" << "Cevil.txt";
        QTest::newRow("blanks kept inside") << " my file.txt " << "my file.txt";
    }
    void safeNames()
    {
        QFETCH(QString, offered);
        QFETCH(QString, saved);
        QCOMPARE(ReceivedFileNames::safeName(offered), saved);
    }

    // freshPath puts " (n)" before the first dot, so "a.tar.gz" becomes "a (1).tar.gz" with
    // ".tar.gz" kept whole. n counts up from 1 while an existing file or the held predicate claims
    // the path. A free name without a dot comes back unchanged.
    void freshPathsNeverReplaceAFile()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        QCOMPARE(ReceivedFileNames::freshPath(folder, QStringLiteral("a.tar.gz")), folder + QStringLiteral("a.tar.gz"));
        // The temporary QFile creates an empty file, and it closes when the statement ends; that
        // file is enough to make the name taken.
        QFile(folder + QStringLiteral("a.tar.gz")).open(QIODevice::WriteOnly);
        QCOMPARE(ReceivedFileNames::freshPath(folder, QStringLiteral("a.tar.gz")), folder + QStringLiteral("a (1).tar.gz"));
        QFile(folder + QStringLiteral("a (1).tar.gz")).open(QIODevice::WriteOnly);
        QCOMPARE(ReceivedFileNames::freshPath(folder, QStringLiteral("a.tar.gz")), folder + QStringLiteral("a (2).tar.gz"));
        // A name another download holds counts as taken too.
        const auto held = [&](const QString &path) { return path == folder + QStringLiteral("a (2).tar.gz"); };
        QCOMPARE(ReceivedFileNames::freshPath(folder, QStringLiteral("a.tar.gz"), held), folder + QStringLiteral("a (3).tar.gz"));
        QCOMPARE(ReceivedFileNames::freshPath(folder, QStringLiteral("README")), folder + QStringLiteral("README"));
        QVERIFY(ReceivedFileNames::isInside(folder + QStringLiteral("x"), folder));
        // "../x" is rejected because it resolves to a path outside the folder.
        QVERIFY(!ReceivedFileNames::isInside(folder + QStringLiteral("../x"), folder));
    }

    // Lines split on \n, and a trailing \r is dropped. An empty line between two newlines is kept
    // as "". Text after the last newline stays held until a later append completes it or
    // takeRemainder returns it, which empties the buffer.
    void aLineInTwoReadsIsOneLine()
    {
        ChatLineBuffer buffer;
        QCOMPARE(buffer.append("hello\nwor"), QList<QByteArray>{"hello"});
        QCOMPARE(buffer.append("ld\n"), QList<QByteArray>{"world"});
        QCOMPARE(buffer.append("a\r\nb\n\nc"), (QList<QByteArray>{"a", "b", ""}));
        QCOMPARE(buffer.takeRemainder(), QByteArray("c"));
        QCOMPARE(buffer.heldBytes(), 0);
    }

    // With a limit of 8, held text is emitted in 8-byte lines even without a newline. The 18 bytes
    // give two lines, and "XY" waits for the next "\n".
    void aPartialLineIsBounded()
    {
        ChatLineBuffer buffer(8);
        QCOMPARE(buffer.append("0123456789abcdefXY"), (QList<QByteArray>{"01234567", "89abcdef"}));
        QCOMPARE(buffer.heldBytes(), 2);
        QCOMPARE(buffer.append("\n"), QList<QByteArray>{"XY"});
    }

    // ACTION in any case shows as "*peer text", and SOUND as "*peer Plays name". Any other CTCP
    // shows as a plain line with its markers removed. A lone \x01 is not a CTCP and stays in the
    // text.
    void chatLineFormats_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("kind");
        QTest::newRow("plain") << "hello" << "<peer> hello" << int(ShownChatLine::Kind::Plain);
        QTest::newRow("action") << "\x01" "ACTION waves\x01" << "*peer waves" << int(ShownChatLine::Kind::Action);
        QTest::newRow("action lower") << "\x01" "action waves\x01" << "*peer waves" << int(ShownChatLine::Kind::Action);
        QTest::newRow("sound") << "\x01" "SOUND ding.wav\x01" << "*peer Plays ding.wav" << int(ShownChatLine::Kind::Sound);
        QTest::newRow("other ctcp") << "\x01" "VERSION\x01" << "<peer> VERSION" << int(ShownChatLine::Kind::OtherCtcp);
        QTest::newRow("lone marker") << "\x01" << "<peer> \x01" << int(ShownChatLine::Kind::Plain);
    }
    void chatLineFormats()
    {
        QFETCH(QString, line);
        const ShownChatLine shown = formatChatLine(QStringLiteral("peer"), line);
        QTEST(shown.text, "shown");
        QTEST(int(shown.kind), "kind");
    }

    // percent(0, 0) is 100%, and 1/3 truncates to 33%; 64-bit totals work too. rate divides bytes
    // by milliseconds: 12345678/1000 is cut to 12345, while 12345/1000 shows one decimal as 12.3.
    void percentages()
    {
        QCOMPARE(TransferTexts::percent(0, 0), QStringLiteral("100%"));
        QCOMPARE(TransferTexts::percent(1, 3), QStringLiteral("33%"));
        QCOMPARE(TransferTexts::percent(5000000000, 10000000000), QStringLiteral("50%"));
        QCOMPARE(TransferTexts::rate(12345678, 1000), QStringLiteral("12345"));
        QCOMPARE(TransferTexts::rate(12345, 1000), QStringLiteral("12.3"));
        QCOMPARE(TransferTexts::rate(0, 1000), QStringLiteral("0"));
    }
};

// Runs under a QCoreApplication; nothing here needs a GUI.
QTEST_GUILESS_MAIN(DccBasicsTest)
#include "tst_dccbasics.moc"
