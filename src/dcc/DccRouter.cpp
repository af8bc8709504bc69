/*
 * Each override passes its request on unchanged: file offers and both resume messages go to
 * DccTransfers, chat offers go to DccChats, and received text goes to FileServer.
 */
#include "dcc/DccRouter.h"

#include "dcc/DccChats.h"
#include "dcc/DccTransfers.h"
#include "dcc/FileServer.h"

namespace halyx {

void DccRouter::fileOffered(const DccRequest &request)
{
    transfers.fileOffered(request);
}

void DccRouter::resumeAccepted(const DccRequest &request)
{
    transfers.resumeAccepted(request);
}

void DccRouter::chatOffered(const DccRequest &request)
{
    chats.offerReceived(request);
}

void DccRouter::resumeRequested(const DccRequest &request)
{
    transfers.resumeRequested(request);
}

void DccRouter::textReceived(const QString &nick, const QString &text)
{
    fileServer.textReceived(nick, text);
}

} // namespace halyx
