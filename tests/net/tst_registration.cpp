#include "net/Registration.h"

#include <QTest>

using namespace halyx;

namespace {

const QString server = QStringLiteral("irc.test");

Message line(const QString &rest)
{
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
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("multi-prefix offered")
        << QStringList{QStringLiteral("CAP * LS :away-notify multi-prefix"), QStringLiteral("CAP * ACK :multi-prefix")}
        << QStringList{QStringLiteral("CAP REQ :multi-prefix"), QStringLiteral("CAP END")};
    QTest::newRow("refused") << QStringList{QStringLiteral("CAP * LS :multi-prefix"), QStringLiteral("CAP * NAK :multi-prefix")}
                             << QStringList{QStringLiteral("CAP REQ :multi-prefix"), QStringLiteral("CAP END")};
    QTest::newRow("not offered") << QStringList{QStringLiteral("CAP * LS :sasl away-notify")} << QStringList{QStringLiteral("CAP END")};
    QTest::newRow("offered on a second line")
        << QStringList{QStringLiteral("CAP * LS * :sasl"), QStringLiteral("CAP * LS :multi-prefix")}
        << QStringList{QStringLiteral("CAP REQ :multi-prefix")};
}

void RegistrationTest::capabilityNegotiation()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, sent);
    Registration login;
    login.start(QStringLiteral("Alpha"), {QStringLiteral("Alpha")});
    QStringList all;
    for (const QString &text : lines) {
        const RegistrationStep step = login.handle(line(text));
        QVERIFY(!step.forward);
        all << step.send;
    }
    QCOMPARE(all, sent);
    // The welcome after the negotiation still names the nickname.
    const RegistrationStep step = login.handle(line(QStringLiteral("001 Alphonse :Welcome")));
    QCOMPARE(step.nickname, QStringLiteral("Alphonse"));
    QVERIFY(step.forward);
}

void RegistrationTest::firstLineAuthNoticeIsShownAndFixesThePrefix()
{
    Registration login;
    login.start(QStringLiteral("Alpha"), {QStringLiteral("Alpha")});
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

    RegistrationStep step = login.handle(line(QStringLiteral("433 * A :Nickname already in use")));
    QVERIFY(!login.hasPrefix()); // the next line is again a first line
    QCOMPARE(step.status, QStringList{QStringLiteral("A is already in use, trying B instead...")});
    QCOMPARE(step.send, QStringList{QStringLiteral("NICK B")});
    QVERIFY(!step.giveUp);

    step = login.handle(line(QStringLiteral("433 * B :Nickname already in use")));
    QCOMPARE(step.send, QStringList{QStringLiteral("NICK C")});
    QCOMPARE(login.lastTriedNickname(), QStringLiteral("C"));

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
    QTest::newRow("server calls us otherwise") << QStringLiteral("376 Other :End of MOTD")
                                               << QStringList{QStringLiteral("NICK A")};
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
    QVERIFY(!login.isServerLine(Message::parse(QStringLiteral(":irc.tester!u@h PRIVMSG A :hi"))));
    QVERIFY(!login.isServerLine(Message::parse(QStringLiteral(":someone!u@h PRIVMSG A :hi"))));
}

void RegistrationTest::otherRepliesAreForwarded()
{
    Registration login;
    login.start(QStringLiteral("A"), {QStringLiteral("A")});
    login.handle(line(QStringLiteral("001 A :Welcome")));
    QVERIFY(login.handle(line(QStringLiteral("372 A :- Hello"))).forward);
    QVERIFY(login.handle(line(QStringLiteral("NOTICE A :server notice here"))).forward);
    // Fewer than three blanks: not a reply anyone can read.
    QVERIFY(!login.handle(line(QStringLiteral("372 A"))).forward);
}

QTEST_GUILESS_MAIN(RegistrationTest)
#include "tst_registration.moc"
