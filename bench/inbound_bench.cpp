// End-to-end inbound speed: a local server sends a burst of channel messages with colour codes
// to a connected client whose channel window is shown, then a PING; the figure is lines per
// second from the first byte sent until the PONG arrives, with the process's peak memory during
// the burst.
#include "app/Client.h"
#include "base/ProgramFolder.h"
#include "chat/Transcript.h"
#include "chat/ChatWindow.h"
#include "chat/WindowList.h"
#include "net/IdentResponder.h"
#include "net/ServerConnection.h"
#include "ui/ChatTextView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace halyx::bench {

namespace {

// Each line is built to at least 140 bytes plus CRLF, so the burst is at least 200,000 × 142
// bytes, about 28 MB.
constexpr int burstLines = 200000;
// The server keeps about this much queued on its socket, so the burst itself costs no memory.
constexpr qint64 inFlightBytes = 1 << 20;
// Two minutes per wait: each handshake step and the whole burst each get this long.
constexpr int timeoutMs = 120000;

// Deterministic for each n: the sender is one of 500 nicks from n % 500, and a linear congruential
// seed from n picks the words and, when the seed is divisible by 4, a colour code whose foreground
// and background come from different bits.
QByteArray messageLine(int n)
{
    static const char *const words[] = {"hello", "there", "the", "server", "is", "busy", "tonight", "who",
                                        "wants", "to", "play", "trivia", "linux", "release", "notes", "now"};
    QByteArray line = ":nick" + QByteArray::number(n % 500) + "!user@host.example PRIVMSG #bench :";
    quint32 seed = quint32(n) * 2654435761u;
    while (line.size() < 140) {
        seed = seed * 1664525u + 1013904223u;
        if (seed % 4 == 0)
            line += "\x03" + QByteArray::number((seed >> 8) % 16) + "," + QByteArray::number((seed >> 12) % 16);
        line += words[(seed >> 16) % 16];
        line += ' ';
    }
    return line + "\r\n";
}

// Peak resident memory (VmHWM) in MB, and resetting it so the burst is measured alone.
double peakRssMb()
{
    // Returns -1 when the status file cannot be read or has no VmHWM line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // For a line like "VmHWM:  122880 kB", mid(6) trimmed gives "122880 kB", its first field
        // 122880, divided by 1024 is 120.0 MB.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

void resetPeakRss()
{
    // Freed heap goes back to the system first, then writing 5 to clear_refs resets the peak, so
    // VmHWM afterwards covers only what follows.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Waits up to 50 ms for events each turn, so done() and the time-out are checked at least
        // that often.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

} // namespace

void runInboundBenchmark()
{
    QTemporaryDir folder;
    QFile ini(folder.filePath(QStringLiteral("halyx.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return;
    // A minimal halyx.ini in the program folder, written before the client is made, naming Bench
    // as nick and name.
    ini.write("[USER]\r\nnicks=Bench,\r\nlastnick=Bench\r\nname=Bench\r\n");
    ini.close();

    QTcpServer listener;
    // Port 0 lets the system choose a free port, which the client is then told to connect to.
    if (!listener.listen(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "inbound: cannot listen on loopback\n");
        return;
    }
    auto client = std::make_unique<Client>(ProgramFolder(folder.path() + QLatin1Char('/')));
    client->startUp();
    client->connection().ident().setPort(0);
    client->connection().open({QStringLiteral("Bench - Local"), QStringLiteral("127.0.0.1"), int(listener.serverPort())},
                              {QStringLiteral("bench"), QStringLiteral("Bench"), QStringLiteral("bench")});

    QTcpSocket *server = nullptr;
    QByteArray fromClient;
    if (!waitFor([&] { return listener.hasPendingConnections(); }))
        return;
    server = listener.nextPendingConnection();
    QObject::connect(server, &QTcpSocket::readyRead, server, [&] { fromClient += server->readAll(); });
    // Bytes may have arrived before the readyRead handler was connected, so they are read once by
    // hand.
    fromClient += server->readAll();
    if (!waitFor([&] { return fromClient.contains("USER "); }))
        return;
    // Welcome (001), end of MOTD (376) and a JOIN with the client's own nick, so the client opens
    // #bench.
    server->write(":bench.server 001 Bench :Welcome\r\n:bench.server 376 Bench :End\r\n:Bench!b@h JOIN :#bench\r\n");
    if (!waitFor([&] { return client->windows().findChannel(QStringLiteral("#bench")) != nullptr; })) {
        std::fprintf(stderr, "inbound: the client did not join\n");
        return;
    }
    ChatWindow *window = client->windows().findChannel(QStringLiteral("#bench"));
    // The channel is marked as viewed and given a shown view, so the burst also pays for display.
    window->setViewing(true);
    ChatTextView view(window->transcript());
    view.resize(800, 600);
    view.show();
    QCoreApplication::processEvents();

    resetPeakRss();
    int next = 0;
    bool pingSent = false;
    // Writes the burst in pieces as the socket drains, the PING last.
    const auto feed = [&] {
        QByteArray chunk;
        // Keeps queued bytes plus the chunk under 1 MiB: with 900 KiB still queued, about 124 KiB
        // of new lines (roughly 870) are added.
        while (server->bytesToWrite() + chunk.size() < inFlightBytes && next < burstLines)
            chunk += messageLine(next++);
        // The PING goes once, only after the last message line has been queued, and its PONG ends
        // the timing.
        if (next == burstLines && !pingSent) {
            chunk += "PING :burst-done\r\n";
            pingSent = true;
        }
        if (!chunk.isEmpty())
            server->write(chunk);
    };
    // Each drain of the socket calls feed again to top the queue back up.
    QObject::connect(server, &QTcpSocket::bytesWritten, server, feed);
    QElapsedTimer timer;
    timer.start();
    feed();
    const bool answered = waitFor([&] { return fromClient.contains("PONG :burst-done"); });
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!answered) {
        std::fprintf(stderr, "inbound: no PONG within %d ms\n", timeoutMs);
        return;
    }
    // A short line count is only reported; the rate below is still printed, taken over all 200,000
    // lines.
    if (window->transcript().lineCount() < burstLines)
        std::fprintf(stderr, "inbound: the window shows %lld of %d lines\n", qlonglong(window->transcript().lineCount()), burstLines);
    std::printf("inbound.lines_per_s %.0f lines/s\n", double(burstLines) / seconds);
    std::printf("inbound.peak_rss_mb %.1f MB\n", peakRssMb());
    std::fflush(stdout);
}

} // namespace halyx::bench
