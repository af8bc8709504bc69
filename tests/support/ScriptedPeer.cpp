/*
 * A test-side IRC user over one QTcpSocket. readyRead feeds readLines(), which splits the stream
 * into lines, answers PING and appends each line to a list. waitForLine() scans that list while
 * running the event loop. Lines are never removed, so a wait can match one that arrived before it
 * began.
 */
#include "support/ScriptedPeer.h"

#include <QDeadlineTimer>
#include <QTest>

namespace halyx::test {

ScriptedPeer::ScriptedPeer()
{
    // The socket is the connection's context, so the handler is disconnected when the socket is
    // destroyed.
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { readLines(); });
}

ScriptedPeer::~ScriptedPeer()
{
    close();
}

bool ScriptedPeer::connectTo(const QString &host, quint16 port, int timeoutMs)
{
    socket.connectToHost(host, port);
    return socket.waitForConnected(timeoutMs);
}

bool ScriptedPeer::connectAndRegister(const QString &host, quint16 port, const QString &nickname, int timeoutMs)
{
    if (!connectTo(host, port, timeoutMs))
        return false;
    sendLine(QStringLiteral("NICK ") + nickname);
    sendLine(QStringLiteral("USER peer 0 * :Scripted peer"));
    // Also stops on 433 or 432, the replies refusing a nickname, so a refused nick fails at once
    // instead of at the time-out. An empty result on time-out also fails the check below.
    const QString welcome = waitForLine([](const QString &line) {
        const QString command = line.section(u' ', 1, 1);
        return command == QStringLiteral("001") || command == QStringLiteral("433") || command == QStringLiteral("432");
    }, timeoutMs);
    return welcome.section(u' ', 1, 1) == QStringLiteral("001");
}

void ScriptedPeer::sendLine(const QString &line)
{
    socket.write(line.toUtf8() + "\r\n");
    socket.flush();
}

void ScriptedPeer::readLines()
{
    // Bytes after the last newline stay in partial until the rest of their line arrives.
    partial += socket.readAll();
    qsizetype lf;
    while ((lf = partial.indexOf('\n')) >= 0) {
        QByteArray line = partial.left(lf);
        partial.remove(0, lf + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromUtf8(line);
        // PING is answered here, e.g. "PING :irc.halyx.test" gets "PONG :irc.halyx.test", and the
        // line is still recorded.
        if (text.startsWith(QStringLiteral("PING ")))
            sendLine(QStringLiteral("PONG ") + text.mid(5));
        lines << text;
    }
}

QString ScriptedPeer::waitForLine(const std::function<bool(const QString &)> &accept, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype next = 0;
    while (true) {
        // next only moves forward, so each round tests just the lines added since the last round.
        for (; next < lines.size(); ++next)
            if (accept(lines.at(next)))
                return lines.at(next);
        // Lines received before a disconnect are searched once more before giving up.
        if (deadline.hasExpired() || socket.state() != QAbstractSocket::ConnectedState)
            return QString();
        // The client under test shares this event loop, so wait by running it.
        QTest::qWait(10);
    }
}

QString ScriptedPeer::waitForLineContaining(const QString &text, int timeoutMs)
{
    return waitForLine([text](const QString &line) { return line.contains(text); }, timeoutMs);
}

void ScriptedPeer::close()
{
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.abort();
}

} // namespace halyx::test
