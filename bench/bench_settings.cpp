// Reading and writing a full halyx.ini: start-up and shutdown cost.
#include "base/IniFile.h"
#include "base/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace halyx;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("halyx.ini"));

    // Settings filled past a default load: every ignore slot used, plus 200 aliases and 200
    // favourite channels, so the file read and written below is as big as a heavy user's.
    Settings full;
    for (int n = 0; n < Settings::ignoreSlotCount; ++n)
        full.permanentIgnores << QStringLiteral("*!*@host%1.example.net").arg(n);
    for (int n = 0; n < 200; ++n) {
        full.aliases << QStringLiteral("/alias%1 /msg $1 hello number %1").arg(n);
        full.favouriteChannels << QStringLiteral("#channel%1  -  a favourite").arg(n);
    }
    // Written once before any timing, so the read loop has a full file to parse from its first
    // round.
    IniFile out(path);
    full.write(out);
    out.save();

    constexpr int rounds = 200;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        const IniFile in(path);
        const Settings read = Settings::read(in, dir.path() + QLatin1Char('/'));
        // A read that loses ignore entries ends the run with 1 instead of printing a time.
        if (read.permanentIgnores.size() != Settings::ignoreSlotCount)
            return 1;
    }
    // Mean per round: total nanoseconds divided by 1000 for microseconds, then by the 200 rounds.
    std::printf("settings.read_us %.1f us\n", double(timer.nsecsElapsed()) / 1000.0 / rounds);

    timer.restart();
    for (int i = 0; i < rounds; ++i) {
        IniFile file(path);
        full.write(file);
        // A failed save ends the run with 1, so the write figure never counts failed saves.
        if (!file.save())
            return 1;
    }
    std::printf("settings.write_us %.1f us\n", double(timer.nsecsElapsed()) / 1000.0 / rounds);
    return 0;
}
