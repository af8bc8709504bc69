#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace halyx::test {

// A real irssi as the other end of DCC: started in a detached tmux session of its own, with its
// own home folder and configuration (connects to the given server, accepts every DCC chat and
// file, downloads into downloadFolder()), its window logged to a file the test reads.
class IrssiPeer
{
public:
    static bool isInstalled();

    IrssiPeer(const QString &nick, const QString &host, quint16 port);
    ~IrssiPeer();

    // Starts irssi and waits until it is registered on the server; false (with errorText) if not.
    bool start(int timeoutMs);
    // Types a line into irssi, as at its prompt.
    void type(const QString &line);
    // Everything irssi has shown so far (its log).
    QString log() const;
    bool waitForLog(const QString &text, int timeoutMs) const;

    QString nick() const { return name; }
    QString downloadFolder() const { return home.path() + QStringLiteral("/downloads/"); }
    QString errorText() const { return error; }

private:
    bool tmux(const QStringList &arguments) const;

    QString name;
    QString serverHost;
    quint16 serverPort;
    QTemporaryDir home;
    QString socketName;
    QString error;
    bool running = false;
};

} // namespace halyx::test
