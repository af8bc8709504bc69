// Finding text in a long chat: one search over 100,000 lines, as each key typed in the find bar
// runs one.
#include "chat/Transcript.h"
#include "chat/TranscriptSearch.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

using namespace halyx;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    Transcript transcript;
    transcript.setTextEdges(0, 800);
    constexpr int lineCount = 100000;
    for (int n = 0; n < lineCount; ++n)
        transcript.addLine(LineKind::Other, QStringLiteral("<nick%1> a typical line of chat number %2 with \x02some\x02 words in it")
                                                .arg(n % 50)
                                                .arg(n));
    // As a chat left alone holds them: its full blocks compressed.
    transcript.waitForPacking();

    const auto measure = [&](const char *name, const QString &needle, qsizetype expected) {
        constexpr int rounds = 20;
        qint64 best = std::numeric_limits<qint64>::max();
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer timer;
            timer.start();
            const QList<TextMatch> found = TranscriptSearch::findAll(transcript, needle);
            best = std::min(best, timer.nsecsElapsed());
            if (expected >= 0 && found.size() != expected) {
                std::fprintf(stderr, "%s: %lld matches, expected %lld\n", name, qlonglong(found.size()), qlonglong(expected));
                std::exit(1);
            }
        }
        std::printf("%s %.2f ms\n", name, double(best) / 1e6);
    };
    measure("transcript.find_100k_ms", QStringLiteral("NUMBER 99999 "), 1);
    measure("transcript.find_100k_common_word_ms", QStringLiteral("words"), lineCount);
    measure("transcript.find_100k_unicode_ms", QString::fromUtf8("Grüße"), 0);
    // The worst case: every line holds the needle's plain letters and is decoded.
    measure("transcript.find_100k_unicode_every_line_ms", QString::fromUtf8("wörds"), 0);
    return 0;
}
