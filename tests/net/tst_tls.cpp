/*
 * Covers the client's TLS choices and login data. PortChooser walks a port list where a leading
 * "+" asks for TLS, IrcLink parses irc and ircs links, and CertificateTrust keeps per-host
 * fingerprints in a file. Live cases start an NgircdServer with a self-signed certificate and
 * answer the fixture's prompts in advance with answerNext. The remaining cases run WireLine's
 * masking of secret lines shown in the raw log, and ServerTree's LOGIN lines in a server list.
 * Live cases follow the same setServer, start and connectToServer order and then poll the
 * connection state.
 */
#include "app/ConnectActions.h"
#include "base/StatusLog.h"
#include "chat/Transcript.h"
#include "net/CertificateTrust.h"
#include "net/PortChooser.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/NgircdServer.h"
#include "support/TranscriptLines.h"
#include "net/WireLine.h"
#include "tools/IrcLink.h"
#include "tools/ServerTree.h"

#include <QFile>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

using namespace halyx;
using namespace halyx::test;

namespace {

// Bound for every QTRY poll on live connects, which here include TLS handshakes.
constexpr int waitMs = 20000;

bool loggedIn(ClientFixture &fixture)
{
    return fixture.client().connection().state() == ConnectionState::LoggedIn;
}

bool disconnected(ClientFixture &fixture)
{
    return fixture.client().connection().state() == ConnectionState::Disconnected;
}

// Matches by prefix, because these status lines end with variable text such as a protocol version
// or an error message.
bool statusHas(ClientFixture &fixture, const QString &start)
{
    const QStringList &all = fixture.status();
    return std::any_of(all.cbegin(), all.cend(), [&](const QString &line) { return line.startsWith(start); });
}

// Returns an empty string both when the trust file is empty and when it cannot be opened, so
// "nothing kept" covers either case.
QString trustFile(ClientFixture &fixture)
{
    QFile file(fixture.client().folder().filePath(CertificateTrust::fileName()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Encrypted connections: which port or link asks for TLS, and certificates that verify, that the
// user trusts, and that changed, against a real ngircd with a self-signed certificate.
class TlsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void portForms_data();
    void portForms();
    void linkForms_data();
    void linkForms();
    void trustIsKeptPerHost();
    void unverifiedCertificateAsksAndIsTrusted();
    void changedCertificateAsksAgain();
    void verifiedCertificateAsksNothing();
    void plainPortWithPlusFailsClearly();
    void plainConnectionsStayPlain();
    void secretsAreMasked_data();
    void secretsAreMasked();
    void loginLines_data();
    void loginLines();
    void loginLineEditedFromACommandLine();
};

void TlsTest::portForms_data()
{
    // Each row connects to the same host again and again without a login in between.
    QTest::addColumn<QString>("ports");
    // One entry per successive choose() call: the port expected, and in the next column whether
    // that choice asked for TLS.
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<QList<bool>>("tls");
    QTest::newRow("plain") << QStringLiteral("6667") << QList<int>{6667, 6667} << QList<bool>{false, false};
    QTest::newRow("plus") << QStringLiteral("+6697") << QList<int>{6697, 6697} << QList<bool>{true, true};
    // Without a login between calls the chooser moves on each time: 6667, 6697, 7000, then back to
    // 6667.
    QTest::newRow("mixed list") << QStringLiteral("6667,+6697,7000") << QList<int>{6667, 6697, 7000, 6667}
                                << QList<bool>{false, true, false, false};
    // The same number with and without "+" are two entries of the list.
    QTest::newRow("same number both ways") << QStringLiteral("+6697,6697") << QList<int>{6697, 6697, 6697}
                                           << QList<bool>{true, false, true};
}

void TlsTest::portForms()
{
    QFETCH(QString, ports);
    QFETCH(QList<int>, chosen);
    QFETCH(QList<bool>, tls);
    QVERIFY(PortChooser::isValidList(ports));
    PortChooser chooser;
    for (int i = 0; i < chosen.size(); ++i) {
        // The same host on every call, so each call continues where the previous one for that host
        // stopped.
        QCOMPARE(chooser.choose(QStringLiteral("irc.example"), ports), chosen.at(i));
        QCOMPARE(chooser.lastTls(), tls.at(i));
    }
    // A login keeps the port, and its kind, for the next connect.
    chooser.markLoggedIn();
    QCOMPARE(chooser.choose(QStringLiteral("irc.example"), ports), chosen.constLast());
    QCOMPARE(chooser.lastTls(), tls.constLast());
}

void TlsTest::linkForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("channel");
    // An irc link without a port uses 6667, and a bare path "linux" becomes the channel "#linux".
    QTest::newRow("irc") << QStringLiteral("irc://irc.example.net/linux") << true << QStringLiteral("irc.example.net")
                         << 6667 << false << QStringLiteral("#linux");
    // An ircs link without a port uses 6697, and a path that already starts with "#" keeps it.
    QTest::newRow("ircs default port") << QStringLiteral("ircs://irc.example.net/#linux") << true
                                       << QStringLiteral("irc.example.net") << 6697 << true << QStringLiteral("#linux");
    // A link with no path gives an empty channel.
    QTest::newRow("ircs with port") << QStringLiteral("ircs://irc.example.net:7000") << true
                                    << QStringLiteral("irc.example.net") << 7000 << true << QString();
    QTest::newRow("scheme in capitals") << QStringLiteral("IRCS://irc.example.net") << true
                                        << QStringLiteral("irc.example.net") << 6697 << true << QString();
    // The brackets around an IPv6 literal are removed from the host, and the port after them is
    // kept.
    QTest::newRow("ipv6 literal") << QStringLiteral("irc://[::1]:6668/#test") << true << QStringLiteral("::1") << 6668
                                  << false << QStringLiteral("#test");
    QTest::newRow("ipv6 literal, ircs") << QStringLiteral("ircs://[2001:db8::7]/") << true
                                        << QStringLiteral("2001:db8::7") << 6697 << true << QString();
    // An IPv6 literal without brackets is refused, since its colons cannot be told apart from a
    // port.
    QTest::newRow("ipv6 without brackets") << QStringLiteral("irc://::1:6667") << false << QString() << 0 << false << QString();
    QTest::newRow("other scheme") << QStringLiteral("ircx://irc.example.net") << false << QString() << 0 << false << QString();
    // 70000 is above the largest TCP port, 65535, so the link is refused.
    QTest::newRow("port out of range") << QStringLiteral("ircs://irc.example.net:70000") << false << QString() << 0
                                       << false << QString();
}

void TlsTest::linkForms()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // parse returns no value for links it refuses; the other columns are then not checked.
    const std::optional<IrcLink> link = IrcLink::parse(text);
    QCOMPARE(link.has_value(), valid);
    if (!valid)
        return;
    QTEST(link->host, "host");
    QTEST(link->port, "port");
    QTEST(link->tls, "tls");
    QTEST(link->channel, "channel");
}

void TlsTest::trustIsKeptPerHost()
{
    // The trust file lives in a temporary directory that is removed when the test ends.
    QTemporaryDir folder;
    const QString path = folder.filePath(CertificateTrust::fileName());
    // Two different 32-byte digests standing for two certificates.
    const QByteArray first(32, '\x11');
    const QByteArray second(32, '\x22');
    CertificateTrust trust;
    trust.load(path);
    QCOMPARE(trust.check(QStringLiteral("irc.example"), first), CertificateTrust::Verdict::Unknown);
    // Trusted under a host written in other letter case; the lookups below use lower case and
    // still match.
    QVERIFY(trust.trust(QStringLiteral("IRC.example"), first));

    // A second instance that loads the same path, proving trust() wrote the entry to the file.
    CertificateTrust again;
    again.load(path);
    QCOMPARE(again.check(QStringLiteral("irc.example"), first), CertificateTrust::Verdict::Trusted);
    // A known host with a different digest, or with no digest at all, is Changed, not Unknown.
    QCOMPARE(again.check(QStringLiteral("irc.example"), second), CertificateTrust::Verdict::Changed);
    QCOMPARE(again.check(QStringLiteral("irc.example"), QByteArray()), CertificateTrust::Verdict::Changed);
    QCOMPARE(again.check(QStringLiteral("other.example"), first), CertificateTrust::Verdict::Unknown);
    // Worked example: the bytes 0a ff 10 are shown as upper-case hex pairs joined by colons,
    // "0A:FF:10".
    QCOMPARE(CertificateTrust::displayed(QByteArray::fromHex("0aff10")), QStringLiteral("0A:FF:10"));

    // A damaged line is no trust at all.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is overwritten with a line that does not hold a full stored digest; loading it
    // gives no trust even for the matching bytes.
    file.write("irc.example 1122\r\n");
    file.close();
    CertificateTrust damaged;
    damaged.load(path);
    QCOMPARE(damaged.check(QStringLiteral("irc.example"), QByteArray::fromHex("1122")), CertificateTrust::Verdict::Unknown);
}

void TlsTest::unverifiedCertificateAsksAndIsTrusted()
{
    NgircdServer::Options options;
    options.tls = true;
    NgircdServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    ClientFixture fixture;
    fixture.setServer(server.host(), QStringLiteral("+%1").arg(server.tlsPort()));
    fixture.start();

    // Refused: the login stops, nothing of it reached the server, and nothing is kept.
    fixture.prompts().answerNext(false);
    fixture.connectToServer();
    // Exactly one question is asked and the connection is already back to Disconnected.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.prompts().questions.size(), 1, waitMs);
    QVERIFY(disconnected(fixture));
    const QString question = fixture.prompts().questions.constFirst();
    QVERIFY2(question.contains(QStringLiteral("could not be verified")), qPrintable(question));
    // The question shows the server's fingerprint in the displayed form.
    QVERIFY(question.contains(CertificateTrust::displayed(server.certificateDigest())));
    QVERIFY(!question.contains(QStringLiteral("CHANGED")));
    QVERIFY(statusHas(fixture, QStringLiteral("The certificate of 127.0.0.1 could not be verified: ")));
    // No NICK was sent: the question comes before registration starts.
    QVERIFY(!fixture.sawRaw(QStringLiteral("> NICK Halyx")));
    QVERIFY(trustFile(fixture).isEmpty());

    // Trusted: kept by its fingerprint, and the login goes through encrypted.
    fixture.prompts().answerNext(true);
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(loggedIn(fixture), waitMs);
    // A second question was asked on this connect and answered yes.
    QCOMPARE(fixture.prompts().questions.size(), 2);
    // The trust file holds the fingerprint in hex, as QByteArray::toHex writes it.
    QVERIFY(trustFile(fixture).contains(QString::fromLatin1(server.certificateDigest().toHex())));
    QVERIFY(statusHas(fixture, QStringLiteral("Encrypted with TLSv1.")));
    QVERIFY(fixture.client().connection().encryptionText().contains(QStringLiteral("certificate trusted by you")));
    // The status chat transcript also gets an information line naming the TLS version.
    const QStringList info = transcriptLines(fixture.client().statusChat());
    QVERIFY(std::any_of(info.cbegin(), info.cend(),
                        [](const QString &line) { return line.startsWith(QStringLiteral("*** Encrypted connection: TLSv1.")); }));
    QVERIFY(fixture.sawRaw(QStringLiteral("> NICK Halyx")));

    // Connecting again asks nothing: the kept fingerprint is this certificate's.
    fixture.client().connectActions().disconnectFromServer();
    QTRY_VERIFY(disconnected(fixture));
    // Disconnecting clears the encryption description.
    QVERIFY(fixture.client().connection().encryptionText().isEmpty());
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(loggedIn(fixture), waitMs);
    // Still two questions: the reconnect asked nothing.
    QCOMPARE(fixture.prompts().questions.size(), 2);
}

void TlsTest::changedCertificateAsksAgain()
{
    NgircdServer::Options options;
    options.tls = true;
    NgircdServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    ClientFixture fixture;
    fixture.setServer(server.host(), QStringLiteral("+%1").arg(server.tlsPort()));
    fixture.start();
    fixture.prompts().answerNext(true);
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(loggedIn(fixture), waitMs);
    const QString kept = trustFile(fixture);
    fixture.client().connectActions().disconnectFromServer();
    QTRY_VERIFY(disconnected(fixture));

    server.stop();
    // The server gets a new certificate and starts again, so the kept fingerprint no longer
    // matches.
    QVERIFY2(server.makeCertificate(), qPrintable(server.errorText()));
    QVERIFY2(server.startAgain(), qPrintable(server.errorText()));
    fixture.prompts().answerNext(false);
    fixture.connectToServer();
    // The second question of the test, this time for the changed certificate.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.prompts().questions.size(), 2, waitMs);
    const QString question = fixture.prompts().questions.constLast();
    QVERIFY2(question.contains(QStringLiteral("has CHANGED since you trusted it")), qPrintable(question));
    QVERIFY(question.contains(CertificateTrust::displayed(server.certificateDigest())));
    QVERIFY(statusHas(fixture, QStringLiteral("The certificate of 127.0.0.1 has changed")));
    QVERIFY(disconnected(fixture));
    // Refusing the new one keeps the old trust as it was.
    QCOMPARE(trustFile(fixture), kept);
}

void TlsTest::verifiedCertificateAsksNothing()
{
    NgircdServer::Options options;
    options.tls = true;
    NgircdServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    // The test's own trust store holds the server's certificate, as the system's holds real ones.
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration withServer = before;
    withServer.addCaCertificates(QSslCertificate::fromPath(server.certificatePath()));
    // The server's certificate is added as a CA certificate to the default configuration, which
    // the client's connection picks up.
    QSslConfiguration::setDefaultConfiguration(withServer);
    ClientFixture fixture;
    // Connects by the name localhost, and the expected encryption text names localhost as the
    // verified host.
    fixture.setServer(QStringLiteral("localhost"), QStringLiteral("+%1").arg(server.tlsPort()));
    fixture.start();
    fixture.connectToServer();
    // Waits for either outcome, so a question ends the wait early instead of running into the
    // timeout.
    QTRY_VERIFY_WITH_TIMEOUT(loggedIn(fixture) || !fixture.prompts().questions.isEmpty(), waitMs);
    // Restored before any assertion, since a failing QVERIFY returns at once and would leave the
    // changed default for later tests.
    QSslConfiguration::setDefaultConfiguration(before);
    QVERIFY(fixture.prompts().questions.isEmpty());
    QVERIFY(fixture.client().connection().encryptionText().endsWith(QStringLiteral("; certificate verified for localhost")));
}

void TlsTest::plainPortWithPlusFailsClearly()
{
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    ClientFixture fixture;
    // A "+" on the server's plain port makes the client attempt a TLS handshake that fails.
    fixture.setServer(server.host(), QStringLiteral("+%1").arg(server.port()));
    fixture.start();
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(statusHas(fixture, QStringLiteral("TLS handshake with 127.0.0.1 failed: ")), waitMs);
    QTRY_VERIFY(disconnected(fixture));
    // A failed handshake reports its error and asks no trust question.
    QVERIFY(fixture.prompts().questions.isEmpty());
}

void TlsTest::plainConnectionsStayPlain()
{
    NgircdServer::Options options;
    options.tls = true;
    NgircdServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    ClientFixture fixture;
    // The plain port of a server that also offers TLS.
    fixture.setServer(server.host(), QString::number(server.port()));
    fixture.start();
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(loggedIn(fixture), waitMs);
    QVERIFY(fixture.client().connection().encryptionText().isEmpty());
    QVERIFY(!statusHas(fixture, QStringLiteral("Encrypted")));
    // The line before "Looking up" is the blank line; a missing "Looking up" gives -2 here and
    // fails the start >= 0 check.
    const qsizetype start = fixture.status().indexOf(QStringLiteral("Looking up Tests - Local...")) - 1;
    QVERIFY(start >= 0);
    // The four connect lines follow each other with no encryption line between them.
    QCOMPARE(fixture.status().mid(start, 4),
             (QStringList{QString(), QStringLiteral("Looking up Tests - Local..."),
                          QStringLiteral("Attempting to Connect to 127.0.0.1 on Port %1").arg(server.port()),
                          QStringLiteral("Connected - Logging In...")}));
}

void TlsTest::secretsAreMasked_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("shown");
    // The command is kept and everything after it becomes "****", including the colon.
    QTest::newRow("server password") << QStringLiteral("PASS :hunter2") << QStringLiteral("PASS ****");
    // The command is matched without regard to case, and a parameter without a colon is masked
    // too.
    QTest::newRow("password without colon") << QStringLiteral("pass hunter2") << QStringLiteral("pass ****");
    // An AUTHENTICATE payload is masked, while PLAIN, "+" and "*" stay visible.
    QTest::newRow("credentials") << QStringLiteral("AUTHENTICATE YWxpY2UAYWxpY2UAc2VjcmV0")
                                 << QStringLiteral("AUTHENTICATE ****");
    QTest::newRow("mechanism") << QStringLiteral("AUTHENTICATE PLAIN") << QStringLiteral("AUTHENTICATE PLAIN");
    QTest::newRow("empty piece") << QStringLiteral("AUTHENTICATE +") << QStringLiteral("AUTHENTICATE +");
    QTest::newRow("abort") << QStringLiteral("AUTHENTICATE *") << QStringLiteral("AUTHENTICATE *");
    // PASS inside a message text is left alone: only the command word of the line is looked at.
    QTest::newRow("a message about passwords") << QStringLiteral("PRIVMSG #c :PASS :hunter2")
                                               << QStringLiteral("PRIVMSG #c :PASS :hunter2");
    // A PASS with no parameter has nothing to mask and stays as it is.
    QTest::newRow("bare PASS") << QStringLiteral("PASS") << QStringLiteral("PASS");
}

void TlsTest::secretsAreMasked()
{
    QFETCH(QString, sent);
    QTEST(WireLine::masked(sent), "shown");
}

void TlsTest::loginLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("password");
    QTest::addColumn<int>("mechanism");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("certificate");
    using M = SaslLogin::Mechanism;
    QTest::newRow("none") << QStringList() << false << int(M::None) << QString() << QString();
    // "LOGIN: PASS" only marks that the server needs a password; it carries no password itself.
    QTest::newRow("server password") << QStringList{QStringLiteral("LOGIN: PASS")} << true << int(M::None) << QString()
                                     << QString();
    QTest::newRow("plain") << QStringList{QStringLiteral("LOGIN: SASL PLAIN kate")} << false << int(M::Plain)
                           << QStringLiteral("kate") << QString();
    // Lower-case keywords are accepted, and the certificate path keeps its blank.
    QTest::newRow("external, path with a blank")
        << QStringList{QStringLiteral("LOGIN: sasl external /home/kate/my certs/kate.pem")} << false << int(M::External)
        << QString() << QStringLiteral("/home/kate/my certs/kate.pem");
    QTest::newRow("both") << QStringList{QStringLiteral("LOGIN: PASS"), QStringLiteral("LOGIN: SASL PLAIN kate")} << true
                          << int(M::Plain) << QStringLiteral("kate") << QString();
    // An unknown mechanism leaves the login empty instead of failing the list.
    QTest::newRow("unknown mechanism ignored") << QStringList{QStringLiteral("LOGIN: SASL SCRAM kate")} << false
                                               << int(M::None) << QString() << QString();
    // NUL bytes frame the PLAIN login's fields: an account holding one (or any control
    // character) in a list someone handed over could forge them, and is not taken.
    QTest::newRow("account with a NUL refused")
        << QStringList{QStringLiteral("LOGIN: SASL PLAIN kate") + QChar(0) + QStringLiteral("admin")} << false << int(M::None)
        << QString() << QString();
    QTest::newRow("account with a control character refused")
        << QStringList{QStringLiteral("LOGIN: SASL PLAIN ka\x01te")} << false << int(M::None) << QString() << QString();
    // Letters outside ASCII are not control characters and are taken.
    QTest::newRow("accented account taken") << QStringList{QStringLiteral("LOGIN: SASL PLAIN käte")} << false << int(M::Plain)
                                            << QStringLiteral("käte") << QString();
    // A password written into the list is not taken: secrets belong in the keyring.
    QTest::newRow("password in the line refused") << QStringList{QStringLiteral("LOGIN: PASS hunter2")} << false
                                                  << int(M::None) << QString() << QString();
}

void TlsTest::loginLines()
{
    QFETCH(QStringList, lines);
    // Tab depth gives the level: the list header, one network, one server, then that server's
    // lines.
    QByteArray text = "SERVER LIST\r\n\tNet\r\n\t\tMain\r\n\t\t\tHOST: irc.example.net\r\n\t\t\tPORT: 6667,+6697\r\n"
                      "\t\t\tCOMMAND: /join #a\r\n";
    // Each row's login lines are appended as further lines of the same server, in UTF-8.
    for (const QString &line : lines)
        text += "\t\t\t" + line.toUtf8() + "\r\n";
    ServerTree tree;
    tree.loadText(text);
    // Found by either port of the list, with or without its "+".
    const std::optional<ServerEntry> entry = tree.entryFor(QStringLiteral("irc.example.net"), 6697);
    QVERIFY(entry);
    // The LOGIN lines are not counted among the server's commands.
    QCOMPARE(entry->commands, QStringList{QStringLiteral("/join #a")});
    QTEST(entry->login.password, "password");
    QTEST(int(entry->login.mechanism), "mechanism");
    QTEST(entry->login.account, "account");
    QTEST(entry->login.certificateFile, "certificate");
    // The lines stay as they were written.
    QCOMPARE(tree.serialize(), text);
}

void TlsTest::loginLineEditedFromACommandLine()
{
    ServerTree tree;
    // A list with one network holding one server and no command lines.
    tree.loadText("SERVER LIST\r\n\tNet\r\n\t\tMain\r\n\t\t\tHOST: irc.example.net\r\n\t\t\tPORT: +6697\r\n");
    // Root, then network 0, then server 0 of that network.
    const QModelIndex server = tree.index(0, 0, tree.index(0, 0, tree.rootIndex()));
    // Adds an empty line under the server and returns its index, which must be valid.
    const QModelIndex line = tree.addCommand(server);
    QVERIFY(line.isValid());
    // Text with the LOGIN label turns the line into a login line and fills in the server's login.
    QVERIFY(tree.setData(line, QStringLiteral("LOGIN: SASL PLAIN kate"), Qt::EditRole));
    QCOMPARE(tree.kind(line), ServerNodeKind::LoginLine);
    QCOMPARE(tree.serverAt(server)->login.account, QStringLiteral("kate"));
    // A text with neither label leaves the line as it was.
    QVERIFY(!tree.setData(line, QStringLiteral("kate"), Qt::EditRole));
    QCOMPARE(tree.kind(line), ServerNodeKind::LoginLine);
    // The COMMAND label turns the line back into a command line, and the server's login becomes
    // empty again.
    QVERIFY(tree.setData(line, QStringLiteral("COMMAND: /join #b"), Qt::EditRole));
    QCOMPARE(tree.kind(line), ServerNodeKind::CommandLine);
    QVERIFY(tree.serverAt(server)->login.isEmpty());
}

QTEST_MAIN(TlsTest)
#include "tst_tls.moc"
