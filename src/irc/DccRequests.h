#pragma once

#include "irc/Message.h"

#include <QString>

namespace halyx {

// A DCC request that arrived inside a CTCP PRIVMSG: the sender, the CTCP text without its 0x01
// bytes, and the received message itself (an offer waiting behind an open prompt is kept as that
// message and handed back to the dispatcher when its turn comes, without a second parse).
struct DccRequest
{
    QString nick;
    QString userHost;
    QString text;
    Message message;
};

// Where the dispatcher hands what belongs to direct connections: DCC offers and the resume
// exchange and the file server's trigger word. The DCC part of
// the client implements it; while none is attached these are not acted upon.
class DccRequests
{
public:
    virtual ~DccRequests() = default;

    virtual void fileOffered(const DccRequest &request) = 0;     // "DCC SEND ..."
    virtual void resumeAccepted(const DccRequest &request) = 0;  // "DCC ACCEPT ..."
    virtual void chatOffered(const DccRequest &request) = 0;     // "DCC CHAT chat ..."
    virtual void resumeRequested(const DccRequest &request) = 0; // "DCC RESUME ..."

    // A channel or private text, before it is shown: the file server offers itself to nick when
    // it is on and the text is its trigger word.
    virtual void textReceived(const QString &nick, const QString &text) = 0;
};

} // namespace halyx
