#pragma once

#include <QString>
#include <QStringList>

namespace halyx {

// One received line, cut once into its parts and passed around by value; nothing re-splits the
// raw text later. The server connection cuts every line with parse(), which tells a user's line
// from the server's own; lines from users and lines from the server itself are read by different
// rules:
//  - fromUser(): ":nick!user@host COMMAND target rest". The nickname is kept as received (and
//    lower-cased for comparing), user@host lower-cased, the command upper-cased. When the line
//    ends after the target, the target loses a leading ":" and the rest is empty.
//  - fromServer(): ":prefix COMMAND target rest", where target is the first parameter (normally
//    the user's nickname).
// In both the rest loses one leading ":" and is read whole, as the text a line carries. Handlers
// that need single words read parameters(), the protocol's own reading of the words after the
// command (the last one may hold blanks when it began with ":").
struct Message
{
    enum class Source { Invalid, User, Server };

    Source source = Source::Invalid;
    QString line;      // the whole line as received
    QString prefix;    // the word after the leading ":", as received ("nick!user@host" or a server name)
    QString nick;      // user lines: the text before "!", as received
    QString nickLower; // user lines: nick lower-cased, for every comparison
    QString userHost;  // user lines: the text after "!", lower-cased
    QString command;   // upper-cased
    QString target;
    QString rest;
    // Everything after the command word and its blank, as received.
    QString afterCommand;
    // Whether anything followed the target (the rest may still be empty: "PRIVMSG #c :").
    bool hasRest = false;
    // How many of the three blanks between prefix, command, target and rest the line holds (0..3);
    // a server reply with fewer than three carries nothing after its target. A server line that
    // came without a prefix counts its prefix's blank as present.
    int separators = 0;

    bool isValid() const { return source != Source::Invalid; }

    // Any received line: a user's line (Source::User, as fromUser() reads it) when its prefix
    // names a user and something follows the command, else a server line as fromServer() reads
    // it (or invalid).
    static Message parse(const QString &line);
    // A user's line. Invalid when the line has no "!" in its prefix or ends with its user@host or
    // its command word: such a line has no effect.
    static Message fromUser(const QString &line);
    // A line of the server's own. Invalid when it holds no blank.
    static Message fromServer(const QString &line);

    // The protocol's parameters after the command: the target, then the words of the rest, the
    // last one whole when it began with ":" (its ":" removed).
    // Cut on first use: most channel text never asks.
    const QStringList &parameters() const;
    // The parameters after the target: after the channel of a MODE, KICK or TOPIC, after the
    // user's own nickname in a server reply.
    QStringList parametersAfterTarget() const { return parameters().mid(1); }

private:
    static Message cut(const QString &line, Source source);

    mutable QStringList params;
    mutable bool paramsCut = false;
};

} // namespace halyx
