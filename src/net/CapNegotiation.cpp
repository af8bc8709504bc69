#include "net/CapNegotiation.h"

#include "base/OutgoingLines.h"

namespace halyx {

namespace {

constexpr int LoggedInAs = 900;
constexpr int LoggedOut = 901;
constexpr int NickLocked = 902;
constexpr int SaslSuccess = 903;
constexpr int SaslFail = 904;
constexpr int SaslTooLong = 905;
constexpr int SaslAborted = 906;
constexpr int SaslAlready = 907;
constexpr int SaslMechanisms = 908;

const QString sasl = QStringLiteral("sasl");

} // namespace

QStringList CapNegotiation::wanted()
{
    return {sasl,
            QStringLiteral("multi-prefix"),
            QStringLiteral("away-notify"),
            QStringLiteral("account-notify"),
            QStringLiteral("extended-join"),
            QStringLiteral("server-time"),
            QStringLiteral("message-tags")};
}

void CapNegotiation::start(const SaslLogin &given)
{
    login = given;
    offered.clear();
    pendingOffer.clear();
    enabledCaps.clear();
    requested.clear();
    saslState = Sasl::Idle;
    account.clear();
    ended = false;
}

void CapNegotiation::collectOffer(const QString &list)
{
    const QStringList wantedNames = wanted();
    for (const QString &item : list.split(u' ', Qt::SkipEmptyParts)) {
        const QString name = item.section(u'=', 0, 0).toLower();
        const bool isWanted = wantedNames.contains(name);
        if (isWanted || offered.contains(name) || offered.size() < maxKnownCapabilities)
            offered.insert(name, item.section(u'=', 1));
        // Only wanted names are ever requested, so only they wait for the end of the list.
        if (isWanted && !pendingOffer.contains(name))
            pendingOffer << name;
    }
}

void CapNegotiation::enable(const QString &name)
{
    if (enabledCaps.contains(name))
        return;
    if (enabledCaps.size() < maxKnownCapabilities || requested.contains(name) || wanted().contains(name))
        enabledCaps << name;
}

QStringList CapNegotiation::toRequest(const QStringList &names) const
{
    QStringList result;
    for (const QString &name : wanted()) {
        if (!names.contains(name) || enabledCaps.contains(name) || result.contains(name))
            continue;
        if (name == sasl) {
            // Only with a login, and not with a mechanism the server says it lacks.
            if (!login.isWanted() || saslState == Sasl::Succeeded)
                continue;
            const QString mechanisms = offered.value(sasl);
            if (!mechanisms.isEmpty() && !mechanisms.split(u',').contains(login.mechanismName(), Qt::CaseInsensitive))
                continue;
        }
        result << name;
    }
    return result;
}

void CapNegotiation::requestOrEnd(const QStringList &names, CapStep &step)
{
    requested = toRequest(names);
    if (requested.isEmpty()) {
        endNegotiation(step);
        return;
    }
    if (requested.contains(sasl))
        saslState = Sasl::Requested;
    step.send << OutgoingLines::capRequest(requested);
}

void CapNegotiation::endNegotiation(CapStep &step)
{
    if (ended)
        return;
    ended = true;
    step.send << OutgoingLines::capEnd();
}

CapStep CapNegotiation::handleCap(const QStringList &f, bool loggedIn)
{
    CapStep step;
    const QString sub = f.value(0).toUpper();
    // "LS * :a b" and "ACK * :a" say more lines follow; the list is always the last parameter.
    const bool more = f.size() >= 3 && f.at(1) == QLatin1String("*");
    const QString list = f.size() >= 2 ? f.constLast() : QString();
    const QStringList names = list.toLower().split(u' ', Qt::SkipEmptyParts);
    if (sub == QLatin1String("LS")) {
        if (loggedIn)
            return step;
        collectOffer(list);
        if (more)
            return step;
        const QStringList all = pendingOffer;
        pendingOffer.clear();
        requestOrEnd(all, step);
    } else if (sub == QLatin1String("ACK")) {
        for (const QString &name : names) {
            // "-name" in an ACK takes a capability away.
            if (name.startsWith(u'-'))
                enabledCaps.removeAll(name.mid(1));
            else
                enable(name);
        }
        if (more)
            return step;
        if (saslState == Sasl::Requested && enabledCaps.contains(sasl)) {
            saslState = Sasl::Started;
            account = login.account;
            step.send << OutgoingLines::authenticate(login.mechanismName());
            return step;
        }
        if (!loggedIn)
            endNegotiation(step);
    } else if (sub == QLatin1String("NAK")) {
        if (saslState == Sasl::Requested)
            saslState = Sasl::Idle;
        if (!loggedIn)
            endNegotiation(step);
    } else if (sub == QLatin1String("NEW")) {
        collectOffer(list);
        pendingOffer.clear();
        // Capabilities that appear later are taken too; SASL only while still registering.
        QStringList later = toRequest(names);
        if (loggedIn)
            later.removeAll(sasl);
        if (!later.isEmpty()) {
            requested = later;
            step.send << OutgoingLines::capRequest(later);
        }
    } else if (sub == QLatin1String("DEL")) {
        for (const QString &name : names) {
            enabledCaps.removeAll(name);
            offered.remove(name);
        }
    }
    return step;
}

QStringList CapNegotiation::credentialLines() const
{
    QByteArray payload;
    if (login.mechanism == SaslLogin::Mechanism::Plain)
        payload = login.account.toUtf8() + '\0' + login.account.toUtf8() + '\0' + login.password.toUtf8();
    const QByteArray encoded = payload.toBase64();
    QStringList lines;
    for (qsizetype at = 0; at < encoded.size(); at += chunkBytes)
        lines << OutgoingLines::authenticate(QString::fromLatin1(encoded.mid(at, chunkBytes)));
    // An empty payload, or one that ends exactly at a piece's end, is closed by "+".
    if (encoded.isEmpty() || encoded.size() % chunkBytes == 0)
        lines << OutgoingLines::authenticate(QStringLiteral("+"));
    return lines;
}

CapStep CapNegotiation::handleAuthenticate(const QString &argument)
{
    CapStep step;
    // The credentials go only after the server's go-ahead; sent earlier they are lost.
    if (saslState != Sasl::Started || argument.trimmed() != QLatin1String("+"))
        return step;
    saslState = Sasl::SentCredentials;
    step.send << credentialLines();
    return step;
}

bool CapNegotiation::handleSaslReply(int number, const QStringList &parameters, CapStep &step)
{
    if (number < LoggedInAs || number > SaslMechanisms)
        return false;
    const QString text = parameters.value(parameters.size() - 1);
    switch (number) {
    case LoggedInAs:
        // "<nick>!<ident>@<host> <account> :You are now logged in as <account>"
        account = parameters.value(parameters.size() - 2, account);
        step.status << text;
        return true;
    case LoggedOut:
        account.clear();
        step.status << text;
        return true;
    case SaslSuccess:
    case SaslAlready:
        saslState = Sasl::Succeeded;
        step.status << text;
        endNegotiation(step);
        return true;
    case SaslMechanisms:
        // The failure (904) that follows says the rest.
        step.status << QStringLiteral("The server offers SASL with %1 only.").arg(parameters.value(0));
        return true;
    case NickLocked:
    case SaslFail:
    case SaslTooLong:
    case SaslAborted:
        if (saslState == Sasl::Idle || saslState == Sasl::Succeeded || saslState == Sasl::Failed)
            return true;
        // Logging in without the account the user asked for could expose them (a cloak, a
        // nickname protected by it): the login ends, with the server's reason.
        saslState = Sasl::Failed;
        step.failure = saslFailedText(text);
        step.status << step.failure;
        return true;
    default:
        return true;
    }
}

CapStep CapNegotiation::welcomed()
{
    CapStep step;
    if (login.isWanted() && saslState != Sasl::Succeeded && saslState != Sasl::Failed)
        step.status << QStringLiteral("Logged in without SASL: the server did not offer it for %1.").arg(login.mechanismName());
    // A server that ignored CAP LS may still have waited for nothing: the negotiation is over.
    ended = true;
    return step;
}

} // namespace halyx
