#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace halyx {

class ChatWindow;
class ServerFeatures;

// One letter of a channel MODE line with its sign and, when it takes one, its argument.
struct ModeChange
{
    QChar letter;
    bool adding = true;
    QString argument;
    bool operator==(const ModeChange &) const = default;
};

// What applying one change to a channel window leads to: the Server line to write (empty for
// none) and the events to raise, each marked whether it goes with the line or is raised always.
struct ModeOutcome
{
    struct Event
    {
        QString name;
        QStringList arguments;
        bool withLine = false; // raised only when the line is written
    };
    QString line;
    QList<Event> events;
};

// Cuts a channel MODE into its changes and applies them to a channel window: its mode fields,
// its nick list groups and the user's own standing.
namespace ModeChanges {

// The user limit a channel window keeps while no limit is set.
inline constexpr int noLimit = 100;

// The mode string's letters paired with the arguments in order. "+" and "-" set the sign for the
// letters after them. Whether a letter takes an argument follows what the server announced.
// A change that needs an argument the line does not carry is left out: it cannot be applied, and
// taking no argument keeps the following letters' arguments right.
QList<ModeChange> parse(const QString &modeString, const QStringList &arguments, const ServerFeatures &features);

// Applies one change to window and says what to show. setter is the nickname of the line's
// source, ownNick the user's current nickname.
ModeOutcome apply(ChatWindow &window, const ModeChange &change, const QString &setter, const QString &ownNick,
                  const ServerFeatures &features);

} // namespace ModeChanges
} // namespace halyx
