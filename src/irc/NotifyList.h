#pragma once

#include <QAbstractTableModel>
#include <QSet>
#include <QString>

#include <array>
#include <vector>

namespace halyx {

class Events;
class StatusLog;

// Friends to watch for on the network. While connected the client asks the server which of them
// are on (ISON), says so when one comes or goes, and fills their details from WHOIS and CTCP
// answers.
class NotifyList : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int capacity = 29;
    // How often the server is asked who is on while logged in (after the poll at login).
    static constexpr qint64 pollIntervalMs = 120000;
    // Columns of the view; the details follow the nickname.
    enum Column { NicknameColumn, NameColumn, AddressColumn, ServerColumn, IdleColumn, PingColumn, TimeColumn,
                  VersionColumn, ChannelsColumn, ColumnCount };
    static constexpr int detailCount = ColumnCount - 1;
    using Details = std::array<QString, detailCount>;

    // The detail columns in the order the settings store their "shown" flags.
    static const std::array<Column, detailCount> &settingsOrder();
    static QString columnTitle(int column);
    static int minimumColumnWidth(int column);
    // The characters a nickname may not hold, as the user is told them.
    static QString forbiddenCharacters();

    NotifyList(StatusLog &status, Events &events, QObject *parent = nullptr);

    void setNicknames(const QStringList &nicknames);
    QStringList nicknames() const;
    int count() const { return int(entries.size()); }
    QString nicknameAt(int row) const { return entries.at(std::size_t(row)).nickname; }
    bool isOnline(int row) const { return entries.at(std::size_t(row)).online; }
    QString detail(int row, Column column) const;
    int rowOf(const QString &nickname) const;

    // Whether a detail column is shown; hidden columns are neither shown nor asked for.
    bool columnShown(Column column) const { return shown[std::size_t(column - 1)]; }
    void setColumnShown(Column column, bool on);

    // "ISON a b c", or empty when the list is empty (then nothing is sent).
    QString isonLine() const;
    // The server's answer to ISON: the nicknames on line, separated by blanks.
    void handleIsonReply(const QString &reply);
    // The connection ended: nobody is known to be on line, and the next reply is a first one.
    void resetForDisconnect();
    // The login check found nothing to ask (an empty list): later answers are no longer the
    // login's, so nobody added afterwards is reported as found at login.
    void skipLoginCheck() { firstPoll = false; }
    // The server watches the list for the client (MONITOR): the nicknames in it now are being
    // asked at login, and each one's first answer is the login's.
    void startMonitoredLoginCheck();
    // The server's MONITOR reports: these nicknames came on line (730) or are off line (731).
    void handleMonitorReply(const QStringList &nicknames, bool online);
    // A WHOIS or CTCP result for a watched nickname.
    void setDetail(const QString &nickname, Column column, const QString &value);

    // Adds "NewNick" + the next free number; returns its row, or -1 when the list is full.
    int addUser();
    void removeUser(int row);
    // Renames a row; returns the message for the user when the name is refused for its characters,
    // else empty (a duplicate or empty name keeps the old one silently).
    QString rename(int row, const QString &nickname);
    // Clears a row's details before asking for them again.
    void clearDetails(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // Ask for the details of a nickname that came on line (WHOIS and the shown CTCP columns).
    void refreshRequested(const QString &nickname);
    // A rename was refused; the text is for a message box.
    void renameRefused(const QString &message);
    void columnsShownChanged();
    // Nicknames joined or left the list (added, removed, renamed, replaced by an import): the
    // server is asked about new ones at once.
    void watchChanged(const QStringList &added, const QStringList &removed);

private:
    struct Entry
    {
        QString nickname;
        bool online = false;
        Details details;
    };
    void setOnline(int row, bool online);
    // The server says whether the row's user is on line; atLogin: the answer to the login check.
    void report(int row, bool found, bool atLogin);

    StatusLog &status;
    Events &events;
    std::vector<Entry> entries;
    std::array<bool, detailCount> shown{true, true, true, true, true, true, true, true};
    bool firstPoll = true;
    QSet<QString> monitoredAtLogin; // lower-cased nicknames whose login answer is still due
};

} // namespace halyx
