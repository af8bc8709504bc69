#pragma once

#include <QProcess>
#include <QTemporaryDir>

namespace halyx::test {

// A desktop keyring of the test's own: a private D-Bus session bus and an unlocked
// gnome-keyring-daemon (Secret Service) on it, with a temporary HOME. start() points this
// process's DBUS_SESSION_BUS_ADDRESS at the bus, so it must run before anything uses D-Bus.
class KeyringSession
{
public:
    KeyringSession();
    ~KeyringSession();

    bool start();
    QString errorText() const { return error; }

private:
    bool secretServiceOnBus(const QString &address);

    QTemporaryDir directory;
    QProcess bus;
    QProcess keyring;
    QString error;
};

// Points D-Bus at a bus that does not exist, so a test sees the machine without a keyring
// whatever session it runs in.
void useNoKeyring();

} // namespace halyx::test
