#pragma once

#include "irc/Inquiry.h"

#include <QString>

namespace halyx {

class CoreServices;
class ChatWindow;
class Inquiries;

// The CTCP questions the user can ask another user.
enum class CtcpQuery { Version, Time, Ping };

// Asks the server or another user something whose answer comes later: each request registers
// its inquiry (with the purpose and the asking window) and sends its line. Commands, the chat
// menu and the notify list all ask through here.
class InquiryAsker
{
public:
    InquiryAsker(Inquiries &inquiries, CoreServices &host);

    // "WHOIS nick"; extra is the channel of a ban or kick.
    void whois(const QString &nick, InquiryPurpose purpose, ChatWindow *window, const QString &extra = {});
    // "NAMES channel", answered into the asking window.
    void names(const QString &channel, ChatWindow *window);
    // "USERHOST nick", then a host look-up when the answer is a name. Only one address look-up
    // runs at a time: false (and nothing sent) while one is running.
    bool lookUpAddress(const QString &nick, ChatWindow *window);
    bool lookUpRunning() const;
    // "MODE channel b", the answer opening the ban list.
    void banList(const QString &channel, ChatWindow *window);
    // A CTCP VERSION, TIME or PING to nick; a PING carries the current timestamp.
    void ctcp(CtcpQuery query, const QString &nick, ChatWindow *window,
              InquiryPurpose purpose = InquiryPurpose::Display);

    // Whole seconds from 1 January 1970 00:00:00 local time to now: what a PING carries and
    // what its echo is measured against.
    static qint64 timestamp(const QDateTime &now);

private:
    Inquiries &inquiries;
    CoreServices &host;
};

} // namespace halyx
