/*
 * Runs the client's keyring and SASL login against live services that initTestCase starts once for
 * the whole class: a keyring session and a network that offers SASL. The first test writes a
 * secret containing a non-ASCII character, reads it back, and checks that a key never written
 * reads as not found without an error. The second drives a ClientFixture through three connects
 * while counting password prompts. The first connect asks, the second takes the password from the
 * keyring, and the third follows an overwrite of the stored secret with a wrong one: the login is
 * refused, the stored secret is removed, and the user is asked again.
 */
#include "app/ConnectActions.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/KeyringSession.h"
#include "support/SaslNetwork.h"
#include "tools/Keyring.h"

#include <QTest>

#include <functional>

using namespace halyx;
using namespace halyx::test;

namespace {

// This is a generous limit for each asynchronous keyring job or network login; QTRY polls the
// event loop until the check passes or this many milliseconds pass.
constexpr int waitMs = 20000;

bool loggedIn(ClientFixture &fixture)
{
    return fixture.client().connection().state() == ConnectionState::LoggedIn;
}

} // namespace

// SASL secrets kept in a real desktop keyring (gnome-keyring on a private session bus), used for
// a real network's login (inspircd linked to atheme-services).
class KeyringLiveTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void keyringReadsWhatItWrote();
    void keptPasswordLogsInAndARefusedOneIsForgotten();

private:
    KeyringSession session;
    SaslNetwork network;
};

void KeyringLiveTest::initTestCase()
{
    // Both services must be up before any test runs; each failure message carries that service's
    // own error text.
    QVERIFY2(session.start(), qPrintable(session.errorText()));
    QVERIFY2(network.start(), qPrintable(network.errorText()));
}

void KeyringLiveTest::keyringReadsWhatItWrote()
{
    Keyring keyring;
    std::optional<QString> written;
    // The write reports back through its callback, and an empty error string means success. The
    // optional tells "not called yet" apart from "succeeded with an empty error".
    keyring.write(QStringLiteral("probe"), QStringLiteral("s3cret \u00e9"), [&](const QString &error) { written = error; });
    QTRY_VERIFY_WITH_TIMEOUT(written.has_value(), waitMs);
    QVERIFY2(written->isEmpty(), qPrintable(*written));
    std::optional<Keyring::ReadResult> read;
    keyring.read(QStringLiteral("probe"), [&](const Keyring::ReadResult &result) { read = result; });
    QTRY_VERIFY_WITH_TIMEOUT(read.has_value(), waitMs);
    QVERIFY(read->found);
    QCOMPARE(read->secret, QStringLiteral("s3cret \u00e9"));
    // A key that is absent comes back as found false with an empty error, which is distinct from a
    // failed read.
    std::optional<Keyring::ReadResult> missing;
    keyring.read(QStringLiteral("never written"), [&](const Keyring::ReadResult &result) { missing = result; });
    QTRY_VERIFY_WITH_TIMEOUT(missing.has_value(), waitMs);
    QVERIFY(!missing->found);
    QVERIFY(missing->error.isEmpty());
}

void KeyringLiveTest::keptPasswordLogsInAndARefusedOneIsForgotten()
{
    ClientFixture fixture;
    fixture.setServer(network.host(), QString::number(network.port()));
    // Sets the server entry to log in with SASL PLAIN as the network's account.
    fixture.addServerLine(QStringLiteral("LOGIN: SASL PLAIN ") + SaslNetwork::account());
    fixture.setEmail(QStringLiteral("tester"));
    fixture.start();

    // The first connect asks and keeps the answer.
    fixture.prompts().answerNextSecret(SaslNetwork::password());
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(loggedIn(fixture), waitMs);
    // So far there has been one question, and its wording does not mention the keyring.
    QCOMPARE(fixture.prompts().secretQuestions.size(), 1);
    QVERIFY(!fixture.prompts().secretQuestions.constFirst().contains(QStringLiteral("keyring")));
    fixture.client().connectActions().disconnectFromServer();
    QTRY_VERIFY(fixture.client().connection().state() == ConnectionState::Disconnected);

    // The next one takes it from the keyring.
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(loggedIn(fixture), waitMs);
    // The count is still one: the second login needed no prompt, so its password came from the
    // keyring.
    QCOMPARE(fixture.prompts().secretQuestions.size(), 1);
    fixture.client().connectActions().disconnectFromServer();
    QTRY_VERIFY(fixture.client().connection().state() == ConnectionState::Disconnected);

    // A kept password the server refuses is forgotten, so the connect after asks again.
    Keyring keyring;
    // The secret is overwritten under the same key the client derives from the host and account,
    // so the next login sends a password the server refuses.
    const QString key = Keyring::saslKey(network.host(), SaslNetwork::account());
    std::optional<QString> written;
    keyring.write(key, QStringLiteral("changed-meanwhile"), [&](const QString &error) { written = error; });
    QTRY_VERIFY_WITH_TIMEOUT(written.has_value() && written->isEmpty(), waitMs);
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(fixture.status().contains(QStringLiteral("SASL login failed: SASL authentication failed")), waitMs);
    QTRY_VERIFY(fixture.client().connection().state() == ConnectionState::Disconnected);
    // Asked again until the removal (a job of its own) has gone through.
    bool gone = false;
    // The check is captured by reference so it can call itself. Each read that still finds the key
    // starts another read from inside its callback, and gone is set once a read comes back without
    // the key.
    std::function<void()> check = [&] {
        keyring.read(key, [&](const Keyring::ReadResult &result) {
            if (result.found)
                check();
            else
                gone = true;
        });
    };
    check();
    QTRY_VERIFY_WITH_TIMEOUT(gone, waitMs);
    fixture.prompts().answerNextSecret(SaslNetwork::password());
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(loggedIn(fixture), waitMs);
    // The second question comes from this connect, which shows that the refused secret was dropped
    // rather than reused.
    QCOMPARE(fixture.prompts().secretQuestions.size(), 2);
}

QTEST_MAIN(KeyringLiveTest)
#include "tst_keyring_live.moc"
