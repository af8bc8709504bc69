/*
 * Carries out a press on a transcript link according to its kind. A channel link joins the channel
 * or brings it forward. A web link goes to the browser, and a sound link sends a "!" request to
 * whoever offered the file. A nick link opens a private chat with the left button; any other
 * button asks before offering a DCC chat. press() is the single entry point, requestSound() and
 * pressNick() are its helpers, and all window work goes through the client's window list.
 */
#include "app/LinkActions.h"

#include "app/Client.h"
#include "base/CoreServices.h"
#include "base/OutgoingLines.h"
#include "chat/ChatWindow.h"
#include "chat/TranscriptLinks.h"
#include "chat/WindowList.h"
#include "dcc/DccChats.h"
#include "tools/BrowserLink.h"

namespace halyx {

bool LinkActions::press(ChatWindow *window, const LinkTarget &link, bool leftButton)
{
    switch (link.kind) {
    case LinkKind::Channel:
        if (ChatWindow *joined = client.windows().findChannel(link.text))
            client.windows().bringToFront(joined);
        else
            client.windows().joinByName(link.text);
        return true;
    case LinkKind::Web:
        client.browser().openWebLink(link.text);
        return true;
    case LinkKind::Sound:
        requestSound(window, link.offeredBy.trimmed(), link.text);
        return true;
    case LinkKind::Nick:
        // The user's own nick is matched without case, and returning false lets the view treat the
        // press as a text selection instead.
        if (link.text.compare(services.ownNickname(), Qt::CaseInsensitive) == 0)
            return false;
        pressNick(link.text, leftButton);
        return true;
    }
    return false;
}

// The "!" request names the nick and the file; it goes to the nick when the user chose "Private"
// requests, else to the channel the offer was made in. A private or DCC chat has no channel:
// there the request goes to the chat's partner.
void LinkActions::requestSound(ChatWindow *window, const QString &nick, const QString &file)
{
    if (nick.isEmpty() || !window)
        return;
    // Example: in #help, with Bob offering song.mp3, "!Bob song.mp3" goes to Bob when private
    // requests are on, or to #help when they are off. In a private chat it goes to the chat's
    // nick.
    const QString target = !window->isChannel()                      ? window->nick()
                           : client.settings().soundRequestsPrivate ? nick
                                                                    : window->channelName();
    services.sendLine(OutgoingLines::privmsg(target, QLatin1Char('!') + nick + QLatin1Char(' ') + file));
    client.windows().addLine(window, QStringLiteral("- Requesting ") + file + QStringLiteral(" from ") + nick + QLatin1Char('.'),
                             LineKind::Server);
}

void LinkActions::pressNick(const QString &nick, bool leftButton)
{
    if (leftButton) {
        if (ChatWindow *open = client.windows().findPrivateChat(nick))
            client.windows().bringToFront(open);
        else
            client.windows().openPrivateChat(nick);
        return;
    }
    // Only the client pointer and a by-value copy of the nick are captured, because the answer
    // arrives after this method has returned.
    Client *owner = &client;
    client.prompts().ask(QStringLiteral("Are you sure you want to Start a DCC Chat with ") + nick + QLatin1Char('?'),
                         [owner, nick](bool yes) {
                             if (yes)
                                 owner->dccChats().offer(nick);
                         });
}

} // namespace halyx
