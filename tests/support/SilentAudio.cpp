/*
 * Runs a private PulseAudio server whose only output is a null sink, points this process's sound
 * clients at it, and makes short wave and MIDI files for players to play into it. start() launches
 * the server with a fresh XDG_RUNTIME_DIR and waits for its native socket; only then does it set
 * XDG_RUNTIME_DIR and PULSE_SERVER for this process. streamCount() runs pactl, which inherits
 * those variables, and the destructor stops the server. The file makers share helpers that write
 * integers little-endian, big-endian or as MIDI variable-length quantities.
 */
#include "support/SilentAudio.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTest>

#include <cmath>

namespace halyx::test {

namespace {

// Writes the low byte first, size bytes in all: 0x1234 with size 2 gives 0x34 0x12.
void appendLe(QByteArray &bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

// Writes the high byte first: 480 with size 2 gives 0x01 0xE0.
void appendBe(QByteArray &bytes, quint32 value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

// A MIDI variable-length quantity.
void appendVariable(QByteArray &bytes, quint32 value)
{
    // Collects 7-bit groups lowest first and sets the 0x80 continuation bit on every group but the
    // lowest, then appends them in reverse. For example, 960 (7 * 128 + 64) becomes 0x87 0x40, and
    // 0 becomes a single 0x00.
    QByteArray reversed;
    reversed.append(char(value & 0x7f));
    while ((value >>= 7) != 0)
        reversed.append(char(0x80 | (value & 0x7f)));
    for (qsizetype i = reversed.size() - 1; i >= 0; --i)
        bytes.append(reversed[i]);
}

} // namespace

SilentAudio::~SilentAudio()
{
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        // Waits up to five seconds for a clean exit before killing, then waits again so the
        // process has ended before the QProcess object goes.
        if (!server.waitForFinished(5000))
            server.kill();
        server.waitForFinished(5000);
    }
}

bool SilentAudio::start()
{
    if (!runtime.isValid()) {
        error = QStringLiteral("no temporary folder for the sound server");
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The server gets the test's own runtime folder, so its socket appears at pulse/native inside
    // it, and it gets no inherited PULSE_SERVER.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.remove(QStringLiteral("PULSE_SERVER"));
    server.setProcessEnvironment(environment);
    // Merged channels let the no-socket error below carry whatever the server printed on either
    // stream.
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(QStringLiteral("pulseaudio"),
                 {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                  QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"),
                  QStringLiteral("-L"), QStringLiteral("module-null-sink"),
                  QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix auth-anonymous=1"),
                  QStringLiteral("-L"), QStringLiteral("module-always-sink")});
    if (!server.waitForStarted(10000)) {
        error = QStringLiteral("pulseaudio did not start: ") + server.errorString();
        return false;
    }
    const QString socket = runtime.filePath(QStringLiteral("pulse/native"));
    // The wait also ends if the server exits; the second existence check turns both that and a
    // time-out into a failure.
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(socket) || server.state() == QProcess::NotRunning; }, 10000)
        || !QFileInfo::exists(socket)) {
        error = QStringLiteral("pulseaudio opened no socket: ") + QString::fromLocal8Bit(server.readAll());
        return false;
    }
    // These are set only after the socket exists; processes started later from here, such as
    // pactl, inherit them.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socket).toLocal8Bit());
    return true;
}

int SilentAudio::streamCount() const
{
    // A stopped player may keep its stream open, paused ("corked"): only running ones count.
    QProcess list;
    list.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    // A pactl that does not finish within ten seconds gives -1; otherwise each "Corked: no" in its
    // output counts as one running stream.
    if (!list.waitForFinished(10000))
        return -1;
    return int(list.readAllStandardOutput().count("Corked: no"));
}

QByteArray waveTone(int milliseconds)
{
    constexpr int rate = 8000;
    // At 8000 samples a second, 100 ms gives 800 samples and 1600 data bytes, peaking at 8000 of
    // the 32767 that a 16-bit sample allows.
    const int samples = rate * milliseconds / 1000;
    QByteArray data;
    data.reserve(samples * 2);
    for (int i = 0; i < samples; ++i)
        appendLe(data, quint16(qint16(8000 * std::sin(2 * M_PI * 440.0 * i / rate))), 2);

    QByteArray wave("RIFF");
    // The RIFF size counts everything after this field: 36 header bytes plus the data, so 1636 for
    // 100 ms.
    appendLe(wave, quint32(36 + data.size()), 4);
    wave += "WAVEfmt ";
    appendLe(wave, 16, 4);
    appendLe(wave, 1, 2); // PCM
    appendLe(wave, 1, 2); // mono
    appendLe(wave, rate, 4);
    appendLe(wave, rate * 2, 4);
    appendLe(wave, 2, 2);
    appendLe(wave, 16, 2);
    wave += "data";
    appendLe(wave, quint32(data.size()), 4);
    return wave + data;
}

QByteArray midiNote(int milliseconds)
{
    constexpr int ticksPerQuarter = 480; // at the default 120 beats a minute, 960 ticks a second
    QByteArray track;
    appendVariable(track, 0);
    track += QByteArray("\xc0\x00", 2); // piano
    appendVariable(track, 0);
    track += QByteArray("\x90\x3c\x64", 3); // middle C on
    // Note length in ticks: 250 ms gives 240, written as 0x81 0x70.
    appendVariable(track, quint32(milliseconds * 960 / 1000));
    track += QByteArray("\x80\x3c\x40", 3);
    appendVariable(track, 0);
    track += QByteArray("\xff\x2f\x00", 3);

    QByteArray midi("MThd");
    // Header chunk of length 6: format 0, one track, 480 ticks per quarter note.
    appendBe(midi, 6, 4);
    appendBe(midi, 0, 2); // one track
    appendBe(midi, 1, 2);
    appendBe(midi, ticksPerQuarter, 2);
    midi += "MTrk";
    appendBe(midi, quint32(track.size()), 4);
    return midi + track;
}

} // namespace halyx::test
