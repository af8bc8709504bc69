#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace halyx {

// A line from the server read the way replies are read: cut at blanks into prefix, command,
// target (the first parameter, normally our nickname) and the rest (its leading ":" removed).
struct ReplyLine
{
    QString prefix;
    QString command;
    QString target;
    QString rest;
    int blanks = 0;

    // Nothing for a line without any blank.
    static std::optional<ReplyLine> parse(const QString &line);
};

// What handling one server line during registration asks the connection to do, in this order:
// take the nickname, add the status entries, send the lines, then log in or give up.
struct RegistrationStep
{
    bool forward = false;  // hand the line on to the numeric-reply handler
    QString nickname;      // the nickname now in use, when it changed
    QStringList status;
    QStringList send;
    bool loggedIn = false; // the end of the message of the day: the login is complete
    bool giveUp = false;   // every nickname was refused: disconnect
};

// Registration with the server: records the server prefix from the first line, walks the
// nickname list while the server refuses nicknames, and recognises the end of the login.
class Registration
{
public:
    static QString giveUpText()
    {
        return QStringLiteral("All your Nicknames are in use by other users.  Please create a new Nickname.");
    }

    // A new connection registers as nickname; refusals walk nicknames in list order.
    void start(const QString &nickname, const QStringList &nicknames);
    // Forget the connection (cleanup); the next first nickname is current.
    void reset(const QString &current);

    bool hasPrefix() const { return !prefix.isEmpty(); }
    QString serverPrefix() const { return prefix; }
    // True when the line's first word is the server prefix.
    bool isServerLine(const QString &line) const;
    bool isLoggedIn() const { return loggedIn; }
    QString firstNickname() const { return first; }
    QString lastTriedNickname() const { return lastTried; }
    QString currentNickname() const { return current; }

    // Handles a line that begins with ":" and is either the first line of the connection or
    // one from the server itself.
    RegistrationStep handle(const QString &line);

    // The nickname after nick in the list, wrapping round; the first one when nick is not listed.
    QString nextNickname(const QString &nick) const;

private:
    RegistrationStep firstLine(const ReplyLine &reply);
    RegistrationStep normalLine(const ReplyLine &reply);
    void tryNext(RegistrationStep &step, const QString &refused, bool takeAsCurrent);

    QString prefix;
    QString first;
    QString lastTried;
    QString current;
    QStringList nicknames;
    QStringList tried;
    bool loggedIn = false;
};

} // namespace halyx
