#pragma once

#include <QString>
#include <QStringList>

namespace halyx::MenuModText {

// What the placeholders of a menu mod command stand for when it is chosen.
struct Placeholders
{
    QString nick;     // "<nick>": the selected nickname or the chat partner
    QString channel;  // "<channel>": the channel or the partner
    QString yourNick; // "<yournick>": the nickname in use
};

// Puts the values in for "<nick>", "<channel>" and "<yournick>" and removes "<word>", in one
// pass: a value that itself holds a placeholder stays as it is.
QString substitute(const QString &command, const Placeholders &values);

// Cuts a command text into its commands at every two blanks followed by "/" (each later
// command begins with its "/"); empty pieces are dropped.
QStringList cut(const QString &command);

} // namespace halyx::MenuModText
