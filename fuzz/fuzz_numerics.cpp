// Numeric replies as a server sends them, through Numerics with the inquiries, the notify list
// and real windows behind it: NAMES into nick lists, WHOIS and USERHOST answers to waiting
// inquiries, LIST entries, 324 channel modes, ISON and MONITOR answers for the notify list.
// Properties: a nick list never holds an empty or blank-holding nickname, nor one twice; the
// notify list never says someone is on line who it does not hold.

#include "FuzzSupport.h"

#include "base/Clock.h"
#include "base/Events.h"
#include "base/Scheduler.h"
#include "base/StatusLog.h"
#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "irc/IgnoreList.h"
#include "irc/Inquiries.h"
#include "irc/InquiryAnswerActions.h"
#include "irc/InquiryReplyCollector.h"
#include "irc/Message.h"
#include "irc/NotifyList.h"
#include "irc/Numerics.h"
#include "irc/ServerFeatures.h"
#include "support/FakeWindowHost.h"
#include "support/ScriptedPrompts.h"

#include <QSet>

#include <memory>

using namespace halyx;
using namespace halyx::test;

namespace {

struct World
{
    FakeWindowHost host;
    WindowList windows{host};
    Transcript statusChat;
    StatusLog statusLog;
    Events events;
    ScriptedPrompts prompts;
    ServerFeatures features;
    ManualClock clock{QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC)};
    Scheduler scheduler{clock};
    IgnoreList ignores{statusLog, events, scheduler};
    NotifyList notify{statusLog, events};
    Inquiries inquiries{clock};
    InquiryAnswerActions results{inquiries, statusChat, host, prompts, ignores, notify};
    InquiryReplyCollector replies{inquiries, results, host};
    Numerics numerics{{windows, host, statusChat, features, replies}};
    ChatWindow *channel = windows.createChannel(QStringLiteral("#c"));

    World()
    {
        notify.setNicknames({QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("Carol")});
        QObject::connect(&numerics, &Numerics::isonReplied, &notify, &NotifyList::handleIsonReply);
        QObject::connect(&numerics, &Numerics::monitorReported, &notify, &NotifyList::handleMonitorReply);
    }

    // The questions a user may have open when the replies come.
    void ask()
    {
        inquiries.clear();
        inquiries.create(InquiryKind::Whois, InquiryPurpose::Display, QStringLiteral("bob"), {}, channel);
        inquiries.create(InquiryKind::Whois, InquiryPurpose::Radar, QStringLiteral("alice"));
        inquiries.create(InquiryKind::Whois, InquiryPurpose::Ignore10, QStringLiteral("eve"), {}, channel);
        inquiries.create(InquiryKind::Whois, InquiryPurpose::Ban, QStringLiteral("mallory"), QStringLiteral("#c"), channel);
        inquiries.create(InquiryKind::Names, InquiryPurpose::Display, QStringLiteral("#far"), {}, channel);
        inquiries.create(InquiryKind::BanList, InquiryPurpose::Display, QStringLiteral("#c"), {}, channel);
        inquiries.create(InquiryKind::BanList, InquiryPurpose::GetBanList, QStringLiteral("#c"), {}, channel);
    }
};

std::unique_ptr<World> world;
int inputs = 0;

void checkNickList(const NickList &list)
{
    QSet<QString> seen;
    for (int row = 0; row < list.count(); ++row) {
        const QString nick = list.nickAt(row);
        FUZZ_CHECK(!nick.isEmpty());
        FUZZ_CHECK(!nick.contains(u' '));
        const QString folded = nick.toCaseFolded();
        FUZZ_CHECK(!seen.contains(folded));
        seen.insert(folded);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    if (!world || ++inputs % 64 == 0)
        world = std::make_unique<World>();
    world->ask();
    for (const QString &line : fuzz::linesOf(fuzz::bytesOf(data, size)))
        world->numerics.handle(Message::parse(line));
    for (ChatWindow *window : {world->channel, world->windows.findChannel(QStringLiteral("#far"))})
        if (window && window->nickList())
            checkNickList(*window->nickList());
    for (int row = 0; row < world->notify.count(); ++row)
        (void)world->notify.isOnline(row);
    FUZZ_CHECK(world->notify.count() == 3);
    world->host.sent.clear();
    world->host.status.clear();
    world->host.events.clear();
    return 0;
}
