#pragma once

#include <QString>
#include <QStringList>

namespace halyx::MessageSplitter {

// Room the server needs for the sender's prefix (":nick!user@host ") when it relays a message;
// kept free so what others receive still fits one protocol line.
inline constexpr int relayPrefixReserve = 100;

// Cuts text into pieces that fit one line "<command> <target> :<piece>" as others receive it.
// Pieces end at a blank when one is near the limit, never inside a character; their UTF-8 bytes
// stay within budget. Text that fits is returned whole.
QStringList split(const QString &text, int budgetBytes);

// The bytes left for the text of "<command> <target> :" after the relay prefix.
int budgetFor(const QString &command, const QString &target);
// The bytes left after lineHead (the line as built with an empty text) and the relay prefix.
int budgetAfter(const QString &lineHead);

} // namespace halyx::MessageSplitter
