/*
 * Feeds server lines to Registration, the login state machine, and checks the RegistrationStep
 * returned for each. A step holds lines to send, status text, a new nickname, whether the line is
 * forwarded to the user, and whether the login gives up and why. start() takes the preferred
 * nickname, the list of nicknames to try and an optional SASL login. handle() takes prefixed
 * server lines, while authenticate() takes AUTHENTICATE lines. The cases follow a login from the
 * first line, which fixes the server prefix, through CAP negotiation with optional SASL PLAIN and
 * nickname refusals that walk the list, to the end of the MOTD. They also cover capability changes
 * and refusals after the login.
 */
#include "net/Registration.h"

#include <QTest>

using namespace halyx;

namespace {

// Every test line comes from this name. The first line makes it the server prefix, which
// isServerLine later compares in full.
const QString server = QStringLiteral("irc.test");

Message line(const QString &rest)
{
    // Prepends ":irc.test " so the text parses as a message from the server.
    return Message::parse(u':' + server + u' ' + rest);
}

} // namespace

class RegistrationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstLineNamesTheNickname();
    void firstLineAuthNoticeIsShownAndFixesThePrefix();
    void capabilityNegotiation_data();
    void capabilityNegotiation();
    void credentialsWaitForTheGoAhead();
    void longCredentialsArePiecedAndClosed();
    void capabilitiesComeAndGoAfterTheLogin();
    void endlessCapabilityListsStayBounded();
    void firstLineRefusalWalksTheListAndGivesUp();
    void firstNicknameOutsideTheListStopsAfterOneRound();
    void refusalAfterAPrefixTakesTheNextAsCurrent();
    void erroneousNicknameBeforeLoginMovesOn();
    void endOfMotdLogsIn_data();
    void endOfMotdLogsIn();
    void refusalAfterLoginOnlyReports();
    void serverLinesMatchTheWholePrefix();
    void otherRepliesAreForwarded();
};

void RegistrationTest::firstLineNamesTheNickname()
{
    Registration login;
    login.start(QStringLiteral("Alpha"), {QStringLiteral("Alpha")});
    // The first parameter of 001 is the nickname the server actually assigned, which can differ
    // from the one asked for, and it becomes current.
    const RegistrationStep step = login.handle(line(QStringLiteral("001 Alphonse :Welcome")));
    QCOMPARE(step.nickname, QStringLiteral("Alphonse"));
    QCOMPARE(step.status, QStringList{QStringLiteral("You are now Alphonse.")});
    // The welcome's text is shown on the message of the day page as well.
    QVERIFY(step.forward);
    QCOMPARE(login.serverPrefix(), server);
    QCOMPARE(login.currentNickname(), QStringLiteral("Alphonse"));
}

void RegistrationTest::capabilityNegotiation_data()
{
    // Server lines in order ("AUTHENTICATE +" comes without a prefix, as inspircd sends it), the
    // SASL account (password "secret"; none: no SASL), what the client sends in answer, and the
    // reason the login ends for (none: it goes on to the welcome).
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("failure");
    // PLAIN credentials are the authorization name, account and password joined by NUL bytes and
    // base64-encoded; here that is 5 + 1 + 5 + 1 + 6 = 18 bytes.
    const QString credentials = QString::fromLatin1(QByteArray("alice\0alice\0secret", 18).toBase64());
    // Only wanted capabilities are requested, and in the client's order rather than the server's;
    // batch is offered but left out.
    QTest::newRow("wanted ones offered")
        << QStringList{QStringLiteral("CAP * LS :away-notify multi-prefix batch"),
                       QStringLiteral("CAP * ACK :multi-prefix away-notify")}
        << QString() << QStringList{QStringLiteral("CAP REQ :multi-prefix away-notify"), QStringLiteral("CAP END")}
        << QString();
    // A NAK is not a failure: negotiation still closes with CAP END.
    QTest::newRow("refused") << QStringList{QStringLiteral("CAP * LS :multi-prefix"), QStringLiteral("CAP * NAK :multi-prefix")}
                             << QString() << QStringList{QStringLiteral("CAP REQ :multi-prefix"), QStringLiteral("CAP END")}
                             << QString();
    QTest::newRow("none wanted") << QStringList{QStringLiteral("CAP * LS :batch labeled-response")} << QString()
                                 << QStringList{QStringLiteral("CAP END")} << QString();
    // sasl is requested only when there is an account to log in with.
    QTest::newRow("sasl offered, no account") << QStringList{QStringLiteral("CAP * LS :sasl")} << QString()
                                              << QStringList{QStringLiteral("CAP END")} << QString();
    QTest::newRow("LS without sasl, with an account")
        << QStringList{QStringLiteral("CAP * LS :multi-prefix"), QStringLiteral("CAP * ACK :multi-prefix")}
        << QStringLiteral("alice") << QStringList{QStringLiteral("CAP REQ :multi-prefix"), QStringLiteral("CAP END")}
        << QString();
    // The "*" before the list marks a continued LS reply. The single REQ comes after the last line
    // and takes names from both. sasl is left out because there is no account.
    QTest::newRow("multi-line LS 302")
        << QStringList{QStringLiteral("CAP * LS * :sasl=PLAIN,EXTERNAL multi-prefix"),
                       QStringLiteral("CAP * LS :server-time message-tags extended-join account-notify"),
                       QStringLiteral("CAP * ACK :multi-prefix account-notify extended-join server-time message-tags")}
        << QString()
        << QStringList{QStringLiteral("CAP REQ :multi-prefix account-notify extended-join server-time message-tags"),
                       QStringLiteral("CAP END")}
        << QString();
    // The credentials go out after the "AUTHENTICATE +" go-ahead, and CAP END comes only after the
    // SASL replies rather than on the ACK.
    QTest::newRow("SASL success")
        << QStringList{QStringLiteral("CAP * LS :sasl=PLAIN multi-prefix"), QStringLiteral("CAP * ACK :sasl multi-prefix"),
                       QStringLiteral("AUTHENTICATE +"),
                       QStringLiteral("900 * *!u@h alice :You are now logged in as alice"),
                       QStringLiteral("903 * :SASL authentication successful")}
        << QStringLiteral("alice")
        << QStringList{QStringLiteral("CAP REQ :sasl multi-prefix"), QStringLiteral("AUTHENTICATE PLAIN"),
                       QStringLiteral("AUTHENTICATE ") + credentials, QStringLiteral("CAP END")}
        << QString();
    // 904 ends the login with its text after "SASL login failed: ", and no CAP END is sent.
    QTest::newRow("SASL failure")
        << QStringList{QStringLiteral("CAP * LS :sasl"), QStringLiteral("CAP * ACK :sasl"), QStringLiteral("AUTHENTICATE +"),
                       QStringLiteral("904 * :SASL authentication failed")}
        << QStringLiteral("alice")
        << QStringList{QStringLiteral("CAP REQ :sasl"), QStringLiteral("AUTHENTICATE PLAIN"),
                       QStringLiteral("AUTHENTICATE ") + credentials}
        << QStringLiteral("SASL login failed: SASL authentication failed");
    // The 908 list of mechanisms adds nothing to send; the login fails on the 904 that follows.
    QTest::newRow("unknown mechanism")
        << QStringList{QStringLiteral("CAP * LS :sasl"), QStringLiteral("CAP * ACK :sasl"),
                       QStringLiteral("908 * EXTERNAL :are available SASL mechanisms"),
                       QStringLiteral("904 * :SASL authentication failed")}
        << QStringLiteral("alice") << QStringList{QStringLiteral("CAP REQ :sasl"), QStringLiteral("AUTHENTICATE PLAIN")}
        << QStringLiteral("SASL login failed: SASL authentication failed");
    // The server offers only EXTERNAL, so sasl is not requested and, with nothing else wanted, CAP
    // END follows at once.
    QTest::newRow("mechanism the server lacks is not tried")
        << QStringList{QStringLiteral("CAP * LS :sasl=EXTERNAL")} << QStringLiteral("alice")
        << QStringList{QStringLiteral("CAP END")} << QString();
    // A refused sasl capability is not a login failure; negotiation simply ends.
    QTest::newRow("sasl refused") << QStringList{QStringLiteral("CAP * LS :sasl"), QStringLiteral("CAP * NAK :sasl")}
                                  << QStringLiteral("alice")
                                  << QStringList{QStringLiteral("CAP REQ :sasl"), QStringLiteral("CAP END")} << QString();
}

void RegistrationTest::capabilityNegotiation()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, account);
    QFETCH(QStringList, sent);
    QFETCH(QString, failure);
    SaslLogin sasl;
    if (!account.isEmpty())
        sasl = {SaslLogin::Mechanism::Plain, account, QStringLiteral("secret")};
    Registration login;
    login.start(QStringLiteral("Alpha"), {QStringLiteral("Alpha")}, sasl);
    QStringList all;
    QString reason;
    for (const QString &text : lines) {
        // AUTHENTICATE lines reach authenticate() as given, with no prefix added, while every
        // other line goes through line() to handle().
        const RegistrationStep step = text.startsWith(QLatin1String("AUTHENTICATE"))
                                          ? login.authenticate(Message::parse(text))
                                          : login.handle(line(text));
        // Nothing during negotiation is shown to the user.
        QVERIFY(!step.forward);
        all << step.send;
        if (step.giveUp)
            reason = step.giveUpReason;
    }
    QCOMPARE(all, sent);
    QCOMPARE(reason, failure);
    // A login that gave up gets no welcome, so the check stops here.
    if (!failure.isEmpty())
        return;
    // The welcome after the negotiation still names the nickname.
    const RegistrationStep step = login.handle(line(QStringLiteral("001 Alphonse :Welcome")));
    QCOMPARE(step.nickname, QStringLiteral("Alphonse"));
    QVERIFY(step.forward);
}

void RegistrationTest::credentialsWaitForTheGoAhead()
{
    Registration login;
    login.start(QStringLiteral("Alpha"), {QStringLiteral("Alpha")},
                {SaslLogin::Mechanism::Plain, QStringLiteral("alice"), QStringLiteral("secret")});
    login.handle(line(QStringLiteral("CAP * LS :sasl")));
    // A go-ahead before the mechanism was even asked for is no go-ahead.
    QVERIFY(login.authenticate(Message::parse(QStringLiteral("AUTHENTICATE +"))).send.isEmpty());
    // The mechanism is named only once the server has acknowledged sasl.
    QCOMPARE(login.handle(line(QStringLiteral("CAP * ACK :sasl"))).send, QStringList{QStringLiteral("AUTHENTICATE PLAIN")});
    // Only a bare "+" counts as the go-ahead; any other payload is ignored.
    QVERIFY(login.authenticate(Message::parse(QStringLiteral("AUTHENTICATE something"))).send.isEmpty());
    // A go-ahead carrying the server prefix is accepted, and the short credentials fit in one
    // piece.
    QCOMPARE(login.authenticate(Message::parse(QStringLiteral(":irc.test AUTHENTICATE +"))).send.size(), 1);
}

void RegistrationTest::longCredentialsArePiecedAndClosed()
{
    // 594 characters of password make 800 base64 characters with the account: two whole pieces.
    Registration login;
    const QString password(594, u'p');
    login.start(QStringLiteral("Alpha"), {QStringLiteral("Alpha")}, {SaslLogin::Mechanism::Plain, QStringLiteral("ab"), password});
    login.handle(line(QStringLiteral("CAP * LS :sasl")));
    login.handle(line(QStringLiteral("CAP * ACK :sasl")));
    const QStringList sent = login.authenticate(Message::parse(QStringLiteral("AUTHENTICATE +"))).send;
    // "ab\0ab\0" is 6 bytes; with the 594 password bytes that makes 600, which base64 turns into
    // 800 characters.
    const QByteArray whole = (QByteArray("ab\0ab\0", 6) + password.toUtf8()).toBase64();
    QCOMPARE(whole.size() % 400, 0); // exactly two pieces: the end is marked by "+"
    // The credentials go out in 400-character pieces. Because the last piece is full length, a
    // closing "AUTHENTICATE +" tells the server the data has ended.
    QCOMPARE(sent, (QStringList{QStringLiteral("AUTHENTICATE ") + QString::fromLatin1(whole.left(400)),
                                QStringLiteral("AUTHENTICATE ") + QString::fromLatin1(whole.mid(400)),
                                QStringLiteral("AUTHENTICATE +")}));
}

void RegistrationTest::capabilitiesComeAndGoAfterTheLogin()
{
    Registration login;
    login.start(QStringLiteral("Alpha"), {QStringLiteral("Alpha")});
    login.handle(line(QStringLiteral("CAP * LS :multi-prefix")));
    login.handle(line(QStringLiteral("CAP * ACK :multi-prefix")));
    login.handle(line(QStringLiteral("001 Alpha :Welcome")));
    login.handle(line(QStringLiteral("376 Alpha :End of MOTD")));
    QVERIFY(login.isLoggedIn());
    // CAP NEW after login requests only wanted names that are newly offered; sasl and batch are
    // left out.
    QCOMPARE(login.handle(line(QStringLiteral("CAP Alpha NEW :away-notify sasl batch"))).send,
             QStringList{QStringLiteral("CAP REQ :away-notify")});
    // The ACK enables away-notify and sends nothing further.
    QCOMPARE(login.handle(line(QStringLiteral("CAP Alpha ACK :away-notify"))).send, QStringList());
    QVERIFY(login.capabilities().isEnabled(QStringLiteral("away-notify")));
    // DEL disables only the named capability; away-notify stays enabled.
    login.handle(line(QStringLiteral("CAP Alpha DEL :multi-prefix")));
    QVERIFY(!login.capabilities().isEnabled(QStringLiteral("multi-prefix")));
    QVERIFY(login.capabilities().isEnabled(QStringLiteral("away-notify")));
}

void RegistrationTest::endlessCapabilityListsStayBounded()
{
    // A hostile server continues its capability list for 200,000 names and acknowledges as many:
    // the client keeps a bounded number of them, and the wanted ones offered last still count.
    Registration login;
    login.start(QStringLiteral("Alpha"), {QStringLiteral("Alpha")},
                {SaslLogin::Mechanism::Plain, QStringLiteral("alice"), QStringLiteral("secret")});
    // Each LS line carries 20 distinct names with values, so 10000 lines offer 200000 names.
    const auto names = [](int line) {
        QStringList words;
        for (int n = 0; n < 20; ++n)
            words << QStringLiteral("junk%1=v").arg(line * 20 + n);
        return words.join(u' ');
    };
    constexpr int lines = 10000;
    // Continuation lines ("LS *") send nothing while the list is still open.
    for (int n = 0; n < lines; ++n)
        QVERIFY(login.handle(line(QStringLiteral("CAP * LS * :") + names(n))).send.isEmpty());
    // The request made on the final line still holds sasl and multi-prefix, so the cap does not
    // drop wanted names that arrive late.
    QCOMPARE(login.handle(line(QStringLiteral("CAP * LS :multi-prefix sasl=PLAIN junk0=w"))).send,
             QStringList{QStringLiteral("CAP REQ :sasl multi-prefix")});
    const CapNegotiation &caps = login.capabilities();
    QCOMPARE(caps.offeredValue(QStringLiteral("sasl")), QStringLiteral("PLAIN"));
    // junk0, offered again on the last line, takes its newer value w.
    QCOMPARE(caps.offeredValue(QStringLiteral("junk0")), QStringLiteral("w"));
    // junk199999 (9999 * 20 + 19) is the last junk name offered, and it was not kept, so the list
    // was capped.
    QCOMPARE(caps.offeredValue(QStringLiteral("junk199999")), QString());

    for (int n = 0; n < lines; ++n)
        login.handle(line(QStringLiteral("CAP * ACK * :") + names(n).remove(QStringLiteral("=v"))));
    login.handle(line(QStringLiteral("CAP * ACK :sasl multi-prefix")));
    // The enabled set stops at the cap, and the two wanted names are enabled on top of it.
    QCOMPARE(caps.enabled().size(), CapNegotiation::maxKnownCapabilities + 2);
    QVERIFY(caps.isEnabled(QStringLiteral("sasl")));
    QVERIFY(caps.isEnabled(QStringLiteral("multi-prefix")));
}

void RegistrationTest::firstLineAuthNoticeIsShownAndFixesThePrefix()
{
    Registration login;
    login.start(QStringLiteral("Alpha"), {QStringLiteral("Alpha")});
    // A NOTICE AUTH first line is shown to the user and fixes the server prefix, but names no
    // nickname.
    const RegistrationStep step = login.handle(line(QStringLiteral("NOTICE AUTH :*** Looking up your hostname")));
    QVERIFY(step.forward);
    QVERIFY(step.nickname.isEmpty());
    QCOMPARE(login.serverPrefix(), server);
}

void RegistrationTest::firstLineRefusalWalksTheListAndGivesUp()
{
    Registration login;
    const QStringList nicks{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    login.start(QStringLiteral("A"), nicks);

    // Each 433 moves on to the next nickname in the list and asks for it with NICK.
    RegistrationStep step = login.handle(line(QStringLiteral("433 * A :Nickname already in use")));
    QVERIFY(!login.hasPrefix()); // the next line is again a first line
    QCOMPARE(step.status, QStringList{QStringLiteral("A is already in use, trying B instead...")});
    QCOMPARE(step.send, QStringList{QStringLiteral("NICK B")});
    QVERIFY(!step.giveUp);

    step = login.handle(line(QStringLiteral("433 * B :Nickname already in use")));
    QCOMPARE(step.send, QStringList{QStringLiteral("NICK C")});
    // lastTriedNickname follows the NICK just sent.
    QCOMPARE(login.lastTriedNickname(), QStringLiteral("C"));

    // A refusal of the last nickname in the list gives up with nothing sent.
    step = login.handle(line(QStringLiteral("433 * C :Nickname already in use")));
    QVERIFY(step.giveUp);
    QVERIFY(step.send.isEmpty());
    // The user learns which nicknames were refused and where to add another.
    QCOMPARE(step.status, (QStringList{Registration::giveUpText(),
                                       QStringLiteral("Refused: A, B, C.  Add another nickname in Settings \u2192 You, then connect again.")}));
}

void RegistrationTest::firstNicknameOutsideTheListStopsAfterOneRound()
{
    Registration login;
    // Zed is not in the list, so one pass tries A and B and then gives up; the ten-round loop only
    // bounds the test.
    login.start(QStringLiteral("Zed"), {QStringLiteral("A"), QStringLiteral("B")});
    QStringList sent;
    for (int i = 0; i < 10; ++i) {
        const RegistrationStep step = login.handle(line(QStringLiteral("433 * x :in use")));
        sent << step.send;
        if (step.giveUp)
            break;
    }
    QCOMPARE(sent, (QStringList{QStringLiteral("NICK A"), QStringLiteral("NICK B")}));
}

void RegistrationTest::refusalAfterAPrefixTakesTheNextAsCurrent()
{
    Registration login;
    login.start(QStringLiteral("A"), {QStringLiteral("A"), QStringLiteral("B")});
    // A NOTICE fixes the prefix, so the refusal that follows also reports the next nickname as
    // current.
    login.handle(line(QStringLiteral("NOTICE * :*** Checking")));
    QVERIFY(login.hasPrefix());
    const RegistrationStep step = login.handle(line(QStringLiteral("433 * A :Nickname already in use")));
    QCOMPARE(step.nickname, QStringLiteral("B"));
    QCOMPARE(step.send, QStringList{QStringLiteral("NICK B")});
    QCOMPARE(login.currentNickname(), QStringLiteral("B"));
}

void RegistrationTest::erroneousNicknameBeforeLoginMovesOn()
{
    Registration login;
    login.start(QStringLiteral("A"), {QStringLiteral("A"), QStringLiteral("B")});
    login.handle(line(QStringLiteral("NOTICE * :*** Checking")));
    // 432 is handled like 433: the refusal is reported and the next nickname is tried.
    const RegistrationStep step = login.handle(line(QStringLiteral("432 * A :Erroneous nickname")));
    QCOMPARE(step.status.constFirst(), QStringLiteral("A cannot be used as a Nickname."));
    QCOMPARE(step.send, QStringList{QStringLiteral("NICK B")});
}

void RegistrationTest::endOfMotdLogsIn_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("send");
    QTest::newRow("376") << QStringLiteral("376 A :End of MOTD") << QStringList();
    QTest::newRow("422 without a message of the day") << QStringLiteral("422 A :MOTD File is missing") << QStringList();
    // The end of the MOTD addressed to another nickname still completes the login, and NICK A asks
    // again for the preferred nickname.
    QTest::newRow("server calls us otherwise") << QStringLiteral("376 Other :End of MOTD")
                                               << QStringList{QStringLiteral("NICK A")};
    // AUTH as the target is not taken as a nickname, so nothing is sent.
    QTest::newRow("auth target") << QStringLiteral("376 AUTH :End of MOTD") << QStringList();
}

void RegistrationTest::endOfMotdLogsIn()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, send);
    Registration login;
    login.start(QStringLiteral("A"), {QStringLiteral("A")});
    login.handle(line(QStringLiteral("001 A :Welcome")));
    const RegistrationStep step = login.handle(line(reply));
    // 376 or 422 both mark the login done, whatever the target is.
    QVERIFY(step.loggedIn);
    QVERIFY(login.isLoggedIn());
    QCOMPARE(step.status, QStringList{QStringLiteral("Ready.")});
    QCOMPARE(step.send, send);
}

void RegistrationTest::refusalAfterLoginOnlyReports()
{
    Registration login;
    login.start(QStringLiteral("A"), {QStringLiteral("A"), QStringLiteral("B")});
    login.handle(line(QStringLiteral("001 A :Welcome")));
    login.handle(line(QStringLiteral("376 A :End of MOTD")));
    // After login a 433 for B is only reported: nothing is retried, no new nickname is given and
    // the current one stays A.
    const RegistrationStep step = login.handle(line(QStringLiteral("433 A B :Nickname already in use")));
    QCOMPARE(step.status, QStringList{QStringLiteral("B is already in use.")});
    QVERIFY(step.send.isEmpty());
    QVERIFY(step.nickname.isEmpty());
    QVERIFY(!step.giveUp);
    QCOMPARE(login.currentNickname(), QStringLiteral("A"));
}

void RegistrationTest::serverLinesMatchTheWholePrefix()
{
    Registration login;
    login.start(QStringLiteral("A"), {QStringLiteral("A")});
    login.handle(line(QStringLiteral("001 A :Welcome")));
    QVERIFY(login.isServerLine(Message::parse(QStringLiteral(":irc.test 002 A :Your host"))));
    // irc.tester begins with the prefix text but is a different name, so only an exact match
    // counts as the server.
    QVERIFY(!login.isServerLine(Message::parse(QStringLiteral(":irc.tester!u@h PRIVMSG A :hi"))));
    QVERIFY(!login.isServerLine(Message::parse(QStringLiteral(":someone!u@h PRIVMSG A :hi"))));
}

void RegistrationTest::otherRepliesAreForwarded()
{
    Registration login;
    login.start(QStringLiteral("A"), {QStringLiteral("A")});
    login.handle(line(QStringLiteral("001 A :Welcome")));
    // After login, numeric replies and server notices are forwarded to the user.
    QVERIFY(login.handle(line(QStringLiteral("372 A :- Hello"))).forward);
    QVERIFY(login.handle(line(QStringLiteral("NOTICE A :server notice here"))).forward);
    // Fewer than three blanks: not a reply anyone can read.
    QVERIFY(!login.handle(line(QStringLiteral("372 A"))).forward);
}

QTEST_GUILESS_MAIN(RegistrationTest)
#include "tst_registration.moc"
