#pragma once

#include <QAbstractTableModel>
#include <QTimer>

#include <vector>

namespace halyx {

// One channel of a LIST reply. The topic keeps its formatting codes; views strip or render them.
struct ChannelListEntry
{
    QString name;
    int users = 0;
    QString topic;
    QString text;    // "channel users :topic" as the server sent it, for the keyword
    QString sortKey;    // the name case-folded, so sorting needs no case-insensitive compares
    QString plainTopic; // the topic without its codes, as the view shows it
    bool adult = false;
};

// The adult-theme word list, matched as substrings of lower-cased text.
namespace AdultWords {
const QStringList &words();
// Whether any word occurs in lowered (already lower-cased).
bool occursIn(QStringView lowered);
} // namespace AdultWords

// What an entry must satisfy to be shown.
struct ChannelFilter
{
    static constexpr int lowestUsers = 1;
    static constexpr int highestUsers = 5000;

    int minimumUsers = 1;
    int maximumUsers = 500;
    bool keywordOn = false;
    QString keyword; // matched as typed (case counts), trimmed
    bool removeAdult = false;

    bool accepts(const ChannelListEntry &entry) const;
    bool operator==(const ChannelFilter &) const = default;
};

// The server's channel list: every entry of the last retrieval in arrival order, and the ones the
// filter lets through, sorted, as a table (channel, users, topic). Entries arrive one reply at a
// time but reach the view in batches, so a list of 50,000 channels never holds up the window.
// Re-filtering works on the received entries without asking the server again.
class ChannelList : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn, UsersColumn, TopicColumn, ColumnCount };
    // The topic with its formatting codes, for views that draw them.
    enum Role { FormattedTopicRole = Qt::UserRole + 1 };
    // How often arriving entries are merged into the shown list while a retrieval runs.
    static constexpr int batchIntervalMs = 100;
    // Entries a re-filter checks per turn of the event loop.
    static constexpr int refilterChunk = 25000;

    explicit ChannelList(QObject *parent = nullptr);

    void setFilter(const ChannelFilter &filter) { current = filter; }
    const ChannelFilter &filter() const { return current; }

    // The request Get Channel List sends: the ranged form (the server filters by user count) on
    // servers known to refuse the plain one or when special processing is asked for.
    QString request(const QString &serverPrefix, bool specialProcessing) const;

    // 321: a new list of about expected entries is coming; everything before is dropped.
    void start(int expected);
    // 322: one entry.
    void add(const QString &channel, int users, const QString &topic);
    // 323: the list is complete.
    void finish();
    // 334: the server refused the list.
    void refuse();
    // Applies the current filter to the received entries again.
    void refilter();

    bool isBusy() const { return phase != Phase::Idle; }
    int received() const { return int(entries.size()); }
    int shownCount() const { return int(shown.size()); }
    // "Channel List Ready (shown of received Channels shown)."
    QString readyText() const;

    const ChannelListEntry &entryAt(int row) const { return entries[shown.at(std::size_t(row))]; }
    QString channelAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    // The gauge: value out of maximum.
    void progress(int value, int maximum);
    // A retrieval or re-filter began (busy) or ended.
    void busyChanged(bool busy);
    // A line for the status list: "Sorting Channel List..." as a re-filter starts, the ready
    // text when the list is complete.
    void statusText(const QString &text);
    void refused();

private:
    enum class Phase { Idle, Receiving, Refiltering };
    void setPhase(Phase next);
    void flushArrivals();
    void refilterStep();
    bool before(int left, int right) const;
    void sortRows(std::vector<int> &rows) const;

    std::vector<ChannelListEntry> entries;
    std::vector<int> shown;   // indexes into entries, in the view's order
    std::vector<int> arrived; // passed the filter, not yet merged into shown
    ChannelFilter current;
    Phase phase = Phase::Idle;
    int expectedCount = 0;
    int refilterNext = 0;
    int sortColumn = NameColumn;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    QTimer batchTimer;
    QTimer refilterTimer;
};

} // namespace halyx
