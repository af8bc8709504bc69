/*
 * Runs the user's scripting objects against client events. Every raised event reaches handle,
 * which walks a copy of the loaded objects and offers the event to each; offer picks the action
 * from the object's type and the event's name. Each action checks the object's channel, the ignore
 * list and its user lists before sending lines through the core and noting them in the event's
 * window. The meaning of the ninth and tenth fields depends on the event: address and channel for
 * a join, channel and victim for a kick or deop, said text and channel for a message. Because sent
 * lines can raise further events, handle bounds how deeply it nests.
 */
#include "scripting/ObjectEngine.h"

#include "base/CoreServices.h"
#include "base/EventNames.h"
#include "base/Events.h"
#include "base/OutgoingLines.h"
#include "chat/ChatWindow.h"
#include "chat/FormatCodes.h"
#include "commands/MessageSplitter.h"
#include "irc/InboundChecks.h"
#include "irc/InquiryAsker.h"
#include "scripting/FileOffers.h"
#include "scripting/ObjectRules.h"
#include "scripting/ScriptLibrary.h"

#include <QScopedValueRollback>

namespace halyx {

namespace {

// The options greet, farewell and auto-text share for how a text goes out.
enum SendOption { PrivateMessage = 0, PrivateNotice = 1, PrivateAction = 2, ChannelMessage = 3, ChannelAction = 4, RawCommand = 5 };

int optionOf(const QString &value)
{
    bool ok = false;
    const int option = value.toInt(&ok);
    // Only a single character that parses as a number counts: "3" gives 3, while "", "x", "03" or
    // "10" give -1, which sendMessage ignores.
    return ok && value.size() == 1 ? option : -1;
}

// One protocol line: nothing received can start a second one.
QString oneLine(QString text)
{
    for (QChar &c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            c = QLatin1Char(' ');
    return text;
}

using LineBuilder = QString (*)(const QString &, const QString &);

} // namespace

ObjectEngine::ObjectEngine(const Parts &given, QObject *parent)
    : QObject(parent)
    , parts(given)
{
    connect(&parts.events, &Events::raised, this, &ObjectEngine::handle);
}

ObjectEngine::Event ObjectEngine::eventFrom(ChatWindow *window, const QString &name, const QStringList &arguments)
{
    // QStringList::value gives an empty string for a missing index, so an event with fewer than
    // three arguments still fills every field.
    Event event{window, name, arguments.value(0), arguments.value(1), arguments.value(2)};
    // A private or DCC message carries no channel text: nothing in it is offered as one.
    if (name == EventNames::inboundMessage && !(window && window->isChannel()))
        event.ninth = event.tenth = QString();
    return event;
}

void ObjectEngine::handle(ChatWindow *window, const QString &name, const QStringList &arguments)
{
    // Nothing to do while scripting is off or no object is loaded.
    if (parts.library.isDisabled() || parts.library.loadedObjects().empty())
        return;
    // A line sent by an answer can raise another event, which calls handle again before the outer
    // call returns; this caps that chain at maxNesting levels.
    if (depth >= maxNesting) {
        parts.core.statusOutput(QStringLiteral("Scripting objects stopped answering: their answers raised events too deep"));
        return;
    }
    // The rollback puts depth back on every return path, including one reached from a nested call.
    const QScopedValueRollback<int> nested(depth, depth + 1);
    const Event event = eventFrom(window, name, arguments);
    // A copy: an answer may rebuild the list while it is walked.
    const std::vector<ScriptObject> objects = parts.library.loadedObjects();
    for (const ScriptObject &object : objects)
        offer(object, event);
}

void ObjectEngine::offer(const ScriptObject &object, const Event &event)
{
    const QString &name = event.name;
    switch (object.type) {
    case ObjectType::Greet:
        if (name == EventNames::userJoining)
            greetOrFarewell(object, event);
        break;
    case ObjectType::Farewell:
        if (name == EventNames::userLeaving)
            greetOrFarewell(object, event);
        break;
    case ObjectType::AutoOp:
        if (name == EventNames::userJoining)
            giveStatus(object, event, QStringLiteral("+o"));
        break;
    case ObjectType::AutoVoice:
        if (name == EventNames::userJoining)
            giveStatus(object, event, QStringLiteral("+v"));
        break;
    case ObjectType::AutoProtect:
        if (name == EventNames::userKicked || name == EventNames::userDeopped)
            protect(object, event);
        break;
    case ObjectType::AutoSend:
        if (name == EventNames::inboundMessage)
            autoSend(object, event);
        break;
    case ObjectType::AutoText:
        if (name == EventNames::inboundMessage)
            autoText(object, event);
        break;
    }
}

bool ObjectEngine::isDropped(const QString &nick, const QString &userHost) const
{
    // Both the nickname and the address are lowercased before the check; callers pass an empty
    // address when none is known.
    return parts.checks.isIgnored(nick.toLower(), userHost.toLower());
}

bool ObjectEngine::isOperatorIn(ChatWindow *window) const
{
    // A null window, a private window or a channel without operator status all give false, so no
    // mode or kick is attempted.
    return window && window->isChannel() && window->ownStatus() == OwnStatus::Operator;
}

void ObjectEngine::note(ChatWindow *window, const QString &text, bool own)
{
    // Without a window the note is dropped silently; the line itself has already been sent.
    if (window)
        window->addLine(text, own ? LineKind::You : LineKind::Server);
}

void ObjectEngine::sendPieces(const QString &command, const QString &target, const QString &text)
{
    // Only NOTICE and ACTION have their own builders; any other command word builds a PRIVMSG.
    const LineBuilder build = command == QLatin1String("NOTICE")  ? &OutgoingLines::notice
                              : command == QLatin1String("ACTION") ? &OutgoingLines::action
                                                                  : &OutgoingLines::privmsg;
    // The budget is measured on the line built with empty text, so each piece plus the command,
    // target and framing stays within one line.
    for (const QString &piece : MessageSplitter::split(text, MessageSplitter::budgetAfter(build(target, QString()))))
        parts.core.sendLine(build(target, piece));
}

void ObjectEngine::sendMessage(int option, const Event &event, const QString &text, bool echoPrivate)
{
    const QString own = parts.core.ownNickname();
    const QString &nick = event.nick;
    // echoPrivate only affects the three private options; both channel options always show the
    // text as the user's own line.
    switch (option) {
    case PrivateMessage:
        sendPieces(QStringLiteral("PRIVMSG"), nick, text);
        if (echoPrivate)
            note(event.window, QStringLiteral("-- Message to ") + nick + QStringLiteral(": ") + text);
        break;
    case PrivateNotice:
        sendPieces(QStringLiteral("NOTICE"), nick, text);
        if (echoPrivate)
            note(event.window, QStringLiteral("-- Notice to ") + nick + QStringLiteral(": ") + text);
        break;
    case PrivateAction:
        sendPieces(QStringLiteral("ACTION"), nick, text);
        if (echoPrivate)
            note(event.window, QStringLiteral("-- Action to ") + nick + QStringLiteral(": ") + text);
        break;
    case ChannelMessage:
        // The channel comes from the event's tenth field.
        sendPieces(QStringLiteral("PRIVMSG"), event.tenth, text);
        note(event.window, QLatin1Char('<') + own + QStringLiteral("> ") + text, true);
        break;
    case ChannelAction:
        sendPieces(QStringLiteral("ACTION"), event.tenth, text);
        note(event.window, QStringLiteral("* ") + own + QLatin1Char(' ') + text, true);
        break;
    default:
        break; // a value no editor writes sends nothing
    }
}

void ObjectEngine::greetOrFarewell(const ScriptObject &object, const Event &event)
{
    if (!ObjectRules::servesChannel(object.channel, event.tenth))
        return;
    // The joiner's address comes with a join; a leaving user is known by nickname.
    if (isDropped(event.nick, event.name == EventNames::userJoining ? event.ninth : QString()))
        return;
    // sendTo "0" greets everyone, and "1" greets only nicknames in sendNickList; any other value
    // greets no one.
    if (object.sendTo != QLatin1String("0")
        && !(object.sendTo == QLatin1String("1") && ListText::contains(object.sendNickList, event.nick)))
        return;
    // noWord: a greeting has no matched word to substitute.
    const QString text = ObjectRules::substitute(object.message, event.nick, parts.core.ownNickname(), event.tenth,
                                                 ObjectRules::noWord);
    // Greetings are never echoed into the window for the private options.
    sendMessage(optionOf(object.sendAs), event, text, false);
}

void ObjectEngine::giveStatus(const ScriptObject &object, const Event &event, const QString &mode)
{
    if (!ObjectRules::servesChannel(object.channel, event.tenth) || !isOperatorIn(event.window))
        return;
    // The joiner's nickname and address must both pass the ignore check and the object's address
    // list.
    if (isDropped(event.nick, event.ninth) || !ObjectRules::addressListMatches(object.addressList, event.nick, event.ninth))
        return;
    parts.core.sendLine(OutgoingLines::mode(event.tenth, mode, event.nick));
}

void ObjectEngine::protect(const ScriptObject &object, const Event &event)
{
    // For a kick or deop, nick is whoever acted, ninth is the channel and tenth is the affected
    // user.
    const QString &offender = event.nick;
    const QString &channel = event.ninth;
    const QString &victim = event.tenth;
    if (!ObjectRules::servesChannel(object.channel, channel) || !isOperatorIn(event.window))
        return;
    // Only nicknames in the object's list are protected.
    if (!ListText::contains(object.nickList, victim))
        return;
    // The user's own acts, and a protected user dropping their own status, are not attacks.
    const QString own = parts.core.ownNickname();
    if (offender.compare(own, Qt::CaseInsensitive) == 0 || offender.compare(victim, Qt::CaseInsensitive) == 0)
        return;
    const bool kick = event.name == EventNames::userKicked;
    // The kick reason is substituted with the victim as the nickname, then kept to one line so
    // received names cannot add a second command.
    const QString kickText = object.kickMessage.isEmpty()
                                 ? QString()
                                 : oneLine(ObjectRules::substitute(object.kickMessage, victim, own, channel, ObjectRules::noWord));
    note(event.window, QStringLiteral("PROTECTION ALERT- ") + offender + (kick ? QStringLiteral(" has Kicked ") : QStringLiteral(" has De-Opped "))
                           + victim + QStringLiteral(".  Responding..."));
    // A deop is undone first; a kick gets no rejoin, only the response below.
    if (!kick) {
        parts.core.sendLine(OutgoingLines::mode(channel, QStringLiteral("+o"), victim));
        note(event.window, QStringLiteral("PROTECTION - Re-Opping ") + victim + QStringLiteral("..."));
    }
    const auto kickOffender = [&] {
        parts.core.sendLine(kickText.isEmpty() ? OutgoingLines::kick(channel, offender)
                                               : OutgoingLines::kick(channel, offender, kickText));
    };
    const QString response = object.response;
    // "0" kicks, "1" deops and "2" kicks and then asks a WHOIS for a kick-ban; any other value
    // only shows the alert and, for a deop, re-ops.
    if (response == QLatin1String("0")) {
        kickOffender();
        note(event.window, QStringLiteral("PROTECTION - Kicking ") + offender + QStringLiteral("..."));
    } else if (response == QLatin1String("1")) {
        parts.core.sendLine(OutgoingLines::mode(channel, QStringLiteral("-o"), offender));
        note(event.window, QStringLiteral("PROTECTION - De-Opping ") + offender + QStringLiteral("..."));
    } else if (response == QLatin1String("2")) {
        kickOffender();
        // The channel and window go with the inquiry so its answer can be tied back to this
        // channel.
        parts.asker.whois(offender, InquiryPurpose::KickBan, event.window, channel);
        note(event.window, QStringLiteral("PROTECTION - KickBanning ") + offender + QStringLiteral("..."));
    }
}

void ObjectEngine::autoSend(const ScriptObject &object, const Event &event)
{
    // An empty keyword would hand the file to everyone who says anything.
    if (object.keyword.isEmpty() || !ObjectRules::servesChannel(object.channel, event.tenth))
        return;
    // The whole message must equal the keyword, ignoring case; a message merely containing it does
    // not count.
    if (event.ninth.compare(object.keyword, Qt::CaseInsensitive) != 0 || isDropped(event.nick, QString()))
        return;
    // userOption "1" restricts the file to nicknames in nickList; any other value serves everyone.
    if (object.userOption == QLatin1String("1") && !ListText::contains(object.nickList, event.nick))
        return;
    if (!parts.files) {
        note(event.window, QStringLiteral("-- No file sent to ") + event.nick + QStringLiteral(": file sending is not available"));
        return;
    }
    // The result is not checked; a failed offer is reported by the implementation.
    parts.files->offerFile(event.nick, object.file);
}

void ObjectEngine::autoText(const ScriptObject &object, const Event &event)
{
    if (!ObjectRules::servesChannel(object.channel, event.tenth) || isDropped(event.nick, QString()))
        return;
    const QString &said = event.ninth;
    // An empty word (a blank line in the editor) would be found in every message.
    const auto found = std::find_if(object.words.cbegin(), object.words.cend(),
                                    [&said](const QString &word) { return !word.isEmpty() && said.contains(word); });
    if (found == object.words.cend())
        return;
    const QString own = parts.core.ownNickname();
    const int option = optionOf(object.messageOption);
    // Every option other than RawCommand, including the -1 of an unreadable value, goes through
    // sendMessage, which sends nothing for unknown values.
    if (option != RawCommand) {
        sendMessage(option, event, ObjectRules::substitute(object.message, event.nick, own, event.tenth, *found), true);
        return;
    }
    // The command word is the object's own: only what follows it takes received values, and
    // the whole stays one line.
    const QString wire = FormatCodes::toWire(object.message).trimmed();
    const qsizetype blank = wire.indexOf(QLatin1Char(' '));
    const QString command = blank < 0 ? wire : wire.left(blank);
    if (command.isEmpty())
        return;
    // Substituting with empty values changes the word only when it holds a placeholder, so a
    // command word taken from received text is refused.
    if (command != ObjectRules::substitute(command, QString(), QString(), QString(), QString())) {
        note(event.window, QStringLiteral("-- Raw Command not sent: its command word holds a placeholder"));
        return;
    }
    // rest starts at the blank, so the space between the command and its arguments is kept.
    const QString rest = blank < 0 ? QString() : ObjectRules::substitute(wire.mid(blank), event.nick, own, event.tenth, *found);
    // The substituted values may hold CR, LF or NUL, so the joined line is blanked again before it
    // is sent.
    const QString line = oneLine(command + rest);
    parts.core.sendLine(line);
    note(event.window, QStringLiteral("-- Raw Command ") + line);
}

} // namespace halyx
