#pragma once

#include "irc/Message.h"

namespace halyx {

class ChatWindow;
class CoreServices;
class Inquiries;
class InquiryAnswerActions;

// What a "no such nickname" reply meant to a WHOIS waiting for that nickname.
struct MissingNick
{
    bool quiet = false;           // asked on the user's behalf (the notify list): say nothing
    ChatWindow *window = nullptr; // where it was asked from
};

// Collects the server's answers to pending inquiries: USERHOST (302), WHOIS (311 to 319), NAMES
// of a channel without a window (353, 366) and the ban list (367, 368). An answer is complete on
// its end reply and then acted upon by InquiryAnswerActions. A reply that no inquiry waits for, or that
// lacks its fields, is dropped.
class InquiryReplyCollector
{
public:
    InquiryReplyCollector(Inquiries &inquiries, InquiryAnswerActions &results, CoreServices &host);

    void userhost(const Message &reply);
    void whoisUser(const Message &reply);     // 311
    void whoisServer(const Message &reply);   // 312
    void whoisOperator(const Message &reply); // 313
    void whoisIdle(const Message &reply);     // 317
    void whoisEnd(const Message &reply);      // 318
    void whoisChannels(const Message &reply); // 319
    // 401: the WHOIS for that nickname ends without a record.
    MissingNick noSuchNick(const Message &reply);
    // One 353 line of a channel that has no window.
    void names(const QString &channel, const QString &names);
    void namesEnd(const Message &reply);      // 366
    void banEntry(const Message &reply);      // 367
    void banListEnd(const Message &reply);    // 368

private:
    Inquiries &inquiries;
    InquiryAnswerActions &results;
    CoreServices &host;
};

} // namespace halyx
