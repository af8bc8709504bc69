/*
 * Puts the ignore list and the flood guard behind the InboundChecks interface the dispatcher uses.
 * Both are held by reference, and flood protection starts switched off.
 */
#pragma once

#include "irc/FloodGuard.h"
#include "irc/IgnoreList.h"
#include "irc/InboundChecks.h"

namespace halyx {

// The ignore list and flood protection, as the dispatcher asks them about each message.
class IgnoreAndFloodChecks : public InboundChecks
{
public:
    IgnoreAndFloodChecks(IgnoreList &ignoreList, FloodGuard &floodGuard) : ignores(ignoreList), flood(floodGuard) {}

    bool isIgnored(const QString &nicknameLower, const QString &userHostLower) const override
    {
        // The lower-cased texts need no further care, since IgnoreList compares without case
        // anyway.
        return ignores.isIgnored(nicknameLower, userHostLower);
    }
    bool passesFloodCheck(const QString &target, const QString &nickname, const QString &userHost) override
    {
        // The answer is inverted: a line that completes a flood fails the check.
        return !flood.isFlood(target, nickname, userHost);
    }
    // FloodGuard does not consult this switch itself; callers ask it before calling
    // passesFloodCheck.
    bool floodProtectionOn() const override { return protectionOn; }
    void setFloodProtection(bool on) { protectionOn = on; }

private:
    IgnoreList &ignores;
    FloodGuard &flood;
    bool protectionOn = false;
};

} // namespace halyx
