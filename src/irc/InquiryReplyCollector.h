#pragma once

#include "irc/Message.h"

namespace halyx {

class CoreServices;
class Inquiries;
class InquiryAnswerActions;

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
