#include "sound/SoundTable.h"

#include "base/Settings.h"

#include <array>

namespace halyx::SoundTable {

namespace {

struct Entry
{
    const char *name;
    bool interrupting;
};

// Connecting, leaving, being kicked, being opped, a new nickname, chat requests and floods restart
// their sound; every other event waits politely for its player to be idle.
constexpr std::array<Entry, eventCount> entries{{
    {"You Connecting to Server", true},
    {"You Disconnecting from Server", true},
    {"A User on your Notify List has Joined IRC", false},
    {"A User on your Notify List as Left IRC", false},
    {"You Joining Channel", true},
    {"You Leaving Channel", true},
    {"You Being Kicked from Channel", true},
    {"A User is Joining Channel", false},
    {"A User is Leaving Channel", false},
    {"A User is Kicked from Channel", false},
    {"A User is Quitting IRC", false},
    {"You Receiving Invitation to Join a Channel", false},
    {"You are Promoted to Channel Operator", true},
    {"You are No longer Channel Operator", false},
    {"You are Promoted to Channel Voice", false},
    {"You are No longer Channel Voice", false},
    {"A User is Promoted to Channel Operator", false},
    {"A User is No longer Channel Operator", false},
    {"A User is Promoted to Channel Voice", false},
    {"A User is No longer Channel Voice", false},
    {"Someone being Banned", false},
    {"Someone being UnBanned", false},
    {"You Changing Nickname", true},
    {"A User is Changing Nickname", false},
    {"A User is Requesting a Private Chat", true},
    {"Inbound Message", false},
    {"Inbound Action", false},
    {"You Sending Message", false},
    {"A User is Requesting a DCC Chat", true},
    {"Inbound DCC File Transfer Request", false},
    {"Inbound DCC File Transfer Finish", false},
    {"Outbound DCC File Transfer Finish", false},
    {"You are being Flooded", true},
    {"Channel Topic has Changed", false},
    {"Channel Mode has Changed", false},
}};

} // namespace

QString eventName(int index)
{
    if (index < 0 || index >= eventCount)
        return {};
    return QString::fromLatin1(entries[size_t(index)].name);
}

bool interrupts(int index)
{
    return index >= 0 && index < eventCount && entries[size_t(index)].interrupting;
}

int indexOf(const QString &raisedName)
{
    // The whole name is compared, never a part of it: an event whose name happens to appear in
    // another entry (or in a linked file's path) must not take that entry's sound.
    for (int index = 0; index < eventCount; ++index)
        if (raisedName.compare(QLatin1String(entries[size_t(index)].name), Qt::CaseInsensitive) == 0)
            return index;
    return -1;
}

QString entryText(int index, const SoundSlot &slot)
{
    const QString name = eventName(index);
    return slot.file.isEmpty() ? name : name + QStringLiteral(" - ") + slot.file;
}

} // namespace halyx::SoundTable
