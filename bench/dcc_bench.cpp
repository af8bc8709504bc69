// DCC file speed: one 1 GB file sent by an outgoing transfer to an incoming one over loopback in
// this process (the file read in 4096-byte blocks, written on the other side, acknowledged), beside
// a plain socket copy of the same number of bytes (memory to memory, nothing else) in the same run.
// Both run on the one event loop, as in the client, so the figures compare like with like.
#include "dcc/DccPorts.h"
#include "dcc/IncomingTransfer.h"
#include "dcc/OutgoingTransfer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <unistd.h>
#include <functional>

namespace halyx::bench {

namespace {

constexpr qint64 totalBytes = qint64(1) << 30;
constexpr int timeoutMs = 300000;

void report(const char *name, double value, const char *unit)
{
    std::printf("%s %.1f %s\n", name, value, unit);
    std::fflush(stdout);
}

double megabytesPerSecond(qint64 bytes, qint64 nanoseconds)
{
    return nanoseconds > 0 ? double(bytes) / 1e6 / (double(nanoseconds) / 1e9) : 0;
}

// Runs the loop until done() holds (checked on every event) or the time-out.
bool runUntil(const std::function<bool()> &done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return true;
}

double dccSend(const QString &folder)
{
    const QString source = folder + QStringLiteral("/source.bin");
    {
        // Real bytes on disk (in the page cache once written), not a sparse file.
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = char(i * 131 + 7);
        for (qint64 written = 0; written < totalBytes; written += block.size())
            file.write(block);
        file.flush();
        // Written back before the clock starts, so the copy does not wait for the source's pages.
        ::fdatasync(file.handle());
    }
    const auto now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    DccPorts ports;
    OutgoingTransfer sender(source, totalBytes, now);
    const int port = sender.listen(ports);
    if (port == 0)
        return 0;
    IncomingTransfer receiver(folder + QStringLiteral("/copy.bin"), totalBytes, 0, now);
    QElapsedTimer clock;
    clock.start();
    receiver.open(QStringLiteral("127.0.0.1"), quint16(port));
    if (!runUntil([&] { return receiver.state() == IncomingTransfer::State::Done; }))
        return 0;
    const qint64 elapsed = clock.nsecsElapsed();
    const bool whole = QFile(folder + QStringLiteral("/copy.bin")).size() == totalBytes;
    sender.close();
    receiver.close();
    QFile::remove(source);
    QFile::remove(folder + QStringLiteral("/copy.bin"));
    return whole ? megabytesPerSecond(totalBytes, elapsed) : 0;
}

double rawCopy()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 0;
    QTcpSocket client;
    QTcpSocket *accepted = nullptr;
    const QByteArray block(64 * 1024, 'r');
    qint64 queued = 0;
    qint64 received = 0;
    QByteArray sink(256 * 1024, Qt::Uninitialized);
    const auto pump = [&] {
        while (queued < totalBytes && accepted->bytesToWrite() < OutgoingTransfer::inFlightBytes) {
            const qint64 chunk = std::min<qint64>(block.size(), totalBytes - queued);
            accepted->write(block.constData(), chunk);
            queued += chunk;
        }
    };
    QObject::connect(&client, &QTcpSocket::readyRead, &client, [&] {
        qint64 got = 0;
        while ((got = client.read(sink.data(), sink.size())) > 0)
            received += got;
    });
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        accepted = server.nextPendingConnection();
        QObject::connect(accepted, &QTcpSocket::bytesWritten, accepted, pump);
        pump();
    });
    QElapsedTimer clock;
    clock.start();
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    if (!runUntil([&] { return received >= totalBytes; }))
        return 0;
    return megabytesPerSecond(totalBytes, clock.nsecsElapsed());
}

} // namespace

void runDccBenchmark()
{
    QTemporaryDir folder;
    report("dcc.raw_tcp_mb_per_s", rawCopy(), "MB/s");
    report("dcc.send_mb_per_s", dccSend(folder.path()), "MB/s");
}

} // namespace halyx::bench
