/*
 * Keeps one running copy per program folder through a QLocalServer named from the folder and the
 * user id. A starting copy first tries handOver(). If no copy takes the request, it calls
 * listen(), and accept() then answers each later start with the acknowledgement and passes its
 * line on as requestReceived. The exchange is a single newline-ended request line and an "ok\n"
 * reply.
 */
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>

#include <unistd.h>

namespace halyx {

namespace {

// A request is one short line; anything longer is not from a copy of this program.
constexpr qint64 maxRequestBytes = 4096;

} // namespace

SingleInstance::SingleInstance(const QString &folderPath, QObject *parent)
    : QObject(parent)
    , name(socketNameFor(folderPath))
{
    connect(&server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

QString SingleInstance::socketNameFor(const QString &folderPath)
{
    const QFileInfo info(folderPath);
    QString canonical = info.canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, so the cleaned absolute path is
    // used instead.
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(info.absoluteFilePath());
    // The hex digest is cut to 20 characters, giving names of the form halyxirc-<uid>-<20 hex
    // digits>.
    const QByteArray digest = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    return QStringLiteral("halyxirc-%1-%2").arg(qulonglong(::getuid())).arg(QString::fromLatin1(digest));
}

bool SingleInstance::handOver(const QString &request, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QString line = request;
    // Line breaks are removed so the request stays one line, since the listener frames requests by
    // lines.
    line.remove(u'\n').remove(u'\r');
    socket.write(line.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    // Anything other than exactly the acknowledgement counts as not handed over, including a
    // timeout or a partial reply.
    return answer == acknowledgement();
}

bool SingleInstance::listen()
{
    // Listening would take the name over even from a live copy, so a copy that answers is
    // asked first.
    QLocalSocket probe;
    probe.connectToServer(name);
    otherCopy = probe.waitForConnected(1000);
    if (otherCopy) {
        error = QStringLiteral("Another copy of HalyxIRC uses this program folder and did not answer.");
        return false;
    }
    // UserAccessOption restricts the socket to the current user.
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (server.listen(name))
        return true;
    // Nobody answered: a copy ended without removing its socket.
    QLocalServer::removeServer(name);
    if (server.listen(name))
        return true;
    error = server.errorString();
    return false;
}

void SingleInstance::accept()
{
    while (QLocalSocket *client = server.nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            // A partial line waits for more data. One that grows past the limit without a newline
            // ends the connection.
            if (!client->canReadLine()) {
                if (client->bytesAvailable() > maxRequestBytes)
                    client->abort();
                return;
            }
            const QString request = QString::fromUtf8(client->readLine(maxRequestBytes)).trimmed();
            client->write(acknowledgement());
            client->flush();
            client->disconnectFromServer();
            Q_EMIT requestReceived(request);
        });
    }
}

} // namespace halyx
