#include "irc/ModeChanges.h"

#include "base/EventNames.h"
#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "irc/ServerFeatures.h"

#include <array>

namespace halyx {

namespace {

// The on/off channel modes: the field each sets and the words its line ends with.
struct FlagMode
{
    char letter;
    bool ChannelModes::*field;
    const char *onText;
    const char *offText;
};

constexpr std::array flagModes{
    FlagMode{'m', &ChannelModes::moderated, "Moderated.", "UnModerated."},
    FlagMode{'n', &ChannelModes::noOutsideMessages, "No Outside Messages Allowed.", "Outside Messages Allowed."},
    FlagMode{'t', &ChannelModes::topicByOperatorsOnly, "Topic Changes by Ops Only.", "Topic Changes can be made by anyone."},
    FlagMode{'p', &ChannelModes::isPrivate, "Private.", "Public"},
    FlagMode{'s', &ChannelModes::secret, "Secret.", "Public"},
    FlagMode{'i', &ChannelModes::inviteOnly, "Invite Only.", "Not Invite Only."},
};

// Member modes: the texts of the line and the events for others and for the user.
struct MemberMode
{
    char letter;
    bool adding;
    const char *before; // setter + before + target + after
    const char *after;
    const QString *otherEvent;
    const QString *ownEvent;
};

constexpr std::array memberModes{
    MemberMode{'o', true, " has given ", " Ops.", &EventNames::userOpped, &EventNames::youOpped},
    MemberMode{'o', false, " has De-Opped ", ".", &EventNames::userDeopped, &EventNames::youDeopped},
    MemberMode{'v', true, " has given ", " Voice.", &EventNames::userVoiced, &EventNames::youVoiced},
    MemberMode{'v', false, " has De-Voiced ", ".", &EventNames::userDevoiced, &EventNames::youDevoiced},
    // Half-operators have no events of their own; their changes raise the mode change event.
    MemberMode{'h', true, " has given ", " Half-Ops.", nullptr, nullptr},
    MemberMode{'h', false, " has De-HalfOpped ", ".", nullptr, nullptr},
};

QString signed_(const ModeChange &change)
{
    return QString(change.adding ? QLatin1Char('+') : QLatin1Char('-')) + change.letter;
}

OwnStatus ownStatusOf(NickGroup group)
{
    switch (group) {
    case NickGroup::Operator: return OwnStatus::Operator;
    case NickGroup::Voiced: return OwnStatus::Voiced;
    case NickGroup::Other: return OwnStatus::Other;
    }
    return OwnStatus::Other;
}

// A member mode without a line of its own (owner, admin, a server's own ranks): the line names
// the mode.
QString genericMemberLine(const ModeChange &change, const QString &setter, const QString &target)
{
    return QStringLiteral("*** %1 has set mode %2 on %3.").arg(setter, signed_(change), target);
}

ModeOutcome applyMember(ChatWindow &window, const ModeChange &change, const QString &setter,
                        const QString &ownNick, const ServerFeatures &features)
{
    ModeOutcome out;
    NickList *members = window.nickList();
    const QString &target = change.argument;
    // A member the list does not know leaves the window as it is.
    if (!members || !members->contains(target))
        return out;
    // Every rank the server gave is kept; the member shows the highest one left. A member whose
    // ranks were never listed (joined later, or an old server's NAMES) holds the one shown.
    QString ranks = members->ranksOf(target);
    const NickGroup shown = members->groupOf(target);
    if (ranks.isEmpty() && shown != NickGroup::Other) {
        const qsizetype at = features.memberPrefixes().indexOf(NickList::prefix(shown));
        if (at >= 0 && at < features.memberModes().size())
            ranks = features.memberModes().at(at);
    }
    ranks = features.withRank(ranks, change.letter, change.adding);
    const NickGroup now = features.groupOfRanks(ranks);
    members->setGroup(target, now);
    members->setRanks(target, ranks);
    const bool isOwn = target.compare(ownNick, Qt::CaseInsensitive) == 0;
    if (isOwn)
        window.setOwnStatus(ownStatusOf(now));

    for (const MemberMode &m : memberModes) {
        if (change.letter != QLatin1Char(m.letter) || change.adding != m.adding)
            continue;
        out.line = QStringLiteral("*** ") + setter + QLatin1String(m.before) + target + QLatin1String(m.after);
        if (m.otherEvent)
            out.events.append({*(isOwn ? m.ownEvent : m.otherEvent), {setter, window.channelName(), target}, false});
        else
            out.events.append({EventNames::modeChanged, {setter, window.channelName(), signed_(change)}, true});
        return out;
    }
    // Other member modes a server announces (owner, admin...) are shown by their letter.
    out.line = genericMemberLine(change, setter, target);
    out.events.append({EventNames::modeChanged, {setter, window.channelName(), signed_(change)}, true});
    return out;
}

} // namespace

namespace ModeChanges {

QList<ModeChange> parse(const QString &modeString, const QStringList &arguments, const ServerFeatures &features)
{
    QList<ModeChange> changes;
    qsizetype next = 0;
    bool adding = true;
    for (const QChar letter : modeString) {
        if (letter == QLatin1Char('+') || letter == QLatin1Char('-')) {
            adding = letter == QLatin1Char('+');
            continue;
        }
        ModeChange change{letter, adding, {}};
        if (features.takesArgument(letter, adding)) {
            if (next < arguments.size())
                change.argument = arguments.at(next++).trimmed();
            else if (letter != QLatin1Char('k') || adding)
                continue; // removing a key needs no argument to be applied; anything else does
        }
        changes.append(change);
    }
    return changes;
}

ModeOutcome apply(ChatWindow &window, const ModeChange &change, const QString &setter, const QString &ownNick,
                  const ServerFeatures &features)
{
    ModeOutcome out;
    ChannelModes &modes = window.modes();
    const QString head = QStringLiteral("*** ") + setter;
    const QStringList eventArguments{setter, window.channelName(), signed_(change)};

    for (const FlagMode &flag : flagModes) {
        if (change.letter != QLatin1Char(flag.letter))
            continue;
        modes.*flag.field = change.adding;
        // "Public" is only true once the channel is neither private nor secret.
        const bool stillHidden = (flag.letter == 'p' && modes.secret) || (flag.letter == 's' && modes.isPrivate);
        if (change.adding || !stillHidden)
            out.line = head + QStringLiteral(" has changed the Channel Mode to: ")
                       + QLatin1String(change.adding ? flag.onText : flag.offText);
        if (flag.letter == 'm' && change.adding) {
            out.events.append({EventNames::modeChanged, eventArguments, false});
            out.events.append({EventNames::nowModerated, eventArguments, true});
        } else {
            out.events.append({EventNames::modeChanged, eventArguments, true});
        }
        return out;
    }

    switch (change.letter.unicode()) {
    case 'b':
        out.line = head + (change.adding ? QStringLiteral(" has Banned ") : QStringLiteral(" has UnBanned ")) + change.argument;
        out.events.append({change.adding ? EventNames::banned : EventNames::unbanned,
                           {setter, window.channelName(), change.argument}, true});
        return out;
    case 'k':
        modes.keyOn = change.adding;
        modes.key = change.adding ? change.argument : QString();
        out.line = change.adding ? head + QStringLiteral(" has set Channel Password to ") + change.argument + QLatin1Char('.')
                                 : head + QStringLiteral(" has removed Channel Password.");
        out.events.append({EventNames::modeChanged, eventArguments, false});
        return out;
    case 'l':
        if (change.adding) {
            bool ok = false;
            const int limit = change.argument.toInt(&ok);
            if (!ok || limit < 0)
                return out; // not a number: nothing to set
            modes.limitOn = true;
            modes.userLimit = limit;
            out.line = head + QStringLiteral(" has set Channel User Limit to ") + QString::number(limit) + QLatin1Char('.');
        } else {
            modes.limitOn = false;
            modes.userLimit = noLimit;
            out.line = head + QStringLiteral(" has removed Channel User Limit.");
        }
        out.events.append({EventNames::modeChanged, eventArguments, false});
        return out;
    default:
        break;
    }

    if (features.isMemberMode(change.letter) && !change.argument.isEmpty())
        return applyMember(window, change, setter, ownNick, features);
    // Letters without a meaning here (a server's own modes) are neither shown nor kept.
    return out;
}

} // namespace ModeChanges
} // namespace halyx
