// Nick list speed: filling a big channel from NAMES replies, and the cost of one join, part,
// nick change and mode change, which must not grow with the channel's size.
#include "chat/NickList.h"

#include <QElapsedTimer>

#include <cstdio>

namespace halyx::bench {

namespace {

QList<QPair<NickGroup, QString>> namesReply(int first, int count)
{
    QList<QPair<NickGroup, QString>> members;
    for (int n = first; n < first + count; ++n) {
        const NickGroup group = n % 50 == 0 ? NickGroup::Operator : n % 20 == 0 ? NickGroup::Voiced : NickGroup::Other;
        members.append({group, QStringLiteral("user%1_%2").arg((n * 7919) % 100003).arg(n)});
    }
    return members;
}

// Mean microseconds of one change in a channel of the given size.
double changeMicroseconds(int size)
{
    NickList list;
    for (int first = 0; first < size; first += 60)
        list.addMany(namesReply(first, std::min(60, size - first)));
    constexpr int rounds = 20000;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        const QString nick = QStringLiteral("joiner%1").arg(i);
        list.add(NickGroup::Other, nick);                        // join
        list.setGroup(nick, NickGroup::Operator);                // mode change
        list.rename(nick, nick + QStringLiteral("_away"));       // nick change
        list.remove(nick + QStringLiteral("_away"));             // part
    }
    return double(timer.nsecsElapsed()) / 1000.0 / (rounds * 4.0);
}

} // namespace

void runNickListBenchmarks()
{
    QElapsedTimer timer;
    constexpr int repeats = 5;
    qint64 best = -1;
    for (int r = 0; r < repeats; ++r) {
        NickList list;
        timer.start();
        for (int first = 0; first < 10000; first += 60)
            list.addMany(namesReply(first, std::min(60, 10000 - first)));
        const qint64 elapsed = timer.nsecsElapsed();
        if (list.count() != 10000)
            std::fprintf(stderr, "nick list holds %d members, not 10000\n", list.count());
        best = best < 0 ? elapsed : std::min(best, elapsed);
    }
    std::printf("nicklist.add_10k_ms %.2f ms\n", double(best) / 1e6);
    std::printf("nicklist.change_us_1k %.3f us\n", changeMicroseconds(1000));
    std::printf("nicklist.change_us_10k %.3f us\n", changeMicroseconds(10000));
}

} // namespace halyx::bench
