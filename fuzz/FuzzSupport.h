#pragma once

// What every fuzz target shares: the application object Qt needs, the input cut into lines, and
// a property check that stops the run with a message (libFuzzer and the replay both report it).

#include "base/IniFile.h"
#include "base/LineKind.h"
#include "chat/Transcript.h"
#include "themes/Theme.h"

#include <QByteArray>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                        \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);   \
            std::abort();                                                                            \
        }                                                                                            \
    } while (false)

namespace halyx::fuzz {

// Windows, fonts and pictures need a GUI application; the offscreen platform needs no display.
// It is never destroyed, so the targets' own long-lived objects can still go at exit.
inline void startApplication()
{
    static int argc = 1;
    static char name[] = "halyx-fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Targets that save files go through the atomic save, which syncs every file to disk:
        // on a memory file system that costs nothing, on a disk it costs more than the parsing.
        if (qEnvironmentVariableIsEmpty("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
            qputenv("TMPDIR", "/dev/shm");
        static QGuiApplication *application = new QGuiApplication(argc, argv);
        (void)application;
        // Transcripts of one theme share its fonts while any of them lives, and making them
        // (every glyph advance of eight fonts measured) costs more than most inputs: one
        // transcript of each theme the targets' windows use holds them for the whole run, so
        // windows and worlds made afresh between inputs find them.
        static const Transcript *keepers[] = {new Transcript(Theme::newTheme()), new Transcript(Theme::statusChatView())};
        for (const Transcript *keeper : keepers)
            (void)keeper->lineHeight(LineKind::Other);
    }
}

inline QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input split at LF, a CR before it dropped, each line decoded as files and servers are.
inline QStringList linesOf(const QByteArray &bytes)
{
    QStringList lines;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines << decodeLine(line);
    }
    return lines;
}

} // namespace halyx::fuzz

// Fontconfig, FreeType, HarfBuzz and Qt's font engines fill caches the first time text of a new
// script is measured; those allocations live as long as the process and are not leaks of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libfreetype.so\nleak:libharfbuzz.so\nleak:libQt6Gui.so\n";
}
