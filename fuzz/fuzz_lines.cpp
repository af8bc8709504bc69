// Feeds random received lines to the dispatcher (and the server-line cut and 005 reading) with
// real chat windows behind it. Every input is split at LF and each piece decoded as the server
// connection decodes it, so the dispatcher sees exactly what a server could make it see.

#include "base/Settings.h"
#include "chat/ChatWindow.h"
#include "chat/Identity.h"
#include "chat/NickList.h"
#include "chat/WindowHost.h"
#include "chat/WindowList.h"
#include "irc/Dispatcher.h"
#include "irc/Message.h"
#include "irc/ServerFeatures.h"
#include "net/WireLine.h"
#include "themes/Theme.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace halyx;

namespace {

class QuietHost : public WindowHost
{
public:
    void sendLine(const QString &) override {}
    void statusOutput(const QString &) override {}
    void raiseEvent(ChatWindow *, const QString &, const QStringList &) override {}
    QString ownNickname() const override { return identity ? identity->currentNickname() : QStringLiteral("Me"); }
    bool autoLogChats() const override { return false; }
    bool ignoreAllPrivateChats() const override { return false; }
    QString leaveMessage() const override { return {}; }
    QString logFolder() const override { return {}; }
    Theme themeFor(ChatKind, const QString &) const override { return Theme::newTheme(); }
    const Identity *identity = nullptr;
};

// A client's protocol side with a channel, a private chat and every reply switched on.
struct World
{
    QuietHost host;
    Identity identity;
    Settings settings;
    ServerFeatures features;
    WindowList windows{host};
    Dispatcher dispatcher{{windows, host, identity, settings, features}};

    World()
    {
        host.identity = &identity;
        identity.setNicknames({QStringLiteral("Me")}, QStringLiteral("Me"));
        settings.versionReply = {QStringLiteral("version"), true};
        settings.timeReply = {QStringLiteral("time"), true};
        settings.pingReply = {QStringLiteral("ping"), true};
        settings.awayMessage = {QStringLiteral("away"), true};
        settings.joinOnInvite = true;
        ChatWindow *channel = windows.createChannel(QStringLiteral("#c"));
        channel->nickList()->add(NickGroup::Operator, QStringLiteral("Me"));
        channel->nickList()->add(NickGroup::Other, QStringLiteral("bob"));
        windows.createPrivateChat(QStringLiteral("bob"), QStringLiteral("b@h"));
    }
};

std::unique_ptr<World> world;
int inputs = 0;

} // namespace

// Fontconfig, FreeType, HarfBuzz and Qt's font engines fill caches the first time text of a new
// script is measured; those allocations live as long as the process and are not leaks of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libfreetype.so\nleak:libharfbuzz.so\nleak:libQt6Gui.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Transcripts keep every line; a fresh world now and then keeps memory flat over millions
    // of inputs.
    if (!world || ++inputs % 512 == 0)
        world = std::make_unique<World>();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &piece : bytes.split('\n')) {
        QByteArray raw = piece;
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = WireLine::decode(raw);
        world->dispatcher.handleLine(line);
        const Message reply = Message::fromServer(line);
        if (reply.command == QLatin1String("005"))
            world->features.apply(reply);
        (void)reply.parameters();
    }
    return 0;
}
