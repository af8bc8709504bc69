// Capability negotiation and the SASL login as a hostile server drives them: CAP LS (302, over
// many lines), ACK, NAK, NEW and DEL, AUTHENTICATE with or without a prefix, and the replies
// 900 to 908, through Registration and CapNegotiation. The first byte picks the login (none,
// PLAIN or EXTERNAL). Properties: every line sent fits one protocol line; CAP REQ names only
// capabilities the client wants; CAP END goes at most once; the credentials go only
// after the server's go-ahead to a SASL the server acknowledged, and decode to what the user
// gave; the password never shows in a status line; what is kept of the offer stays bounded.

#include "FuzzSupport.h"

#include "irc/Message.h"
#include "net/CapNegotiation.h"
#include "net/Registration.h"
#include "net/WireLine.h"

using namespace halyx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QString password = QStringLiteral("pw-Secret-42");
    SaslLogin login;
    login.mechanism = data[0] % 3 == 0 ? SaslLogin::Mechanism::None
                      : data[0] % 3 == 1 ? SaslLogin::Mechanism::Plain
                                         : SaslLogin::Mechanism::External;
    login.account = QStringLiteral("alice");
    if (login.mechanism == SaslLogin::Mechanism::Plain)
        login.password = password;
    Registration registration;
    registration.start(QStringLiteral("Me"), {QStringLiteral("Me"), QStringLiteral("Other")}, login);

    const QStringList wanted = CapNegotiation::wanted();
    const QByteArray expectedPayload = login.mechanism == SaslLogin::Mechanism::Plain
                                           ? QByteArray("alice\0alice\0", 12) + password.toUtf8()
                                           : QByteArray();
    int capEnds = 0;
    bool mechanismSent = false;
    for (const QString &line : fuzz::linesOf(fuzz::bytesOf(data + 1, size - 1))) {
        const Message message = Message::parse(line);
        RegistrationStep step;
        const bool goAhead = message.command == QLatin1String("AUTHENTICATE");
        if (goAhead)
            step = registration.authenticate(message);
        else if (!message.prefix.isEmpty() && (!registration.hasPrefix() || registration.isServerLine(message)))
            step = registration.handle(message);
        else
            continue;

        QByteArray payload;
        for (const QString &out : step.send) {
            const QByteArray wire = WireLine::encode(out);
            FUZZ_CHECK(wire.size() <= WireLine::maxBytes);
            FUZZ_CHECK(wire.endsWith("\r\n") && wire.indexOf('\n') == wire.size() - 1);
            if (out == QLatin1String("CAP END"))
                ++capEnds;
            if (out.startsWith(QLatin1String("CAP REQ :")))
                for (const QString &name : out.mid(9).split(u' '))
                    FUZZ_CHECK(wanted.contains(name));
            if (!out.startsWith(QLatin1String("AUTHENTICATE ")))
                continue;
            const QString argument = out.mid(13);
            if (argument == login.mechanismName()) {
                FUZZ_CHECK(login.isWanted());
                FUZZ_CHECK(registration.capabilities().isEnabled(QStringLiteral("sasl")));
                mechanismSent = true;
                continue;
            }
            // Credentials: only in answer to the server's go-ahead, after the mechanism.
            FUZZ_CHECK(goAhead && mechanismSent);
            FUZZ_CHECK(argument.size() <= CapNegotiation::chunkBytes);
            if (argument != QLatin1String("+"))
                payload += argument.toLatin1();
        }
        if (goAhead && !step.send.isEmpty())
            FUZZ_CHECK(QByteArray::fromBase64(payload) == expectedPayload);
        for (const QString &status : std::as_const(step.status))
            FUZZ_CHECK(!status.contains(password));
        FUZZ_CHECK(capEnds <= 1);
        FUZZ_CHECK(registration.capabilities().enabled().size() <= CapNegotiation::maxKnownCapabilities + wanted.size());
        if (step.giveUp)
            break;
    }
    return 0;
}
