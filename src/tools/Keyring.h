#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace halyx {

// The desktop's keyring (the Secret Service) through QtKeychain, for server passwords and SASL
// secrets. Every call answers later through its callback. Where no keyring runs, the calls fail
// with a readable error; nothing is then kept anywhere (there is no plain-text fallback).
class Keyring : public QObject
{
    Q_OBJECT
public:
    struct ReadResult
    {
        bool found = false;
        QString secret;
        QString error; // not empty: the keyring could not be used
    };

    static QString service() { return QStringLiteral("HalyxIRC"); }
    // The keys secrets are kept under: a server's password, an account's SASL password.
    static QString passwordKey(const QString &host) { return QStringLiteral("server password ") + host.toLower(); }
    static QString saslKey(const QString &host, const QString &account)
    {
        return QStringLiteral("sasl ") + account + u'@' + host.toLower();
    }

    using QObject::QObject;

    void read(const QString &key, std::function<void(const ReadResult &)> done);
    // done gets an empty text when the secret was kept, else the keyring's error.
    void write(const QString &key, const QString &secret, std::function<void(const QString &error)> done = {});
    void remove(const QString &key, std::function<void(const QString &error)> done = {});
};

} // namespace halyx
