#include "app/ConnectActions.h"
#include "app/Reconnector.h"
#include "net/RawLog.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/KeyringSession.h"
#include "support/SaslNetwork.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace halyx;
using namespace halyx::test;

namespace {

constexpr int waitMs = 20000;

bool statusHas(ClientFixture &fixture, const QString &text)
{
    return fixture.status().contains(text);
}

// Every file the client wrote in its program folder, read whole.
QByteArray everythingWritten(ClientFixture &fixture)
{
    QByteArray all;
    QDirIterator files(fixture.client().folder().path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

} // namespace

// SASL PLAIN against a real network that offers it (inspircd linked to atheme-services), on a
// machine without a desktop keyring: the password is asked for at each connect and kept nowhere.
class SaslLiveTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void logsInToTheAccount();
    void wrongPasswordEndsTheLoginWithTheReason();
    void cancelledPasswordConnectsNowhere();

private:
    void prepare(ClientFixture &fixture);
    SaslNetwork network;
};

void SaslLiveTest::initTestCase()
{
    useNoKeyring();
    QVERIFY2(network.start(), qPrintable(network.errorText()));
}

void SaslLiveTest::prepare(ClientFixture &fixture)
{
    fixture.setServer(network.host(), QString::number(network.port()));
    fixture.addServerLine(QStringLiteral("LOGIN: SASL PLAIN ") + SaslNetwork::account());
    fixture.setEmail(QStringLiteral("tester"));
    fixture.start();
}

void SaslLiveTest::logsInToTheAccount()
{
    ClientFixture fixture;
    prepare(fixture);
    QVERIFY(fixture.client().rawLog().startLogging());
    fixture.prompts().answerNextSecret(SaslNetwork::password());
    fixture.connectToServer();
    QTRY_VERIFY2_WITH_TIMEOUT(fixture.client().connection().state() == ConnectionState::LoggedIn,
                              qPrintable(fixture.raw().join(u'\n') + u'\n' + fixture.status().join(u'\n')), waitMs);

    // Without a keyring the user is told so, and asked.
    QCOMPARE(fixture.prompts().secretQuestions.size(), 1);
    const QString question = fixture.prompts().secretQuestions.constFirst();
    QVERIFY2(question.contains(QStringLiteral("keyring can't be used")), qPrintable(question));
    QVERIFY(question.contains(SaslNetwork::account()));

    QVERIFY(statusHas(fixture, QStringLiteral("You are now logged in as %1").arg(SaslNetwork::account())));
    QVERIFY(statusHas(fixture, QStringLiteral("SASL authentication successful")));
    QVERIFY(fixture.client().connection().registration().capabilities().saslSucceeded());
    // What the server offers of the wanted capabilities is asked for in one request.
    QVERIFY(fixture.sawRaw(QStringLiteral("> CAP LS 302")));
    QVERIFY(fixture.sawRaw(QStringLiteral("> CAP REQ :sasl away-notify account-notify extended-join server-time")));
    QVERIFY(fixture.sawRaw(QStringLiteral("> AUTHENTICATE PLAIN")));
    QVERIFY(fixture.sawRaw(QStringLiteral("> AUTHENTICATE ****")));
    QVERIFY(fixture.sawRaw(QStringLiteral("> CAP END")));

    // The secret shows nowhere: not on the Raw Data page, not in any file the client wrote.
    const QByteArray encoded = (SaslNetwork::account() + QChar(0) + SaslNetwork::account() + QChar(0)
                                + SaslNetwork::password()).toUtf8().toBase64();
    const QString rawPage = fixture.raw().join(u'\n');
    QVERIFY(!rawPage.contains(SaslNetwork::password()));
    QVERIFY(!rawPage.contains(QString::fromLatin1(encoded)));
    fixture.client().rawLog().stopLogging(false);
    QVERIFY(fixture.client().shutDown());
    const QByteArray files = everythingWritten(fixture);
    QVERIFY(files.contains("AUTHENTICATE ****"));
    QVERIFY(!files.contains(SaslNetwork::password().toUtf8()));
    QVERIFY(!files.contains(encoded));
}

void SaslLiveTest::wrongPasswordEndsTheLoginWithTheReason()
{
    ClientFixture fixture;
    prepare(fixture);
    fixture.prompts().answerNextSecret(QStringLiteral("not-the-password"));
    fixture.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(statusHas(fixture, QStringLiteral("SASL login failed: SASL authentication failed")), waitMs);
    QTRY_VERIFY(fixture.client().connection().state() == ConnectionState::Disconnected);
    QCOMPARE(fixture.client().connection().lastCause(), DisconnectCause::GaveUp);
    // A refused login is not tried again by itself.
    QVERIFY(!fixture.client().reconnector().isActive());
    QCOMPARE(fixture.status().constLast(), QStringLiteral("Disconnected."));
}

void SaslLiveTest::cancelledPasswordConnectsNowhere()
{
    ClientFixture fixture;
    prepare(fixture);
    fixture.connectToServer(); // no scripted answer: the question is cancelled
    QTRY_COMPARE(fixture.prompts().secretQuestions.size(), 1);
    QCOMPARE(fixture.client().connection().state(), ConnectionState::Disconnected);
    QVERIFY(!statusHas(fixture, QStringLiteral("Looking up Tests - Local...")));
}

QTEST_MAIN(SaslLiveTest)
#include "tst_sasl_live.moc"
