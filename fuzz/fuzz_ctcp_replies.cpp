// Answers to the user's own inquiries that come as CTCP replies (VERSION, TIME, PING in a
// NOTICE), through the dispatcher to CtcpReplies with the inquiries waiting for them. Property:
// a PING echo is only ever turned into a round trip between none and an inquiry's lifetime.

#include "FuzzSupport.h"

#include "base/Events.h"
#include "base/Scheduler.h"
#include "base/StatusLog.h"
#include "chat/Transcript.h"
#include "irc/CtcpReplies.h"
#include "irc/IgnoreList.h"
#include "irc/Inquiries.h"
#include "irc/InquiryAnswerActions.h"
#include "irc/InquiryAsker.h"
#include "irc/NotifyList.h"
#include "net/WireLine.h"
#include "support/DispatcherRig.h"
#include "support/ScriptedPrompts.h"

#include <memory>

using namespace halyx;
using namespace halyx::test;

namespace {

struct World : DispatcherRig
{
    Transcript statusChat;
    StatusLog statusLog;
    Events events;
    ScriptedPrompts prompts;
    Scheduler scheduler{clock};
    IgnoreList ignores{statusLog, events, scheduler};
    NotifyList notify{statusLog, events};
    Inquiries inquiries{clock};
    InquiryAnswerActions results{inquiries, statusChat, host, prompts, ignores, notify};
    CtcpReplies replies{inquiries, results, host};
    ChatWindow *chat = channel(QStringLiteral("#c"), {QStringLiteral("@Me"), QStringLiteral("bob")});

    World()
    {
        notify.setNicknames({QStringLiteral("alice")});
        QObject::connect(&dispatcher, &Dispatcher::ctcpReplyReceived,
                         [this](const Message &m, const QString &command, const QString &body) {
                             replies.replyReceived(m.nick, command, body);
                         });
    }

    void ask()
    {
        inquiries.clear();
        for (const InquiryKind kind : {InquiryKind::Version, InquiryKind::Time, InquiryKind::Ping}) {
            const QString stamp = QString::number(InquiryAsker::timestamp(inquiries.currentTime()));
            inquiries.create(kind, InquiryPurpose::Display, QStringLiteral("bob"), stamp, chat);
            inquiries.create(kind, InquiryPurpose::Radar, QStringLiteral("alice"), stamp);
        }
    }
};

std::unique_ptr<World> world;
int inputs = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    if (!world || ++inputs % 256 == 0)
        world = std::make_unique<World>();
    world->ask();
    const QByteArray bytes = fuzz::bytesOf(data, size);
    for (QByteArray raw : bytes.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = WireLine::decode(raw);
        world->dispatcher.handle(Message::parse(line));
        // The same text as a bare echo stamp.
        const qint64 now = InquiryAsker::timestamp(world->inquiries.currentTime());
        if (const std::optional<qint64> roundTrip = CtcpReplies::pingRoundTrip(line, now))
            FUZZ_CHECK(*roundTrip >= 0 && *roundTrip <= Inquiries::lifetimeSeconds);
    }
    world->host.sent.clear();
    world->host.status.clear();
    world->host.events.clear();
    return 0;
}
