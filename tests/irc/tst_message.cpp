/*
 * Checks the IRC line parser in Message with Qt's data-driven tests: each *_data slot builds a
 * table of rows, and the slot of the same name without the suffix fetches every row and compares
 * the parsed fields with it. fromUser() reads lines whose prefix has a nick!user@host form.
 * fromServer() reads any line that has at least a command and records how many field breaks it
 * found. parse() labels a line User, Server or Invalid, and a User result matches fromUser() on
 * userHost and rest. The rows pin down the split into prefix, command, target and rest, and the
 * word lists from parameters() and parametersAfterTarget().
 */
#include "irc/Message.h"

#include <QTest>

using namespace halyx;

// QTest runs each private slot as a test; a slot named X_data runs first and supplies the rows
// that X then fetches one by one.
class TestMessage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void userLine_data();
    void userLine();
    void droppedUserLines_data();
    void droppedUserLines();
    void serverLine_data();
    void serverLine();
    void parameters_data();
    void parameters();
    void copiesStayIndependent();
    void parseTellsUserLinesFromServerLines_data();
    void parseTellsUserLinesFromServerLines();
};

void TestMessage::userLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("userHost");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("rest");

    QTest::newRow("privmsg") << ":Alice!Ali@Host.Example PRIVMSG #Chan :hello there"
                             << "Alice" << "ali@host.example" << "PRIVMSG" << "#Chan" << "hello there";
    QTest::newRow("command upper-cased") << ":a!b@c privmsg x :y" << "a" << "b@c" << "PRIVMSG" << "x" << "y";
    QTest::newRow("join with colon") << ":a!b@c JOIN :#chan" << "a" << "b@c" << "JOIN" << "#chan" << "";
    QTest::newRow("join plain") << ":a!b@c JOIN #chan" << "a" << "b@c" << "JOIN" << "#chan" << "";
    QTest::newRow("nick") << ":a!b@c NICK :newer" << "a" << "b@c" << "NICK" << "newer" << "";
    QTest::newRow("quit one word") << ":a!b@c QUIT :bye" << "a" << "b@c" << "QUIT" << "bye" << "";
    // The target keeps its colon when more follows; the quit handler reads the whole reason.
    QTest::newRow("quit words") << ":a!b@c QUIT :bye now" << "a" << "b@c" << "QUIT" << ":bye" << "now";
    // '::)' loses only its first colon, so the smiley ':)' reaches rest whole.
    QTest::newRow("only one colon removed") << ":a!b@c PRIVMSG x ::)" << "a" << "b@c" << "PRIVMSG" << "x" << ":)";
    // KICK keeps everything after the channel in rest, colon included, so the trailing part is not
    // split out here.
    QTest::newRow("kick") << ":op!o@h KICK #c victim :go away" << "op" << "o@h" << "KICK" << "#c" << "victim :go away";
    QTest::newRow("empty text") << ":a!b@c PRIVMSG x :" << "a" << "b@c" << "PRIVMSG" << "x" << "";
    QTest::newRow("tags skipped") << "@time=2024-01-01T00:00:00Z :a!b@c PRIVMSG x :hi" << "a" << "b@c" << "PRIVMSG" << "x" << "hi";
    QTest::newRow("double blanks") << ":a!b@c  PRIVMSG  x  :hi" << "a" << "b@c" << "PRIVMSG" << "x" << "hi";
    // One blank after the command is enough for a valid user line, and target and rest come out
    // empty; without that blank (':a!b@c QUIT') fromUser drops the line.
    QTest::newRow("trailing blank after command") << ":a!b@c QUIT " << "a" << "b@c" << "QUIT" << "" << "";
}

void TestMessage::userLine()
{
    QFETCH(QString, line);
    const Message m = Message::fromUser(line);
    QVERIFY(m.isValid());
    QCOMPARE(m.source, Message::Source::User);
    QTEST(m.nick, "nick");
    // nickLower is checked against nick rather than against a column, so every row also proves
    // that the two stay in step.
    QCOMPARE(m.nickLower, m.nick.toLower());
    QTEST(m.userHost, "userHost");
    QTEST(m.command, "command");
    QTEST(m.target, "target");
    QTEST(m.rest, "rest");
}

// Each row must fail fromUser(). The causes are: no '!' in the prefix (even when one appears later
// in the text), nothing after the command, no leading colon, an empty nick before '!', or nothing
// but tags or a colon.
void TestMessage::droppedUserLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("no bang") << ":irc.example.net NOTICE x :hi";
    QTest::newRow("bang only in the text") << ":irc.example.net NOTICE x :hi!there";
    QTest::newRow("ends with user@host") << ":a!b@c";
    QTest::newRow("ends with command") << ":a!b@c QUIT";
    QTest::newRow("no prefix") << "PRIVMSG x :hi";
    QTest::newRow("empty nickname") << ":!b@c PRIVMSG x :hi";
    QTest::newRow("empty") << "";
    QTest::newRow("colon only") << ":";
    QTest::newRow("tags only") << "@a=b";
}

void TestMessage::droppedUserLines()
{
    QFETCH(QString, line);
    QVERIFY(!Message::fromUser(line).isValid());
}

// separators counts the field breaks found. It is 3 when a rest exists, 2 when the line stops
// after the target ('311 me'), and 1 for a command alone. A line with no blank at all gets 0 and
// is invalid. Without a leading colon the prefix is empty and the first word is the command.
void TestMessage::serverLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<int>("separators");

    QTest::newRow("welcome") << ":irc.example.net 001 me :Welcome home" << true << "irc.example.net" << "001" << "me" << "Welcome home" << 3;
    // For 353 only the first word after the command is the target, so '= #c :@op +v plain' stays
    // whole in rest, its colon included.
    QTest::newRow("names") << ":srv 353 me = #c :@op +v plain" << true << "srv" << "353" << "me" << "= #c :@op +v plain" << 3;
    QTest::newRow("notice auth") << ":srv NOTICE AUTH :*** Looking up" << true << "srv" << "NOTICE" << "AUTH" << "*** Looking up" << 3;
    QTest::newRow("no prefix") << "NOTICE AUTH :*** hi" << true << "" << "NOTICE" << "AUTH" << "*** hi" << 3;
    QTest::newRow("missing fields") << ":srv 311 me" << true << "srv" << "311" << "me" << "" << 2;
    QTest::newRow("command only") << ":srv 376" << true << "srv" << "376" << "" << "" << 1;
    QTest::newRow("no blank") << ":srv" << false << "" << "" << "" << "" << 0;
    QTest::newRow("one word") << "GARBAGE" << false << "" << "" << "" << "" << 0;
}

void TestMessage::serverLine()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    const Message m = Message::fromServer(line);
    QCOMPARE(m.isValid(), valid);
    // The rows give no field values for invalid lines, so only validity is compared.
    if (!valid)
        return;
    QCOMPARE(m.source, Message::Source::Server);
    QTEST(m.prefix, "prefix");
    QTEST(m.command, "command");
    QTEST(m.target, "target");
    QTEST(m.rest, "rest");
    QTEST(m.separators, "separators");
}

// parameters() lists the target and every later word, and everything after the first ' :' becomes
// one last item. A colon inside a word ('real:') does not start that item. An empty trailing part
// still adds an empty item.
void TestMessage::parameters_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("params");
    QTest::newRow("trailing") << ":s 005 me PREFIX=(ov)@+ CHANTYPES=# :are supported"
                              << QStringList{"me", "PREFIX=(ov)@+", "CHANTYPES=#", "are supported"};
    QTest::newRow("no trailing") << ":s 324 me #c +tnl 50" << QStringList{"me", "#c", "+tnl", "50"};
    QTest::newRow("empty trailing") << ":a!b@c PRIVMSG x :" << QStringList{"x", ""};
    QTest::newRow("colon inside a word") << ":s 311 me n u h * :real: name" << QStringList{"me", "n", "u", "h", "*", "real: name"};
    QTest::newRow("none") << ":s 376" << QStringList{};
}

void TestMessage::parameters()
{
    QFETCH(QString, line);
    QTEST(Message::fromServer(line).parameters(), "params");
}

// Changing the copy's target must leave the original's target and its parameters() untouched.
void TestMessage::copiesStayIndependent()
{
    const Message original = Message::fromUser(QStringLiteral(":a!b@c MODE #c +o-v a b"));
    Message copy = original;
    copy.target = QStringLiteral("#other");
    QCOMPARE(original.target, QStringLiteral("#c"));
    QCOMPARE(original.parameters(), (QStringList{"#c", "+o-v", "a", "b"}));
}

// source is carried as an int so that QTEST can compare it with the enum cast.
// parametersAfterTarget() drops the first item of parameters(): for ':srv 324 me #c +tnl 50' the
// target 'me' goes, leaving '#c', '+tnl' and '50'. A prefix with '!' that ends at its command is
// read as a server line, and a single word is Invalid.
void TestMessage::parseTellsUserLinesFromServerLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QStringList>("afterTarget");
    const int user = int(Message::Source::User);
    const int server = int(Message::Source::Server);
    const int invalid = int(Message::Source::Invalid);
    QTest::newRow("user's kick") << ":op!o@h KICK #c victim :go away" << user << "op" << QStringList{"victim", "go away"};
    QTest::newRow("user's mode") << ":op!o@h MODE #c +ov a b" << user << "op" << QStringList{"+ov", "a", "b"};
    QTest::newRow("server reply") << ":srv 324 me #c +tnl 50" << server << "" << QStringList{"#c", "+tnl", "50"};
    QTest::newRow("server's own mode") << ":srv MODE #c +o a" << server << "" << QStringList{"+o", "a"};
    QTest::newRow("ping without prefix") << "PING :srv" << server << "" << QStringList{};
    QTest::newRow("user line ending with its command") << ":a!b@c QUIT" << server << "" << QStringList{};
    QTest::newRow("one word") << "GARBAGE" << invalid << "" << QStringList{};
}

void TestMessage::parseTellsUserLinesFromServerLines()
{
    QFETCH(QString, line);
    const Message m = Message::parse(line);
    QTEST(int(m.source), "source");
    QTEST(m.nick, "nick");
    // For a server line the nick stays empty; for 'PING :srv', 'srv' is the target, so nothing is
    // left after it.
    QTEST(m.parametersAfterTarget(), "afterTarget");
    // A user's line reads exactly as fromUser() reads it.
    if (m.source == Message::Source::User) {
        const Message user = Message::fromUser(line);
        QCOMPARE(user.userHost, m.userHost);
        QCOMPARE(user.rest, m.rest);
    }
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, because nothing here needs widgets.
QTEST_GUILESS_MAIN(TestMessage)
#include "tst_message.moc"
