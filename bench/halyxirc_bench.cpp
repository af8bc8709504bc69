// Transcript speed and memory: adding lines to a visible view that follows the newest line, the
// heap each stored line costs, and laying out 100,000 lines again after a resize.
#include "chat/Transcript.h"
#include "chat/TranscriptViewport.h"
#include "ui/ChatTextView.h"

#include <QApplication>
#include <QElapsedTimer>

#include <malloc.h>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <vector>

using namespace halyx;

namespace {

constexpr int lineTotal = 100000;
// Lines handled per turn of the event loop: about what one 4 KiB socket read carries.
constexpr int linesPerBatch = 40;

const char *const vocabulary[] = {
    "hello", "there", "the", "server", "is", "lagging", "again", "tonight", "who", "wants", "to", "play",
    "a", "round", "of", "trivia", "http://example.org/page", "linux", "kernel", "compiled", "fine",
    "yes", "no", "maybe", "later", "coffee", "#channel", "nickname", "brb", "lol", "what", "about",
    "version", "2.0", "release", "notes", "are", "out", "now", "check", "them", "please", "thanks",
};

// Deterministic lines of about length characters: a nickname, words, and now and then a colour
// or bold code.
std::vector<QString> makeLines(int count, int length = 100)
{
    std::vector<QString> lines;
    lines.reserve(std::size_t(count));
    quint32 seed = 12345;
    const auto next = [&seed](quint32 range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    const quint32 words = sizeof(vocabulary) / sizeof(vocabulary[0]);
    for (int i = 0; i < count; ++i) {
        QString line = QStringLiteral("<nick%1> ").arg(next(500));
        while (line.size() < length) {
            switch (next(10)) {
            case 0:
                line += QChar(0x03) + QString::number(next(16));
                break;
            case 1:
                line += QChar(0x03) + QStringLiteral("%1,%2").arg(next(16)).arg(next(16));
                break;
            case 2:
                line += QChar(0x02);
                break;
            default:
                break;
            }
            line += QLatin1String(vocabulary[next(words)]) + QLatin1Char(' ');
        }
        lines.push_back(line);
    }
    return lines;
}

Theme chatTheme()
{
    Theme theme = Theme::statusChatView();
    for (KindLook &look : theme.kinds)
        look.fontName = QStringLiteral("DejaVu Sans");
    return theme;
}

void report(const char *name, double value, const char *unit)
{
    std::printf("%s %.1f %s\n", name, value, unit);
    std::fflush(stdout);
}

double addToVisibleView(const std::vector<QString> &lines)
{
    Transcript transcript(chatTheme());
    ChatTextView view(transcript);
    view.resize(800, 600);
    view.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        transcript.addLine(LineKind::Other, lines[i]);
        if ((i + 1) % linesPerBatch == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1000.0 / double(lines.size());
}

double bytesPerLine(const std::vector<QString> &lines, int viewWidth = 800)
{
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    auto *transcript = new Transcript(chatTheme());
    TranscriptViewport viewport(*transcript);
    viewport.resize(QSize(viewWidth, 600));
    for (const QString &line : lines)
        transcript->addLine(LineKind::Other, line);
    // Full blocks are compressed on a worker thread; the figure is what a chat keeps.
    transcript->waitForPacking();
    const std::size_t after = mallinfo2().uordblks;
    delete transcript;
    return double(after - before) / double(lines.size());
}

double relayoutMilliseconds(const std::vector<QString> &lines)
{
    Transcript transcript(chatTheme());
    TranscriptViewport viewport(transcript);
    viewport.resize(QSize(800, 600));
    for (const QString &line : lines)
        transcript.addLine(LineKind::Other, line);
    transcript.waitForPacking();
    viewport.wordsAdded(0);
    std::vector<double> times;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer timer;
        timer.start();
        viewport.resize(QSize(round % 2 ? 800 : 640, 600));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Switching between two chats of 100,000 lines each, as the main window does it: the shown
// chat's view is hidden, the other placed and shown, then drawn at once. Milliseconds for the
// median and the slowest tenth of 40 switches.
std::pair<double, double> switchMilliseconds(const std::vector<QString> &lines)
{
    Transcript first(chatTheme());
    Transcript second(chatTheme());
    QWidget window;
    window.resize(800, 600);
    auto *firstView = new ChatTextView(first, &window);
    auto *secondView = new ChatTextView(second, &window);
    firstView->setGeometry(window.rect());
    secondView->hide();
    window.show();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        first.addLine(LineKind::Other, lines[i]);
        second.addLine(LineKind::Other, lines[lines.size() - 1 - i]);
        if ((i + 1) % linesPerBatch == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    std::vector<double> times;
    ChatTextView *shown = firstView;
    for (int round = 0; round < 40; ++round) {
        ChatTextView *next = shown == firstView ? secondView : firstView;
        QElapsedTimer timer;
        timer.start();
        next->setGeometry(window.rect());
        shown->hide();
        next->show();
        next->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        shown = next;
        QCoreApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 9 / 10]};
}

} // namespace

namespace halyx::bench {
void runNickListBenchmarks();
void runInboundBenchmark();
void runDccBenchmark();
void runChannelListBenchmarks();
}

int main(int argc, char *argv[])
{
    // Figures are compared run against run, so they are taken the same way with or without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Groups named on the command line ("halyxirc-bench dcc switch") run alone; none runs them all.
    const QStringList only = app.arguments().mid(1);
    const auto wanted = [&only](const char *group) { return only.isEmpty() || only.contains(QLatin1String(group)); };
    const std::vector<QString> lines = makeLines(lineTotal);

    if (wanted("transcript")) {
        report("transcript.add_us_per_line", addToVisibleView(lines), "us");
        report("transcript.bytes_per_line", bytesPerLine(lines), "bytes");
        const std::vector<QString> chatLines = makeLines(lineTotal, 80);
        report("transcript.bytes_per_80char_line", bytesPerLine(chatLines), "bytes");
        report("transcript.bytes_per_80char_line_narrow", bytesPerLine(chatLines, 240), "bytes");
        report("transcript.relayout_100k_ms", relayoutMilliseconds(lines), "ms");
    }
    if (wanted("switch")) {
        const auto [median, slowTenth] = switchMilliseconds(lines);
        report("switch.draw_ms_median", median, "ms");
        report("switch.draw_ms_p90", slowTenth, "ms");
    }
    if (wanted("nicklist"))
        bench::runNickListBenchmarks();
    if (wanted("inbound"))
        bench::runInboundBenchmark();
    if (wanted("dcc"))
        bench::runDccBenchmark();
    if (wanted("channellist"))
        bench::runChannelListBenchmarks();
    return 0;
}
