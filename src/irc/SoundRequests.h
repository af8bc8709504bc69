#pragma once

#include <QString>

namespace halyx {

// Where the dispatcher hands sounds from other users: a CTCP SOUND to play and a "!" request for
// one of the user's sound files. The sound part of the client implements it; without one (null)
// neither is acted upon.
class SoundRequests
{
public:
    virtual ~SoundRequests() = default;

    // A SOUND from nick (in a channel, a private or a DCC chat): name as the sender wrote it,
    // trimmed. Whether and what plays is the sound part's choice.
    virtual void soundReceived(const QString &name) = 0;
    // A plain text "!" + addressee + " " + file name from nick. True when it was served: the file
    // is on its way to nick, and a private request is then not shown.
    virtual bool fileRequested(const QString &nick, const QString &text) = 0;
};

} // namespace halyx
