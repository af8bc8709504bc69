#include "app/ClientChatMenuHost.h"

#include "app/Client.h"
#include "chat/ChatWindow.h"
#include "chat/ThemeReport.h"
#include "chat/Transcript.h"
#include "dcc/DccTransfers.h"
#include "irc/InquiryAsker.h"
#include "sound/SoundEvents.h"
#include "themes/Theme.h"
#include "themes/ThemeFile.h"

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
    void askUserLimit(const QString &, int, std::function<void(int)> done) override { done(limitCancelled); }
    void chooseSoundFile(const QString &, const QString &, std::function<void(const QString &)> done) override { done({}); }
    void chooseFilesToSend(const QString &nick, std::function<void(const QString &, const QStringList &)> done) override
    {
        done(nick, {});
    }
};

} // namespace

void ClientChatMenuHost::askWhoisFor(ChatWindow *window, const QString &nick, InquiryPurpose purpose, const QString &channel)
{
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
    const Theme &theme = window->transcript().theme();
    const QString folder = client.folder().filePath(ThemeFile::folderName());
    const QString themeFile = folder + theme.name + QStringLiteral(".hth");
    // Only a picture the theme found (inside the themes folder) goes along.
    const QString picture = theme.picture.on && !theme.picture.image.isNull() ? folder + theme.picture.name : QString();
    const QString question = QStringLiteral("You are about to send this Theme to the Nickname listed below.  HalyxIRC "
                                            "Themes can only be used by other HalyxIRC v2.00+ users.\n\nTheme Name: %1\n"
                                            "Sending to: %2")
                                 .arg(theme.name, nick);
    QPointer<Client> owner(&client);
    client.prompts().ask(question, [owner, nick, themeFile, picture](bool yes) {
        if (!yes || !owner)
            return;
        owner->dccTransfers().offerFile(nick, themeFile, true);
        if (!picture.isEmpty())
            owner->dccTransfers().offerFile(nick, picture, true);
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
    static CancellingPrompts cancelling;
    return attached ? *attached : cancelling;
}

} // namespace halyx
