/*
 * Carries out the chat menu's actions against the client. Whois questions with a purpose and ban
 * lists go through the client's asker, and theme info and theme sending use the theme of the
 * window's transcript. Sound playing and the sound dialog's folder go through the client's sounds
 * and settings. Every dialog is reached through menuPrompts, which gives the prompts the window
 * attached or, while none are attached, one shared set that cancels each dialog at once.
 */
#include "app/ClientChatMenuHost.h"

#include "app/Client.h"
#include "chat/ChatWindow.h"
#include "chat/ThemeReport.h"
#include "chat/Transcript.h"
#include "dcc/DccTransfers.h"
#include "dcc/ThemeSending.h"
#include "irc/InquiryAsker.h"
#include "sound/SoundEvents.h"
#include "themes/Theme.h"

#include <QPointer>

namespace halyx {

namespace {

// The answers of a client without a window: every dialog is cancelled at once.
class CancellingPrompts : public ChatMenuPrompts
{
public:
    void askTopic(const QString &, const QString &, std::function<void(const QString &)> done) override { done({}); }
    void askChannelKey(const QString &, const QString &, std::function<void(const ChannelKeyAnswer &)> done) override
    {
        done({});
    }
    // An int can't be empty, so a cancelled user limit is answered with limitCancelled instead.
    void askUserLimit(const QString &, int, std::function<void(int)> done) override { done(limitCancelled); }
    void chooseSoundFile(const QString &, const QString &, std::function<void(const QString &)> done) override { done({}); }
    void chooseFilesToSend(const QString &nick, std::function<void(const QString &, const QStringList &)> done) override
    {
        // The nick comes back with an empty file list, so the caller has no files to send.
        done(nick, {});
    }
    void confirmSendTheme(const QString &, const QString &, std::function<void(bool)> done) override { done(false); }
};

} // namespace

void ClientChatMenuHost::askWhoisFor(ChatWindow *window, const QString &nick, InquiryPurpose purpose, const QString &channel)
{
    // An empty nick asks nothing of the server.
    if (!nick.isEmpty())
        client.asker().whois(nick, purpose, window, channel);
}

void ClientChatMenuHost::askBanList(ChatWindow *window, const QString &channel)
{
    client.asker().banList(channel, window);
}

void ClientChatMenuHost::showThemeInfo(ChatWindow *window)
{
    ThemeReport::show(window->transcript());
}

void ClientChatMenuHost::sendTheme(ChatWindow *window, const QString &nick)
{
    // The theme is copied here, so the dialog's answer sends the theme the window had when the
    // item was chosen.
    const Theme theme = window->transcript().theme();
    // The QPointer turns null if the client is destroyed before the user answers, and then a late
    // Yes sends nothing.
    QPointer<Client> owner(&client);
    menuPrompts().confirmSendTheme(theme.name, nick, [owner, nick, theme](bool send) {
        if (send && owner)
            ThemeSending::offerTheme(owner->dccTransfers(), owner->folder(), theme, nick);
    });
}

void ClientChatMenuHost::playSoundFile(const QString &path)
{
    client.sounds().play(path, SoundEvents::Manner::Interrupting);
}

QString ClientChatMenuHost::soundDialogFolder() const
{
    return client.settings().playSoundFolder;
}

void ClientChatMenuHost::setSoundDialogFolder(const QString &folder)
{
    client.settings().playSoundFolder = folder;
}

ChatMenuPrompts &ClientChatMenuHost::menuPrompts()
{
    // A single stateless instance serves every host without attached prompts.
    static CancellingPrompts cancelling;
    return attached ? *attached : cancelling;
}

} // namespace halyx
