// The login phase: every line a server sends before and around registration, through
// Registration, with a list of nicknames to walk. Properties: every line it asks to send goes on
// the wire as one protocol line; the nickname taken is never empty or blank-holding.

#include "FuzzSupport.h"

#include "irc/Message.h"
#include "net/Registration.h"
#include "net/WireLine.h"

using namespace halyx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    Registration registration;
    const QStringList nicknames{QStringLiteral("Me"), QStringLiteral("Other"), QStringLiteral("Third")};
    registration.start(QStringLiteral("Me"), nicknames);
    for (const QString &line : fuzz::linesOf(fuzz::bytesOf(data, size))) {
        const Message message = Message::parse(line);
        if (message.prefix.isEmpty() || (registration.hasPrefix() && !registration.isServerLine(message)))
            continue;
        const RegistrationStep step = registration.handle(message);
        for (const QString &out : step.send) {
            const QByteArray wire = WireLine::encode(out);
            FUZZ_CHECK(wire.size() <= WireLine::maxBytes);
            FUZZ_CHECK(wire.endsWith("\r\n") && wire.indexOf('\n') == wire.size() - 1);
        }
        if (!step.nickname.isEmpty())
            FUZZ_CHECK(!step.nickname.contains(u' '));
        FUZZ_CHECK(!registration.currentNickname().isEmpty());
        (void)Registration::refusedHint(nicknames);
        if (step.giveUp)
            break;
    }
    return 0;
}
