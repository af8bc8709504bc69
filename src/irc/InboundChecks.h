#pragma once

#include <QString>

namespace halyx {

// The checks a PRIVMSG or NOTICE from another user passes before it is acted upon: the ignore
// list, then flood protection. The dispatcher asks; the ignore list and flood guard answer.
class InboundChecks
{
public:
    virtual ~InboundChecks() = default;

    // Whether the sender (nickname and user@host, both lower-cased) is on the ignore list.
    virtual bool isIgnored(const QString &nicknameLower, const QString &userHostLower) const = 0;
    // Counts the line for flood protection; false when the line is part of a flood and must be
    // dropped. Only asked while flood protection is switched on.
    virtual bool passesFloodCheck(const QString &target, const QString &nickname, const QString &userHost) = 0;
    virtual bool floodProtectionOn() const = 0;
};

} // namespace halyx
