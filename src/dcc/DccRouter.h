#pragma once

#include "irc/DccRequests.h"

namespace halyx {

class DccChats;
class DccTransfers;

// Hands the dispatcher's DCC requests to the chats and the transfers.
class DccRouter : public DccRequests
{
public:
    DccRouter(DccChats &dccChats, DccTransfers &dccTransfers) : chats(dccChats), transfers(dccTransfers) {}

    void fileOffered(const DccRequest &request) override;
    void resumeAccepted(const DccRequest &request) override;
    void chatOffered(const DccRequest &request) override;
    void resumeRequested(const DccRequest &request) override;
    // The file server's trigger word is not served by this version: nothing to do.
    void textReceived(const QString &, const QString &) override {}

private:
    DccChats &chats;
    DccTransfers &transfers;
};

} // namespace halyx
