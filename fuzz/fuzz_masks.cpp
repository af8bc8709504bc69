// Ignore and flood masks: the "/ignore" and "/unignore" arguments, the permanent entries restored
// from the settings, and the nick!user@host of every PRIVMSG/NOTICE sender checked against them
// and counted by flood protection. Each input line is one step: "i <args>" ignores, "u <args>"
// unignores, "r <nick>" restores, "t" lets a minute pass, anything else is a sender prefix.
// Properties: the list never grows past its capacity and counts no time below zero; a sender
// found flooding is ignored from then on.

#include "FuzzSupport.h"

#include "base/Clock.h"
#include "base/Events.h"
#include "base/Scheduler.h"
#include "base/StatusLog.h"
#include "chat/Identity.h"
#include "commands/IgnoreCommands.h"
#include "irc/FloodGuard.h"
#include "irc/IgnoreList.h"
#include "irc/Message.h"
#include "support/FakeWindowHost.h"

using namespace halyx;
using namespace halyx::test;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    FakeWindowHost host;
    StatusLog status;
    Events events;
    ManualClock clock{QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC)};
    Scheduler scheduler{clock};
    IgnoreList ignores{status, events, scheduler};
    Identity identity{host};
    identity.setNicknames({QStringLiteral("Me"), QStringLiteral("Other")}, QStringLiteral("Me"));
    FloodGuard flood{status, events, ignores, identity, clock};
    flood.setLimit(3);

    for (const QString &line : fuzz::linesOf(fuzz::bytesOf(data, size))) {
        const QString arguments = line.mid(2);
        if (line.startsWith(QLatin1String("i "))) {
            (void)IgnoreCommands::ignore(&ignores, arguments);
        } else if (line.startsWith(QLatin1String("u "))) {
            (void)IgnoreCommands::unignore(&ignores, arguments);
        } else if (line.startsWith(QLatin1String("r "))) {
            ignores.restore(arguments.split(u' '));
        } else if (line == QLatin1String("t")) {
            clock.advanceSeconds(60);
        } else {
            const Message m = Message::parse(QLatin1Char(':') + line + QStringLiteral(" PRIVMSG Me :hi"));
            const QString address = m.userHost;
            const bool wasIgnored = ignores.isIgnored(m.nick, address);
            const bool roomLeft = ignores.count() < IgnoreList::capacity;
            // A sender without nickname and address (only a hostile server sends one) matches
            // no entry at all.
            if (!wasIgnored && flood.isFlood(QStringLiteral("Me"), m.nick, address) && roomLeft
                && !(m.nick.isEmpty() && address.isEmpty()))
                FUZZ_CHECK(ignores.isIgnored(m.nick, address));
        }
        FUZZ_CHECK(ignores.count() <= IgnoreList::capacity);
        for (int row = 0; row < ignores.count(); ++row)
            FUZZ_CHECK(ignores.minutesLeftAt(row) >= 0);
        (void)ignores.permanentNicknames();
    }
    return 0;
}
