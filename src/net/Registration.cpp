#include "net/Registration.h"

#include "base/OutgoingLines.h"
#include "chat/Identity.h"

namespace halyx {

namespace {

// Reply numbers that matter while registering.
constexpr int ErroneousNickname = 432;
constexpr int NicknameInUse = 433;
constexpr int EndOfMotd = 376;
constexpr int NoMotd = 422;
constexpr int Welcome = 1;

int replyNumber(const QString &command)
{
    bool ok = false;
    const int number = command.toInt(&ok);
    return ok ? number : -1;
}

bool containsIgnoringCase(const QStringList &list, const QString &text)
{
    return list.contains(text, Qt::CaseInsensitive);
}

} // namespace

QString Registration::refusedHint(const QStringList &refused)
{
    return QStringLiteral("Refused: %1.  Add another nickname in Settings \u2192 You, then connect again.")
        .arg(refused.join(QStringLiteral(", ")));
}

void Registration::start(const QString &nickname, const QStringList &list, const SaslLogin &sasl)
{
    caps.start(sasl);
    prefix.clear();
    loggedIn = false;
    current = nickname;
    first = nickname;
    lastTried = nickname;
    nicknames = list;
    tried = {nickname};
}

void Registration::reset(const QString &nickname)
{
    prefix.clear();
    loggedIn = false;
    current = nickname;
    first = nickname;
    tried.clear();
}

bool Registration::isServerLine(const Message &line) const
{
    // The whole prefix must match: a nickname that merely begins like the server's name is not
    // the server.
    return !prefix.isEmpty() && line.prefix == prefix;
}

RegistrationStep Registration::handle(const Message &line)
{
    if (!line.isValid() || line.prefix.isEmpty())
        return {};
    return prefix.isEmpty() ? firstLine(line) : normalLine(line);
}

RegistrationStep Registration::firstLine(const Message &reply)
{
    prefix = reply.prefix;
    const int number = replyNumber(reply.command);
    // A capability answer names "*" or the nickname being registered, never the one taken.
    if (reply.target.toLower() == QStringLiteral("auth") || reply.command == QLatin1String("CAP"))
        return normalLine(reply);
    if (reply.target != QStringLiteral("*")) {
        // The server names the nickname it registered us with.
        RegistrationStep step;
        welcome(reply, step);
        return step;
    }
    if (number == NicknameInUse || number == ErroneousNickname) {
        // Refused before registration: the next line again counts as a first line.
        prefix.clear();
        RegistrationStep step;
        tryNext(step, lastTried, false);
        return step;
    }
    // A notice to a client not yet registered ("*"): an ordinary server line.
    return normalLine(reply);
}

RegistrationStep Registration::normalLine(const Message &reply)
{
    RegistrationStep step;
    // ":server AUTHENTICATE +": its one parameter is all it says.
    if (reply.command == QLatin1String("AUTHENTICATE"))
        return authenticate(reply);
    // A reply that ends with its target carries nothing to act on.
    if (reply.separators < 3)
        return step;
    const QString refused = reply.parametersAfterTarget().value(0);
    if (reply.command == QLatin1String("CAP")) {
        take(caps.handleCap(reply.parametersAfterTarget(), loggedIn), step);
        return step;
    }
    CapStep saslStep;
    if (caps.handleSaslReply(replyNumber(reply.command), reply.parametersAfterTarget(), saslStep)) {
        take(saslStep, step);
        return step;
    }
    switch (replyNumber(reply.command)) {
    case Welcome:
        // After a capability negotiation the welcome is no longer the first line.
        welcome(reply, step);
        return step;
    case EndOfMotd:
    case NoMotd:
        // A server without a message of the day says 422 instead of 376; both end the login.
        loggedIn = true;
        step.loggedIn = true;
        if (reply.target != current && reply.target.toLower() != QStringLiteral("auth"))
            step.send << OutgoingLines::nick(current);
        step.status << QStringLiteral("Ready.");
        return step;
    case NicknameInUse:
        if (loggedIn)
            step.status << QStringLiteral("%1 is already in use.").arg(refused);
        else
            tryNext(step, refused, true);
        return step;
    case ErroneousNickname:
        step.status << QStringLiteral("%1 cannot be used as a Nickname.").arg(refused);
        // Before the login a refused nickname must be replaced, or registration never ends.
        if (!loggedIn)
            tryNext(step, refused, true);
        return step;
    default:
        step.forward = true;
        return step;
    }
}

void Registration::welcome(const Message &reply, RegistrationStep &step)
{
    // The welcome's own text belongs on the message of the day page too.
    step.forward = true;
    if (reply.target == QStringLiteral("*") || reply.target.isEmpty())
        return;
    current = reply.target;
    step.nickname = current;
    step.status << QStringLiteral("You are now %1.").arg(current);
    take(caps.welcomed(), step);
}

RegistrationStep Registration::authenticate(const Message &line)
{
    RegistrationStep step;
    take(caps.handleAuthenticate(line.parameters().value(0)), step);
    return step;
}

void Registration::take(const CapStep &from, RegistrationStep &step)
{
    step.send << from.send;
    step.status << from.status;
    if (!from.failure.isEmpty()) {
        step.giveUp = true;
        step.giveUpReason = from.failure;
    }
}

void Registration::tryNext(RegistrationStep &step, const QString &refused, bool takeAsCurrent)
{
    const QString next = nextNickname(refused);
    // Stop when the walk comes round to the first nickname, or, when that one is not in the
    // list, after one full round.
    if (next.isEmpty() || next.compare(first, Qt::CaseInsensitive) == 0 || containsIgnoringCase(tried, next)) {
        step.status << giveUpText() << refusedHint(tried.isEmpty() ? QStringList{refused} : tried);
        step.giveUp = true;
        return;
    }
    step.status << QStringLiteral("%1 is already in use, trying %2 instead...").arg(refused, next);
    step.send << OutgoingLines::nick(next);
    lastTried = next;
    tried << next;
    if (takeAsCurrent) {
        current = next;
        step.nickname = next;
    }
}

QString Registration::nextNickname(const QString &nick) const
{
    return Identity::nicknameAfter(nicknames, nick);
}

} // namespace halyx
