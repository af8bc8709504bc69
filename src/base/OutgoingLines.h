#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Every protocol line the client sends is built here, so the wire forms live in one place.
// The functions only assemble text: converting format characters, cutting to the protocol's
// length and sending are the caller's and the connection's jobs.
namespace halyx::OutgoingLines {

// Opens and closes a CTCP message inside a PRIVMSG or NOTICE.
inline constexpr QChar ctcpMarker{0x01};

inline QString ctcpWrapped(const QString &body) { return ctcpMarker + body + ctcpMarker; }

inline QString privmsg(const QString &target, const QString &text)
{
    return QStringLiteral("PRIVMSG ") + target + QStringLiteral(" :") + text;
}

inline QString notice(const QString &target, const QString &text)
{
    return QStringLiteral("NOTICE ") + target + QStringLiteral(" :") + text;
}

// A CTCP request ("VERSION", "PING 123", "DCC CHAT chat 2130706433 1024") travels in a PRIVMSG...
inline QString ctcpRequest(const QString &target, const QString &body) { return privmsg(target, ctcpWrapped(body)); }

// ...and its reply in a NOTICE.
inline QString ctcpReply(const QString &target, const QString &body) { return notice(target, ctcpWrapped(body)); }

inline QString action(const QString &target, const QString &text)
{
    return ctcpRequest(target, QStringLiteral("ACTION ") + text);
}

// Asks the others in a chat to play a sound file.
inline QString sound(const QString &target, const QString &file)
{
    return ctcpRequest(target, QStringLiteral("SOUND ") + file);
}

// Marks the user away with a message (sent as given, even empty)...
inline QString away(const QString &message) { return QStringLiteral("AWAY :") + message; }

// ...or back.
inline QString back() { return QStringLiteral("AWAY"); }

// "MODE target", "MODE target +o", "MODE target +o nick"...
inline QString mode(const QString &target, const QString &modes = {}, const QString &arguments = {})
{
    QString line = QStringLiteral("MODE ") + target;
    if (!modes.isEmpty())
        line += u' ' + modes;
    if (!arguments.isEmpty())
        line += u' ' + arguments;
    return line;
}

// Asks for a channel's ban list.
inline QString banList(const QString &channel) { return mode(channel, QStringLiteral("b")); }

// "KICK channel :nick": the server fills in its own reason.
inline QString kick(const QString &channel, const QString &nick)
{
    return QStringLiteral("KICK ") + channel + QStringLiteral(" :") + nick;
}

// "KICK channel nick :reason", the reason sent as given (even empty).
inline QString kick(const QString &channel, const QString &nick, const QString &reason)
{
    return QStringLiteral("KICK ") + channel + u' ' + nick + QStringLiteral(" :") + reason;
}

inline QString join(const QString &channel, const QString &key = {})
{
    return key.isEmpty() ? QStringLiteral("JOIN ") + channel : QStringLiteral("JOIN ") + channel + u' ' + key;
}

// The channel is the last parameter, so a channel name is always taken whole.
inline QString part(const QString &channel) { return QStringLiteral("PART :") + channel; }

inline QString partWithReason(const QString &channel, const QString &reason)
{
    return QStringLiteral("PART ") + channel + QStringLiteral(" :") + reason;
}

// Asks for the topic.
inline QString topic(const QString &channel) { return QStringLiteral("TOPIC ") + channel; }

// Sets the topic (an empty text clears it).
inline QString setTopic(const QString &channel, const QString &text)
{
    return QStringLiteral("TOPIC ") + channel + QStringLiteral(" :") + text;
}

inline QString invite(const QString &nick, const QString &channel)
{
    return QStringLiteral("INVITE ") + nick + u' ' + channel;
}

inline QString whois(const QString &nick) { return QStringLiteral("WHOIS ") + nick; }
inline QString names(const QString &channel) { return QStringLiteral("NAMES ") + channel; }
inline QString userhost(const QString &nick) { return QStringLiteral("USERHOST ") + nick; }
inline QString ison(const QStringList &nicks) { return QStringLiteral("ISON ") + nicks.join(u' '); }
// The server's watch list of nicknames (for servers that offer MONITOR): add, remove.
inline QString monitorAdd(const QStringList &nicks) { return QStringLiteral("MONITOR + ") + nicks.join(u','); }
inline QString monitorRemove(const QStringList &nicks) { return QStringLiteral("MONITOR - ") + nicks.join(u','); }
inline QString monitorClear() { return QStringLiteral("MONITOR C"); }
// Capability negotiation while registering: list (version 302: values and CAP NEW/DEL),
// request, end.
inline QString capList() { return QStringLiteral("CAP LS 302"); }
inline QString capRequest(const QStringList &capabilities)
{
    return QStringLiteral("CAP REQ :") + capabilities.join(u' ');
}
inline QString capEnd() { return QStringLiteral("CAP END"); }
// The server password, before NICK and USER.
inline QString pass(const QString &password) { return QStringLiteral("PASS :") + password; }
// SASL: the mechanism first, then the credentials in base64 pieces ("+" for an empty one),
// "*" to abort.
inline QString authenticate(const QString &argument) { return QStringLiteral("AUTHENTICATE ") + argument; }
inline QString nick(const QString &nickname) { return QStringLiteral("NICK ") + nickname; }
inline QString list() { return QStringLiteral("LIST"); }
// LIST with the parameters the user gave (a channel mask, a server's own filters).
inline QString list(const QString &parameters) { return parameters.isEmpty() ? list() : list() + u' ' + parameters; }
// Asks only for channels whose user count lies in the range, for servers that filter themselves.
inline QString listByUsers(int minimum, int maximum)
{
    return QStringLiteral("LIST >") + QString::number(minimum) + QStringLiteral(",<") + QString::number(maximum);
}

inline QString user(const QString &userName, const QString &realName)
{
    return QStringLiteral("USER ") + userName + QStringLiteral(" empty empty :") + realName;
}

// Leaves the server with a message (sent as given, even empty), or with none.
inline QString quit(const QString &message) { return QStringLiteral("QUIT :") + message; }
inline QString quit() { return QStringLiteral("QUIT"); }

inline QString ping(const QString &token) { return QStringLiteral("PING ") + token; }

// Answers a server PING with its parameters as they came.
inline QString pong(const QString &parameters) { return QStringLiteral("PONG ") + parameters; }

} // namespace halyx::OutgoingLines
