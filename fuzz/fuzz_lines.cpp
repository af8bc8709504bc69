// Feeds random received lines to the dispatcher (and the 005 reading) with real chat windows
// behind it. Every input is split at LF and each piece decoded as the server connection decodes
// it, so the dispatcher sees exactly what a server could make it see.

#include "FuzzSupport.h"

#include "irc/Message.h"
#include "net/WireLine.h"
#include "support/DispatcherRig.h"

#include <memory>

using namespace halyx;

namespace {

// A client's protocol side with a channel, a private chat and every reply switched on.
struct World : test::DispatcherRig
{
    World()
    {
        settings.versionReply = {QStringLiteral("version"), true};
        settings.timeReply = {QStringLiteral("time"), true};
        settings.pingReply = {QStringLiteral("ping"), true};
        settings.awayMessage = {QStringLiteral("away"), true};
        settings.joinOnInvite = true;
        channel(QStringLiteral("#c"), {QStringLiteral("@Me"), QStringLiteral("bob")});
        windows.createPrivateChat(QStringLiteral("bob"), QStringLiteral("b@h"));
    }
};

std::unique_ptr<World> world;
int inputs = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    // Transcripts keep every line; a fresh world now and then keeps memory flat over millions
    // of inputs.
    if (!world || ++inputs % 512 == 0)
        world = std::make_unique<World>();
    for (QByteArray raw : fuzz::bytesOf(data, size).split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        const Message message = Message::parse(WireLine::decode(raw));
        world->dispatcher.handle(message);
        if (message.command == QLatin1String("005"))
            world->features.apply(message);
        (void)message.parameters();
    }
    world->host.sent.clear();
    world->host.status.clear();
    world->host.events.clear();
    return 0;
}
