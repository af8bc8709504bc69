#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace halyx::test {

// A real IRC network that offers SASL: inspircd on a free loopback port, linked to
// atheme-services (accounts, SASL PLAIN), both with generated configurations in a temporary
// folder. start() brings both up and registers one account. Stopped when the fixture goes.
class SaslNetwork
{
public:
    static QString serverName() { return QStringLiteral("irc.halyx.test"); }
    static QString account() { return QStringLiteral("saslkate"); }
    static QString password() { return QStringLiteral("sesame-42-open"); }

    SaslNetwork();
    ~SaslNetwork();

    bool start();
    void stop();

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return clientPort; }
    QString errorText() const { return error; }

private:
    bool writeConfigs();
    bool launch(QProcess &process, const QString &program, const QStringList &arguments, const QByteArray &readyText,
                const QString &logFile = {});
    bool registerAccount();

    QTemporaryDir directory;
    QProcess ircd;
    QProcess services;
    quint16 clientPort = 0;
    quint16 linkPort = 0;
    QString error;
};

} // namespace halyx::test
