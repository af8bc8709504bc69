#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

namespace halyx {

class Events;
class Scheduler;
class StatusLog;

// Users whose PRIVMSG and NOTICE lines are dropped unseen. An entry matches by address (user@host)
// or by nickname, whole texts without case; entries are permanent or count down in whole minutes.
class IgnoreList : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int capacity = 500;
    static constexpr int permanent = 0;
    // Add with this many minutes to use the default ignore time chosen on the page.
    static constexpr int defaultTime = -1;
    static constexpr qint64 minuteMs = 60000;
    enum Column { NicknameColumn, AddressColumn, TimeLeftColumn, ColumnCount };

    // The choices of the default ignore time, in minutes (0 = permanent).
    static const QList<int> &timeChoices();
    static QString timeChoiceText(int index);
    static QString timeLeftText(int minutes);

    // scheduler: runs the countdown of timed entries, a minute at a time.
    IgnoreList(StatusLog &status, Events &events, Scheduler &scheduler, QObject *parent = nullptr);

    void setDefaultTimeIndex(int index);
    int defaultTimeIndex() const { return defaultIndex; }

    bool isIgnored(const QString &nickname, const QString &address) const;
    // Adds an entry for minutes (0 permanent, -1 the default time); false when the list is full
    // or the user is ignored already.
    bool add(const QString &nickname, const QString &address, int minutes);
    void remove(int row);
    void removeAll();
    // Restores the permanent entries kept in the settings.
    void restore(const QStringList &nicknames);
    QStringList permanentNicknames() const;

    int count() const { return int(entries.size()); }
    QString nicknameAt(int row) const { return entries.at(std::size_t(row)).nickname; }
    QString addressAt(int row) const { return entries.at(std::size_t(row)).address; }
    int minutesLeftAt(int row) const { return entries.at(std::size_t(row)).minutesLeft; }

    // One minute has passed: timed entries count down; the last minute removes them.
    void tick();
    bool timerRunning() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Entry
    {
        QString nickname;
        QString address;
        int minutesLeft; // 0 = permanent
    };
    bool matches(const Entry &entry, const QString &nickname, const QString &address) const;
    bool hasTimedEntries() const;

    StatusLog &status;
    Events &events;
    std::vector<Entry> entries;
    int defaultIndex = 3;
    Scheduler &scheduler;
    const int countdown; // the scheduler's job that calls tick() every minute
};

} // namespace halyx
