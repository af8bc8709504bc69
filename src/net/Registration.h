#pragma once

#include "irc/Message.h"
#include "net/CapNegotiation.h"

#include <QString>
#include <QStringList>

namespace halyx {

// What handling one server line during registration asks the connection to do, in this order:
// take the nickname, add the status entries, send the lines, then log in or give up.
struct RegistrationStep
{
    bool forward = false;  // hand the line on to the numeric-reply handler
    QString nickname;      // the nickname now in use, when it changed
    QStringList status;
    QStringList send;
    bool loggedIn = false; // the end of the message of the day: the login is complete
    bool giveUp = false;   // every nickname was refused, or the SASL login failed: disconnect
    QString giveUpReason;  // why, when it is not the nicknames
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

    // What follows the give-up text: the nicknames refused, and where to add another.
    static QString refusedHint(const QStringList &refused);

    // A new connection registers as nickname; refusals walk nicknames in list order. sasl: the
    // account to log in to while registering, if any.
    void start(const QString &nickname, const QStringList &nicknames, const SaslLogin &sasl = {});
    // Forget the connection (cleanup); the next first nickname is current.
    void reset(const QString &current);

    bool hasPrefix() const { return !prefix.isEmpty(); }
    // The server's name, as the prefix of its lines gives it (without the ":").
    QString serverPrefix() const { return prefix; }
    // True when the line comes with the server's prefix.
    bool isServerLine(const Message &line) const;
    bool isLoggedIn() const { return loggedIn; }
    QString firstNickname() const { return first; }
    QString lastTriedNickname() const { return lastTried; }
    QString currentNickname() const { return current; }

    // Handles a line with a prefix that is either the first line of the connection or one from
    // the server itself.
    RegistrationStep handle(const Message &line);
    // The server's AUTHENTICATE line, which may come without a prefix.
    RegistrationStep authenticate(const Message &line);
    const CapNegotiation &capabilities() const { return caps; }

    // The nickname after nick in the list, wrapping round; the first one when nick is not listed.
    QString nextNickname(const QString &nick) const;

private:
    RegistrationStep firstLine(const Message &reply);
    RegistrationStep normalLine(const Message &reply);
    // The welcome (001) names the nickname the server registered us with.
    void welcome(const Message &reply, RegistrationStep &step);
    static void take(const CapStep &from, RegistrationStep &step);
    void tryNext(RegistrationStep &step, const QString &refused, bool takeAsCurrent);

    QString prefix;
    QString first;
    QString lastTried;
    QString current;
    QStringList nicknames;
    QStringList tried;
    CapNegotiation caps;
    bool loggedIn = false;
};

} // namespace halyx
