#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace halyx {

// One running copy per program folder, so two copies never write the same settings: the first
// copy listens on a local socket named after the folder; a later start hands its request (an
// irc:// link, or nothing) to that copy and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &folderPath, QObject *parent = nullptr);

    // The same folder (however it was written) gives the same name; the user's id keeps two
    // users' copies apart.
    static QString socketNameFor(const QString &folderPath);
    QString socketName() const { return name; }

    // Start-up, before the event loop runs: hands request (one line, may be empty) to the copy
    // already running. True when that copy took it; this copy should then end.
    bool handOver(const QString &request, int timeoutMs = 5000);
    // Listens for later starts. A socket left behind by a copy that ended without cleaning up is
    // replaced; false when a running copy holds it (or listening fails, with errorText()).
    bool listen();
    QString errorText() const { return error; }
    // After a failed listen(): a running copy holds the folder (rather than the socket failing).
    bool anotherCopyRuns() const { return otherCopy; }

    static QByteArray acknowledgement() { return QByteArrayLiteral("ok\n"); }

Q_SIGNALS:
    // A later start asked for this (an irc:// link, or empty: come to the front).
    void requestReceived(const QString &request);

private:
    void accept();

    QString name;
    QLocalServer server;
    QString error;
    bool otherCopy = false;
};

} // namespace halyx
