/*
 * Pins the exact text that each OutgoingLines builder produces. One data-driven slot lists every
 * builder call next to its expected line, and the matching test slot compares each pair. A
 * separate check fixes the CTCP marker character, which the expected strings are built from.
 */
#include "base/OutgoingLines.h"

#include <QtTest>

using namespace halyx;
namespace Out = halyx::OutgoingLines;

// The wire form of every line the client sends: peers and servers read these bytes, so a change
// here is a change of protocol.
class OutgoingLinesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wireForms_data()
    {
        // Built from the library's own marker, so the CTCP rows check placement and wrapping
        // rather than the marker's value, which is checked separately at the end.
        const QString ctcp(Out::ctcpMarker);
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");

        QTest::newRow("privmsg") << Out::privmsg("#chan", "hello there") << "PRIVMSG #chan :hello there";
        // The trailing parameter always gets a leading ':', so text that itself starts with ':'
        // ends up with two colons.
        QTest::newRow("privmsg with colon text") << Out::privmsg("bob", ":-)") << "PRIVMSG bob ::-)";
        // Empty text still gets its ':', so the line keeps its trailing parameter.
        QTest::newRow("privmsg empty text") << Out::privmsg("bob", "") << "PRIVMSG bob :";
        QTest::newRow("notice") << Out::notice("bob", "hi") << "NOTICE bob :hi";
        QTest::newRow("ctcp request") << Out::ctcpRequest("bob", "VERSION") << "PRIVMSG bob :" + ctcp + "VERSION" + ctcp;
        QTest::newRow("ctcp dcc request") << Out::ctcpRequest("bob", "DCC CHAT chat 2130706433 1024")
                                          << "PRIVMSG bob :" + ctcp + "DCC CHAT chat 2130706433 1024" + ctcp;
        QTest::newRow("ctcp reply") << Out::ctcpReply("bob", "PING 123") << "NOTICE bob :" + ctcp + "PING 123" + ctcp;
        // ctcpWrapped adds only the markers and no command or target, which lets other builders
        // embed it.
        QTest::newRow("ctcp wrapped") << Out::ctcpWrapped("TIME") << ctcp + "TIME" + ctcp;
        // action and sound are CTCP requests whose body starts with the fixed word ACTION or
        // SOUND.
        QTest::newRow("action") << Out::action("#c", "waves") << "PRIVMSG #c :" + ctcp + "ACTION waves" + ctcp;
        QTest::newRow("sound") << Out::sound("#c", "ding.wav") << "PRIVMSG #c :" + ctcp + "SOUND ding.wav" + ctcp;
        QTest::newRow("away with message") << Out::away("lunch") << "AWAY :lunch";
        QTest::newRow("away with empty message") << Out::away("") << "AWAY :";
        // back() sends a bare AWAY. This differs from away("") at the row above, which still sends
        // "AWAY :".
        QTest::newRow("back") << Out::back() << "AWAY";
        QTest::newRow("mode query") << Out::mode("#c") << "MODE #c";
        QTest::newRow("mode change") << Out::mode("Me", "+i") << "MODE Me +i";
        QTest::newRow("mode with argument") << Out::mode("#c", "+b", "*!*@h") << "MODE #c +b *!*@h";
        // Several mode arguments are passed as one space-separated string and copied as they are.
        QTest::newRow("mode with arguments") << Out::mode("#c", "+ov", "a b") << "MODE #c +ov a b";
        QTest::newRow("ban list") << Out::banList("#c") << "MODE #c b";
        // With only a channel and a nick, kick puts the nick after the colon. With a reason, even
        // an empty one, the nick stays a middle parameter and the reason follows the colon.
        QTest::newRow("kick, server's reason") << Out::kick("#c", "bob") << "KICK #c :bob";
        QTest::newRow("kick with reason") << Out::kick("#c", "bob", "enough") << "KICK #c bob :enough";
        QTest::newRow("kick with empty reason") << Out::kick("#c", "bob", "") << "KICK #c bob :";
        QTest::newRow("join") << Out::join("#c") << "JOIN #c";
        QTest::newRow("join with key") << Out::join("#c", "secret") << "JOIN #c secret";
        // Like kick without a reason, part without a reason puts its only argument after the
        // colon. partWithReason keeps the channel as a middle parameter.
        QTest::newRow("part") << Out::part("#c") << "PART :#c";
        QTest::newRow("part with reason") << Out::partWithReason("#c", "bye now") << "PART #c :bye now";
        QTest::newRow("topic query") << Out::topic("#c") << "TOPIC #c";
        QTest::newRow("set topic") << Out::setTopic("#c", "news: none") << "TOPIC #c :news: none";
        QTest::newRow("clear topic") << Out::setTopic("#c", "") << "TOPIC #c :";
        QTest::newRow("invite") << Out::invite("bob", "#c") << "INVITE bob #c";
        QTest::newRow("whois") << Out::whois("bob") << "WHOIS bob";
        QTest::newRow("names") << Out::names("#c") << "NAMES #c";
        QTest::newRow("userhost") << Out::userhost("bob") << "USERHOST bob";
        QTest::newRow("ison") << Out::ison({"a", "b", "c"}) << "ISON a b c";
        QTest::newRow("nick") << Out::nick("Me2") << "NICK Me2";
        QTest::newRow("list") << Out::list() << "LIST";
        // USER always fills its two middle fields with the word "empty". Only the user name and
        // the real name come from the caller.
        QTest::newRow("user") << Out::user("me", "My Name") << "USER me empty empty :My Name";
        QTest::newRow("quit with message") << Out::quit("see you") << "QUIT :see you";
        QTest::newRow("quit with empty message") << Out::quit("") << "QUIT :";
        // quit() with no argument drops the colon altogether, while quit("") keeps it.
        QTest::newRow("quit") << Out::quit() << "QUIT";
        QTest::newRow("ping") << Out::ping("irc.test") << "PING irc.test";
        // pong copies its argument as given: a leading ':' is kept rather than doubled, and words
        // are not joined with a colon.
        QTest::newRow("pong with trailing") << Out::pong(":irc.test") << "PONG :irc.test";
        QTest::newRow("pong with words") << Out::pong("a b") << "PONG a b";
    }
    void wireForms()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    // The CTCP marker must be the character with code 1, because every CTCP row above is built
    // from it.
    void ctcpMarkerIsTheByteOne() { QCOMPARE(Out::ctcpMarker.unicode(), char16_t(1)); }
};

QTEST_GUILESS_MAIN(OutgoingLinesTest)
#include "tst_outgoinglines.moc"
