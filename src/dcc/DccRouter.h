/*
 * Declares DccRouter, a DccRequests implementation that forwards each kind of DCC request to the
 * one object that handles it, and forwards plain text to the FileServer. It holds only references,
 * so the DccChats, DccTransfers and FileServer it is built with must outlive it.
 */
#pragma once

#include "irc/DccRequests.h"

namespace halyx {

class DccChats;
class DccTransfers;
class FileServer;

// Hands the dispatcher's DCC requests to the chats and the transfers.
class DccRouter : public DccRequests
{
public:
    DccRouter(DccChats &dccChats, DccTransfers &dccTransfers, FileServer &server)
        : chats(dccChats), transfers(dccTransfers), fileServer(server)
    {
    }

    void fileOffered(const DccRequest &request) override;
    void resumeAccepted(const DccRequest &request) override;
    void chatOffered(const DccRequest &request) override;
    void resumeRequested(const DccRequest &request) override;
    void textReceived(const QString &nick, const QString &text) override;

private:
    DccChats &chats;
    DccTransfers &transfers;
    FileServer &fileServer;
};

} // namespace halyx
