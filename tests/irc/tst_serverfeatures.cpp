/*
 * Checks ServerFeatures, which learns from a server's 005 tokens which mode letters take an
 * argument, which NAMES prefixes mean which member group, which leading characters mark a channel,
 * and which case mapping applies. Each test uses a default instance, standing for a server that
 * announced nothing, or one fed modernServer()'s line through apply(); applyTokens takes raw
 * tokens, and reset() must bring back the defaults. The data-driven slots pair a _data table with
 * a check that reads its columns by name.
 */
#include "irc/Message.h"
#include "irc/ServerFeatures.h"

#include <QTest>

using namespace halyx;

namespace {

// One 005 line with five member prefixes, four CHANMODES groups and both # and & as channel
// characters; every modern row is judged against it.
ServerFeatures modernServer()
{
    ServerFeatures f;
    f.apply(Message::fromServer(QStringLiteral(
        ":srv 005 me PREFIX=(qaohv)~&@%+ CHANMODES=beI,k,l,imnOPRstz CHANTYPES=#& :are supported by this server")));
    return f;
}

} // namespace

class TestServerFeatures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void classicArguments_data();
    void classicArguments();
    void announcedArguments_data();
    void announcedArguments();
    void names_data();
    void names();
    void channels_data();
    void channels();
    void modeGroups();
    void malformedValuesKeepTheRules();
    void resetForgetsTheServer();
    void caseMapping_data();
    void caseMapping();
};

// The rules without any announcement: o, v, k and b take an argument either way, l only when set,
// t none.
void TestServerFeatures::classicArguments_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<bool>("takes");
    QTest::newRow("+o") << QChar('o') << true << true;
    QTest::newRow("-v") << QChar('v') << false << true;
    QTest::newRow("-k") << QChar('k') << false << true;
    QTest::newRow("-b") << QChar('b') << false << true;
    QTest::newRow("+l") << QChar('l') << true << true;
    QTest::newRow("-l") << QChar('l') << false << false;
    QTest::newRow("+t") << QChar('t') << true << false;
    // Without an announcement a server's extra letters take nothing, as they always did.
    QTest::newRow("+h") << QChar('h') << true << false;
    QTest::newRow("+e") << QChar('e') << true << false;
}

void TestServerFeatures::classicArguments()
{
    QFETCH(QChar, letter);
    QFETCH(bool, adding);
    QTEST(ServerFeatures{}.takesArgument(letter, adding), "takes");
}

void TestServerFeatures::announcedArguments_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<bool>("takes");
    QTest::newRow("+h") << QChar('h') << true << true;
    QTest::newRow("-q") << QChar('q') << false << true;
    QTest::newRow("+a") << QChar('a') << true << true;
    QTest::newRow("-e") << QChar('e') << false << true;
    QTest::newRow("+I") << QChar('I') << true << true;
    QTest::newRow("-l") << QChar('l') << false << false;
    QTest::newRow("+z") << QChar('z') << true << false;
    QTest::newRow("-k") << QChar('k') << false << true;
}

void TestServerFeatures::announcedArguments()
{
    QFETCH(QChar, letter);
    QFETCH(bool, adding);
    QTEST(modernServer().takesArgument(letter, adding), "takes");
}

// The group column is compared with the split name's group as a char.
void TestServerFeatures::names_data()
{
    QTest::addColumn<bool>("modern");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<char>("group");
    QTest::addColumn<QString>("nick");
    QTest::newRow("classic op") << false << "@op" << 'a' << "op";
    QTest::newRow("classic voice") << false << "+v" << 'b' << "v";
    QTest::newRow("classic plain") << false << "plain" << 'c' << "plain";
    QTest::newRow("owner") << true << "~boss" << 'a' << "boss";
    QTest::newRow("admin") << true << "&adm" << 'a' << "adm";
    QTest::newRow("halfop") << true << "%half" << 'b' << "half";
    QTest::newRow("several prefixes") << true << "@+both" << 'a' << "both";
    // The lowest prefix first still gives the same group as ~ alone: the highest prefix present
    // decides.
    QTest::newRow("several, low first") << true << "+%~all" << 'a' << "all";
    // A bare prefix leaves an empty nick.
    QTest::newRow("prefix only") << true << "@" << 'a' << "";
}

void TestServerFeatures::names()
{
    QFETCH(bool, modern);
    QFETCH(QString, entry);
    QFETCH(char, group);
    // The features object is a temporary; only the split result is kept.
    const PrefixedName name = (modern ? modernServer() : ServerFeatures{}).splitName(entry);
    QCOMPARE(char(name.group), group);
    QTEST(name.nick, "nick");
}

void TestServerFeatures::channels_data()
{
    QTest::addColumn<bool>("modern");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("channel");
    // Without CHANTYPES only # marks a channel.
    QTest::newRow("classic #") << false << "#c" << true;
    QTest::newRow("classic &") << false << "&c" << false;
    QTest::newRow("announced &") << true << "&c" << true;
    QTest::newRow("nick") << true << "someone" << false;
    QTest::newRow("empty") << true << "" << false;
}

void TestServerFeatures::channels()
{
    QFETCH(bool, modern);
    QFETCH(QString, target);
    QTEST((modern ? modernServer() : ServerFeatures{}).isChannel(target), "channel");
}

// q counts with the operators and h with the voiced; k and b are no member modes.
void TestServerFeatures::modeGroups()
{
    const ServerFeatures f = modernServer();
    QCOMPARE(f.groupOfMode('q'), NickGroup::Operator);
    QCOMPARE(f.groupOfMode('o'), NickGroup::Operator);
    QCOMPARE(f.groupOfMode('h'), NickGroup::Voiced);
    QCOMPARE(f.groupOfMode('v'), NickGroup::Voiced);
    QCOMPARE(f.groupOfMode('k'), NickGroup::Other);
    QVERIFY(f.isMemberMode('h'));
    QVERIFY(!f.isMemberMode('b'));
}

void TestServerFeatures::malformedValuesKeepTheRules()
{
    ServerFeatures f;
    // "PREFIX=(ov)@" has two letters but one symbol and "PREFIX=garbage" no brackets, so the
    // classic @+ stays; "CHANMODES=b,k" has only two groups, so l keeps its classic rule.
    f.applyTokens({"PREFIX=(ov)@", "CHANMODES=b,k", "PREFIX=garbage"});
    QCOMPARE(f.memberPrefixes(), QStringLiteral("@+"));
    QVERIFY(f.takesArgument('l', true));
    QVERIFY(!f.takesArgument('l', false));
}

void TestServerFeatures::resetForgetsTheServer()
{
    ServerFeatures f = modernServer();
    f.reset();
    QVERIFY(!f.isChannel("&c"));
    QVERIFY(!f.takesArgument('h', true));
    // After reset % is no prefix, so it stays part of the nick.
    QCOMPARE(f.splitName(u"%x").nick, QStringLiteral("%x"));
}

void TestServerFeatures::caseMapping_data()
{
    QTest::addColumn<QStringList>("tokens");
    // Stored as int so the column needs no registered enum type.
    QTest::addColumn<int>("mapping");

    QTest::newRow("none announced") << QStringList{} << int(CaseMapping::Rfc1459);
    QTest::newRow("ascii") << QStringList{"CASEMAPPING=ascii"} << int(CaseMapping::Ascii);
    QTest::newRow("strict") << QStringList{"CASEMAPPING=strict-rfc1459"} << int(CaseMapping::StrictRfc1459);
    // Names and values match regardless of case, and the last token wins.
    QTest::newRow("rfc1459 in capitals") << QStringList{"CASEMAPPING=ASCII", "casemapping=RFC1459"} << int(CaseMapping::Rfc1459);
    QTest::newRow("unknown value") << QStringList{"CASEMAPPING=rfc7613"} << int(CaseMapping::Rfc1459);
    // A token with a leading minus withdraws the value, and the default comes back.
    QTest::newRow("withdrawn") << QStringList{"CASEMAPPING=ascii", "-CASEMAPPING"} << int(CaseMapping::Rfc1459);
}

void TestServerFeatures::caseMapping()
{
    QFETCH(QStringList, tokens);
    QFETCH(int, mapping);
    ServerFeatures f;
    f.applyTokens(tokens);
    QCOMPARE(int(f.caseMapping()), mapping);
    f.reset();
    // reset also brings back the default mapping.
    QCOMPARE(f.caseMapping(), CaseMapping::Rfc1459);
}

QTEST_GUILESS_MAIN(TestServerFeatures)
#include "tst_serverfeatures.moc"
