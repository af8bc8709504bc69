#pragma once

#include <QString>

namespace halyx {

struct SoundSlot;

// The 35 events a sound can be linked to, in the Sound page's order (the order of the s0..s34
// keys in halyx.ini). Names are shown as the page lists them; events are raised with their own
// spellings, so a raised name finds its entry without regard to letter case.
namespace SoundTable {

constexpr int eventCount = 35;

// The event's name as the page shows it; empty outside 0..34.
QString eventName(int index);
// Whether the event's sound starts even while its player is busy (a restart rather than a skip).
bool interrupts(int index);
// The entry of a raised event name, compared without case; -1 when no sound can be linked to it.
int indexOf(const QString &raisedName);
// The page's entry: the event name, or the event name + " - " + the sound file when one is linked.
QString entryText(int index, const SoundSlot &slot);

} // namespace SoundTable
} // namespace halyx
