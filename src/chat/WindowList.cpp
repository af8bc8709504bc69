#include "chat/WindowList.h"

namespace halyx {

namespace {
constexpr Group allGroups[] = {Group::Settings, Group::PublicChat, Group::PrivateChat, Group::DccChat, Group::Files};
}

WindowList::WindowList(QObject *parent)
    : QObject(parent)
{
    for (Group group : allGroups)
        entries.push_back({EntryKind::Header, group, headerCaption(group)});
}

QString WindowList::headerCaption(Group group)
{
    switch (group) {
    case Group::Settings: return QStringLiteral("Settings");
    case Group::PublicChat: return QStringLiteral("Public Chat");
    case Group::PrivateChat: return QStringLiteral("Private Chat");
    case Group::DccChat: return QStringLiteral("DCC Chat");
    case Group::Files: return QStringLiteral("Files");
    }
    return {};
}

int WindowList::headerRow(Group group) const
{
    for (int row = 0; row < count(); ++row)
        if (entries[std::size_t(row)].kind == EntryKind::Header && entries[std::size_t(row)].group == group)
            return row;
    return -1;
}

void WindowList::show(int row)
{
    if (row < 0 || row >= count() || row == shown)
        return;
    shown = row;
    Q_EMIT shownChanged(row);
}

} // namespace halyx
