#pragma once

#include "base/CoreServices.h"

#include <QString>

namespace halyx {

struct Message;

// What the DCC part needs from the rest of the client beyond the core services: the address
// offers name, the clock time-outs are measured with, and the two hand-backs of an offer that
// waited behind an open prompt. The client implements it; tests use a fake.
class DccServices : public CoreServices
{
public:
    // The address offers name (IPv4 dotted or IPv6 text): the local address of the server
    // connection or the one chosen instead (OfferAddress); empty while there is no connection.
    virtual QString ownAddress() const = 0;
    // Milliseconds on the client's clock (tests move it by hand).
    virtual qint64 nowMs() const = 0;
    // Hands a queued offer's message back to the dispatcher once the prompt before it closed.
    virtual void dispatchAgain(const Message &message) = 0;
    // "Ignore this User" in a DCC prompt: the user goes on the ignore list for good.
    virtual void ignoreForGood(const QString &nick, const QString &userHost) = 0;
};

} // namespace halyx
