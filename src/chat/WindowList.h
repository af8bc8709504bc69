#pragma once

#include <QObject>
#include <QString>
#include <vector>

namespace halyx {

// The five groups of the main window, in the order of their headers.
enum class Group { Settings, PublicChat, PrivateChat, DccChat, Files };

enum class EntryKind { Header, Channel, PrivateChat, DccChat };

struct WindowEntry
{
    EntryKind kind = EntryKind::Header;
    Group group = Group::Settings;
    QString caption;
};

// The ordered list of group headers and chat windows that the window picker shows, and which
// entry is shown in the main area.
class WindowList : public QObject
{
    Q_OBJECT
public:
    explicit WindowList(QObject *parent = nullptr);

    static QString headerCaption(Group group);

    int count() const { return int(entries.size()); }
    const WindowEntry &at(int row) const { return entries.at(std::size_t(row)); }
    int headerRow(Group group) const;

    int shownRow() const { return shown; }
    void show(int row);

Q_SIGNALS:
    void shownChanged(int row);

private:
    std::vector<WindowEntry> entries;
    int shown = 0;
};

} // namespace halyx
