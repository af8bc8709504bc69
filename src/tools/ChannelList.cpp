/*
 * Builds a channel list as a flat table model whose rows are positions in shown, which in turn
 * holds indexes into entries, the replies in arrival order. add() stores every reply and queues
 * the indexes the current filter accepts in arrived. A single-shot timer then sorts each batch and
 * merges it into the already sorted shown. finish() and refuse() flush what remains and return to
 * idle. refilter() rebuilds shown from all entries in chunks paced by a zero-interval timer, and
 * sort() reorders shown while keeping persistent indexes on their entries.
 */
#include "tools/ChannelList.h"

#include "base/OutgoingLines.h"
#include "chat/FormatCodes.h"

#include <algorithm>
#include <array>

namespace halyx {

namespace AdultWords {

// The order of the list does not matter, because words are looked up by their first two
// characters. "stud " keeps its trailing space, so it only matches when a space follows it.
const QStringList &words()
{
    static const QStringList list = {
        QStringLiteral("sex"), QStringLiteral("bi"), QStringLiteral("pics"), QStringLiteral("gay"), QStringLiteral("flirt"),
        QStringLiteral("ass"), QStringLiteral("hot"), QStringLiteral("anal"), QStringLiteral("adult"), QStringLiteral("jac"),
        QStringLiteral("bdsm"), QStringLiteral("porn"), QStringLiteral("perv"), QStringLiteral("suck"), QStringLiteral("slave"),
        QStringLiteral("avi"), QStringLiteral("fuck"), QStringLiteral("pix"), QStringLiteral("jpg"), QStringLiteral("naked"),
        QStringLiteral("xxx"), QStringLiteral("swing"), QStringLiteral("lez"), QStringLiteral("lover"), QStringLiteral("cuseeme"),
        QStringLiteral("butt"), QStringLiteral("69"), QStringLiteral("pictures"), QStringLiteral("cum"), QStringLiteral("gang"),
        QStringLiteral("blow"), QStringLiteral("shit"), QStringLiteral("lick"), QStringLiteral("sux"), QStringLiteral("fantasy"),
        QStringLiteral("horny"), QStringLiteral("spank"), QStringLiteral("slut"), QStringLiteral("strip"), QStringLiteral("swap"),
        QStringLiteral("hung"), QStringLiteral("nude"), QStringLiteral("lesbian"), QStringLiteral("fag"), QStringLiteral("masturbate"),
        QStringLiteral("bi-"), QStringLiteral("bis"), QStringLiteral("bic"), QStringLiteral("gif"), QStringLiteral("bif"),
        QStringLiteral("bim"), QStringLiteral("rape"), QStringLiteral("bang"), QStringLiteral("subdom"), QStringLiteral("pedo"),
        QStringLiteral("breast"), QStringLiteral("bear"), QStringLiteral("orgy"), QStringLiteral("femdom"), QStringLiteral("piss"),
        QStringLiteral("pee"), QStringLiteral("affair"), QStringLiteral("subfem"), QStringLiteral("babe"), QStringLiteral("pillow"),
        QStringLiteral("leather"), QStringLiteral("fetish"), QStringLiteral("whip"), QStringLiteral("heels"), QStringLiteral("voyeur"),
        QStringLiteral("dork"), QStringLiteral("dick"), QStringLiteral("cock"), QStringLiteral("dyke"), QStringLiteral("lingerie"),
        QStringLiteral("cunt"), QStringLiteral("twat"), QStringLiteral("dildo"), QStringLiteral("orgasm"), QStringLiteral("masterbate"),
        QStringLiteral("jerk"), QStringLiteral("transvestite"), QStringLiteral("bsdm"), QStringLiteral("incest"), QStringLiteral("indecent"),
        QStringLiteral("necro"), QStringLiteral("scat"), QStringLiteral("penis"), QStringLiteral("tits"), QStringLiteral("pussy"),
        QStringLiteral("bitch"), QStringLiteral("smut"), QStringLiteral("fserv"), QStringLiteral("exhibitioni"), QStringLiteral("bifem"),
        QStringLiteral("passion"), QStringLiteral("sodom"), QStringLiteral("dirty"), QStringLiteral("submi"), QStringLiteral("amazon"),
        QStringLiteral("latex"), QStringLiteral("erotic"), QStringLiteral("beastiality"), QStringLiteral("centerfold"), QStringLiteral("balls"),
        QStringLiteral("scrotum"), QStringLiteral("testicle"), QStringLiteral("bondage"), QStringLiteral("oral"), QStringLiteral("uncut"),
        QStringLiteral("urine"), QStringLiteral("nudi"), QStringLiteral("boink"), QStringLiteral("homo"), QStringLiteral("brothel"),
        QStringLiteral("whore"), QStringLiteral("enema"), QStringLiteral("escort"), QStringLiteral("prostit"), QStringLiteral("stud "),
        QStringLiteral("titt"),
    };
    return list;
}

namespace {

// The words by their first two characters (all are ASCII and at least two long), so a text is
// scanned once instead of once per word.
struct WordTable
{
    // There is one bucket per pair of ASCII characters, at index first*128+second; "ab" lands at
    // 97*128+98 = 12514.
    std::array<std::vector<QString>, 128 * 128> byStart;
    WordTable()
    {
        for (const QString &word : words())
            byStart[std::size_t(word.at(0).unicode() * 128 + word.at(1).unicode())].push_back(word);
    }
};

} // namespace

// The text must already be lower-case, because the words are. A word matches anywhere in the text,
// not only as a whole word, so "hot" also matches within "photo".
bool occursIn(QStringView lowered)
{
    static const WordTable table;
    // last is size-1 so that i+1 stays in range. For empty or one-character text the loop never
    // runs and the answer is false.
    const qsizetype last = lowered.size() - 1;
    for (qsizetype i = 0; i < last; ++i) {
        const char16_t first = lowered.at(i).unicode();
        const char16_t second = lowered.at(i + 1).unicode();
        if (first >= 128 || second >= 128)
            continue;
        for (const QString &word : table.byStart[std::size_t(first * 128 + second)])
            if (lowered.mid(i).startsWith(word))
                return true;
    }
    return false;
}

} // namespace AdultWords

bool ChannelFilter::accepts(const ChannelListEntry &entry) const
{
    // The keyword is trimmed at every call and matched with case in the raw "name users :topic"
    // text. A keyword that is empty after trimming accepts every entry. The user bounds are
    // inclusive, and names shorter than two characters are always dropped.
    if (keywordOn && !entry.text.contains(keyword.trimmed()))
        return false;
    if (entry.name.size() < 2)
        return false;
    if (entry.users < minimumUsers || entry.users > maximumUsers)
        return false;
    return !(removeAdult && entry.adult);
}

ChannelList::ChannelList(QObject *parent)
    : QAbstractTableModel(parent)
{
    // add() restarts this single-shot timer only when it is not already running, so all arrivals
    // within one interval land in one merge. The zero-interval refilter timer runs the next chunk
    // as soon as the event loop is free.
    batchTimer.setSingleShot(true);
    batchTimer.setInterval(batchIntervalMs);
    connect(&batchTimer, &QTimer::timeout, this, &ChannelList::flushArrivals);
    refilterTimer.setInterval(0);
    connect(&refilterTimer, &QTimer::timeout, this, &ChannelList::refilterStep);
}

QString ChannelList::request(const QString &serverPrefix, bool specialProcessing) const
{
    // With special processing, or a server prefix containing "undernet" in any case, the request
    // passes the user range to the server. Otherwise the plain list is requested and all filtering
    // happens locally.
    if (specialProcessing || serverPrefix.toLower().contains(QStringLiteral("undernet")))
        return OutgoingLines::listByUsers(current.minimumUsers, current.maximumUsers);
    return OutgoingLines::list();
}

void ChannelList::setPhase(Phase next)
{
    const bool wasBusy = isBusy();
    phase = next;
    // The signal fires only when isBusy() changes across the phase change.
    if (wasBusy != isBusy())
        Q_EMIT busyChanged(isBusy());
}

void ChannelList::start(int expected)
{
    // Both timers stop first so that no pending flush or refilter step touches the cleared
    // vectors. The expected count is clamped to at least 1 so progress never has a zero maximum.
    refilterTimer.stop();
    batchTimer.stop();
    beginResetModel();
    entries.clear();
    shown.clear();
    arrived.clear();
    endResetModel();
    expectedCount = qMax(1, expected);
    setPhase(Phase::Receiving);
    Q_EMIT progress(0, expectedCount);
}

void ChannelList::add(const QString &channel, int users, const QString &topic)
{
    // A reply without its 321 (some servers leave it out) starts the list itself.
    if (phase != Phase::Receiving)
        start(expectedCount > 0 ? expectedCount : 60000);
    ChannelListEntry entry;
    entry.name = channel.trimmed();
    entry.users = users;
    entry.topic = topic;
    // text keeps the untrimmed channel and the raw topic, shaped like "#a 12 :topic", for the
    // keyword filter. sortKey is the case-folded name used by the name column and as the
    // tie-break.
    entry.text = channel + u' ' + QString::number(users) + QStringLiteral(" :") + topic;
    entry.sortKey = entry.name.toCaseFolded();
    entry.plainTopic = FormatCodes::strip(topic);
    // The count is left out: a channel of 69 users is not an adult theme.
    entry.adult = AdultWords::occursIn(QString(entry.name + u' ' + topic).toLower());
    entries.push_back(std::move(entry));
    // shown and arrived store this entry index. entries only grows until start() clears it, so
    // stored indexes stay valid.
    const int index = int(entries.size()) - 1;
    if (current.accepts(entries.back()))
        arrived.push_back(index);
    if (!batchTimer.isActive())
        batchTimer.start();
}

void ChannelList::flushArrivals()
{
    // Progress is capped at expectedCount because more replies can arrive than were announced.
    // With no arrivals the view is not reset.
    Q_EMIT progress(qMin(received(), expectedCount), expectedCount);
    if (arrived.empty())
        return;
    sortRows(arrived);
    std::vector<int> merged;
    merged.reserve(shown.size() + arrived.size());
    // std::merge needs both ranges ordered by the same before(): shown already is, and the batch
    // was just sorted.
    std::merge(shown.begin(), shown.end(), arrived.begin(), arrived.end(), std::back_inserter(merged),
               [this](int left, int right) { return before(left, right); });
    arrived.clear();
    beginResetModel();
    shown.swap(merged);
    endResetModel();
}

void ChannelList::finish()
{
    batchTimer.stop();
    flushArrivals();
    setPhase(Phase::Idle);
    Q_EMIT progress(expectedCount, expectedCount);
    Q_EMIT statusText(readyText());
}

void ChannelList::refuse()
{
    batchTimer.stop();
    // Arrivals still waiting are merged, so channels received before the refusal stay listed.
    flushArrivals();
    setPhase(Phase::Idle);
    Q_EMIT refused();
}

void ChannelList::refilter()
{
    // Ignored while receiving, since add() already applies the current filter to each arrival.
    if (phase == Phase::Receiving)
        return;
    beginResetModel();
    shown.clear();
    endResetModel();
    arrived.clear();
    // shown starts empty and scanning starts at entry 0. The first chunk runs at once, and later
    // chunks run from the timer.
    refilterNext = 0;
    setPhase(Phase::Refiltering);
    Q_EMIT statusText(QStringLiteral("Sorting Channel List..."));
    Q_EMIT progress(0, qMax(1, received() - 1));
    refilterStep();
}

void ChannelList::refilterStep()
{
    // Each call tests at most refilterChunk entries starting at refilterNext. Accepted indexes
    // gather unsorted in arrived until the last chunk, which sorts them once and swaps them into
    // shown.
    const int end = qMin(received(), refilterNext + refilterChunk);
    for (; refilterNext < end; ++refilterNext)
        if (current.accepts(entries[std::size_t(refilterNext)]))
            arrived.push_back(refilterNext);
    if (refilterNext < received()) {
        Q_EMIT progress(refilterNext, qMax(1, received() - 1));
        refilterTimer.start();
        return;
    }
    refilterTimer.stop();
    sortRows(arrived);
    beginResetModel();
    shown.swap(arrived);
    arrived.clear();
    endResetModel();
    setPhase(Phase::Idle);
    Q_EMIT progress(qMax(1, received() - 1), qMax(1, received() - 1));
    Q_EMIT statusText(readyText());
}

QString ChannelList::readyText() const
{
    return QStringLiteral("Channel List Ready (%1 of %2 Channels shown).").arg(shownCount()).arg(received());
}

QString ChannelList::channelAt(int row) const
{
    // A row outside the shown range gives an empty name.
    if (row < 0 || row >= shownCount())
        return QString();
    return entryAt(row).name;
}

bool ChannelList::before(int left, int right) const
{
    // Entries compare by the chosen column, then by case-folded name; the name column uses the
    // name alone. For users 5 and 9 in descending order, order is -1 and the result is false, so 9
    // comes first.
    const ChannelListEntry &a = entries[std::size_t(left)];
    const ChannelListEntry &b = entries[std::size_t(right)];
    int order = 0;
    switch (sortColumn) {
    case UsersColumn:
        order = a.users < b.users ? -1 : a.users > b.users ? 1 : 0;
        break;
    case TopicColumn:
        order = a.plainTopic.compare(b.plainTopic, Qt::CaseInsensitive);
        break;
    default:
        break;
    }
    if (order == 0)
        order = a.sortKey.compare(b.sortKey);
    if (order == 0)
        return left < right; // arrival order among equals, either way round
    return sortOrder == Qt::AscendingOrder ? order < 0 : order > 0;
}

void ChannelList::sortRows(std::vector<int> &rows) const
{
    std::sort(rows.begin(), rows.end(), [this](int left, int right) { return before(left, right); });
}

void ChannelList::sort(int column, Qt::SortOrder order)
{
    // Out-of-range columns are ignored. Each persistent index is remembered by the entry it shows,
    // not by its row. For example, an index on row 0 showing entry 7 that sorts to row 3 moves to
    // row 3, keeping its column.
    if (column < 0 || column >= ColumnCount)
        return;
    sortColumn = column;
    sortOrder = order;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> entryOf;
    entryOf.reserve(std::size_t(before.size()));
    for (const QModelIndex &index : before)
        entryOf.push_back(shown.at(std::size_t(index.row())));
    sortRows(shown);
    if (!before.isEmpty()) {
        // The reverse map is sized to all entries, with -1 for entries not shown. Each remembered
        // entry came from shown, so its lookup always finds a row.
        std::vector<int> rowOf(entries.size(), -1);
        for (std::size_t row = 0; row < shown.size(); ++row)
            rowOf[std::size_t(shown[row])] = int(row);
        QModelIndexList after;
        for (qsizetype n = 0; n < before.size(); ++n)
            after.append(index(rowOf[std::size_t(entryOf[std::size_t(n)])], before.at(n).column()));
        changePersistentIndexList(before, after);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ChannelList::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a valid parent has no rows and no columns.
    return parent.isValid() ? 0 : shownCount();
}

int ChannelList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ChannelList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= shownCount())
        return {};
    const ChannelListEntry &entry = entryAt(index.row());
    // FormattedTopicRole returns the topic with its format codes. The display and tooltip roles
    // get the stripped topic.
    if (role == FormattedTopicRole)
        return entry.topic;
    if (role == Qt::TextAlignmentRole && index.column() == UsersColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case NameColumn:
        return entry.name;
    case UsersColumn:
        // The display role gets the count as a number and the tooltip gets it as text.
        return role == Qt::DisplayRole ? QVariant(entry.users) : QVariant(QString::number(entry.users));
    case TopicColumn:
        return entry.plainTopic;
    default:
        return {};
    }
}

QVariant ChannelList::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Headers are given only for horizontal sections in the display role.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return QStringLiteral("Channel");
    case UsersColumn:
        return QStringLiteral("Users");
    case TopicColumn:
        return QStringLiteral("Topic");
    default:
        return {};
    }
}

} // namespace halyx
