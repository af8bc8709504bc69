#pragma once

#include "dcc/DccTransfers.h"
#include "scripting/FileOffers.h"

namespace halyx {

// The object engine's file sending, done by a DCC SEND offer.
class DccFileOffers : public FileOffers
{
public:
    explicit DccFileOffers(DccTransfers &dccTransfers) : transfers(dccTransfers) {}

    bool offerFile(const QString &nick, const QString &path) override { return transfers.offerFile(nick, path); }

private:
    DccTransfers &transfers;
};

} // namespace halyx
