#pragma once

#include <QString>

#include <optional>

namespace halyx {

class CoreServices;
class Inquiries;
class InquiryAnswerActions;

// Matches the CTCP replies other users send back (VERSION, TIME, PING in a NOTICE) to the
// user's own requests and has them shown. A reply nobody asked for is dropped.
class CtcpReplies
{
public:
    CtcpReplies(Inquiries &inquiries, InquiryAnswerActions &results, CoreServices &host);

    // command: VERSION, TIME or PING (any case); body: the text after it and its blank.
    // Returns whether the reply was one of those three (others are the caller's to show).
    bool replyReceived(const QString &nick, const QString &command, const QString &body);

    // The round trip of a PING echo in seconds, or nothing when the stamp cannot be the one a
    // request of ours carried: not a whole number, negative, from the future, or older than
    // an inquiry lives.
    static std::optional<qint64> pingRoundTrip(const QString &stamp, qint64 now);

private:
    Inquiries &inquiries;
    InquiryAnswerActions &results;
    CoreServices &host;
};

} // namespace halyx
