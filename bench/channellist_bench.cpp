// Channel list speed: 50,000 LIST replies from the start of the list to a sorted, filtered list
// in a shown view, and re-filtering them after the keyword changed.
#include "tools/ChannelList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>

#include <cstdio>

namespace halyx::bench {

namespace {

constexpr int channelTotal = 50000;
// Replies handled per turn of the event loop: about what one socket read carries.
constexpr int repliesPerTurn = 40;

void report(const char *name, double value, const char *unit)
{
    std::printf("%s %.1f %s\n", name, value, unit);
    std::fflush(stdout);
}

QString topicOf(int n)
{
    static const char *const words[] = {"linux", "help", "music", "\x02news\x02", "games", "\x03" "4chat", "coding", "football"};
    return QStringLiteral("Welcome to channel %1: %2 and %3, be nice").arg(n).arg(QLatin1String(words[n % 8]),
                                                                               QLatin1String(words[(n / 8) % 8]));
}

} // namespace

void runChannelListBenchmarks()
{
    std::vector<QString> names;
    std::vector<QString> topics;
    for (int n = 0; n < channelTotal; ++n) {
        names.push_back(QStringLiteral("#chan%1").arg((n * 7919) % 100003));
        topics.push_back(topicOf(n));
    }

    ChannelList list;
    QTreeView view;
    view.setModel(&list);
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.resize(900, 600);
    view.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    list.start(channelTotal);
    for (int n = 0; n < channelTotal; ++n) {
        list.add(names[std::size_t(n)], n % 300 + 1, topics[std::size_t(n)]);
        if (n % repliesPerTurn == repliesPerTurn - 1)
            QApplication::processEvents();
    }
    list.finish();
    QApplication::processEvents();
    report("channellist.fill_50k_ms", double(timer.nsecsElapsed()) / 1e6, "ms");

    ChannelFilter filter = list.filter();
    filter.keywordOn = true;
    filter.keyword = QStringLiteral("music");
    list.setFilter(filter);
    timer.restart();
    list.refilter();
    while (list.isBusy())
        QApplication::processEvents();
    QApplication::processEvents();
    report("channellist.refilter_50k_ms", double(timer.nsecsElapsed()) / 1e6, "ms");
    report("channellist.refilter_shown", list.shownCount(), "channels");
}

} // namespace halyx::bench
