// The addresses of DCC offers and the passive exchange: offers naming port 0 with a token and
// the answers that name the answering side's address and port; which address the client offers
// (OfferAddress) from the local address, the one the server sees and the one the user typed;
// and the server's USERHOST answer ServerSeenAddress learns that address from. The first three
// lines are the local, server-seen and typed addresses; every line is also an offer and a
// USERHOST answer. Properties: a passive offer always carries a token, and the answer the
// client writes to it parses back with the same token, its own port and address; an address
// field read from an offer writes back to the same field; the address offered is the local one
// unless a reachable (public) one is known; what the server is said to see is an IP address and
// only ever from an answer about the client's own nickname.

#include "FuzzSupport.h"

#include "base/Settings.h"
#include "dcc/DccOffers.h"
#include "dcc/IpNumber.h"
#include "dcc/OfferAddress.h"
#include "dcc/ServerSeenAddress.h"
#include "irc/Message.h"

#include <QHostAddress>

using namespace halyx;

namespace {

bool isAddress(const QString &text)
{
    return !QHostAddress(text).isNull();
}

void checkField(const QString &address)
{
    const QString field = IpNumber::offerField(address);
    if (field.isEmpty())
        return;
    const std::optional<QString> back = IpNumber::fromOfferField(field);
    FUZZ_CHECK(back && QHostAddress(*back).isEqual(QHostAddress(address), QHostAddress::TolerantConversion));
    FUZZ_CHECK(IpNumber::offerField(*back) == field);
}

void checkPassive(const QString &line, const QString &ownField)
{
    if (const std::optional<DccOffers::ChatOffer> chat = DccOffers::parseChat(line)) {
        FUZZ_CHECK(chat->port != 0 || !chat->token.isEmpty());
        checkField(chat->address);
        if (chat->isPassive()) {
            const std::optional<DccOffers::ChatOffer> answer = DccOffers::parseChat(DccOffers::chatBody(ownField, 5000, chat->token));
            FUZZ_CHECK(answer && !answer->isPassive() && answer->port == 5000 && answer->token == chat->token);
            FUZZ_CHECK(IpNumber::offerField(answer->address) == ownField);
        }
    }
    if (const std::optional<DccOffers::FileOffer> file = DccOffers::parseSend(line)) {
        FUZZ_CHECK(file->port != 0 || !file->token.isEmpty());
        FUZZ_CHECK(file->size >= 0);
        checkField(file->address);
        if (file->isPassive() && !file->name.isEmpty() && !file->name.contains(u'"')) {
            // The answer names the offer as it came, quoted when it holds a blank.
            const QString body = DccOffers::sendBody(file->name, file->name.contains(u' '), ownField, 5001, file->size, file->token);
            const std::optional<DccOffers::FileOffer> answer = DccOffers::parseSend(body);
            FUZZ_CHECK(answer && answer->port == 5001 && answer->token == file->token && answer->size == file->size);
            FUZZ_CHECK(answer->name == file->name || file->name.trimmed().isEmpty());
        }
    }
    if (const std::optional<DccOffers::ResumeMessage> resume = DccOffers::parseResume(line)) {
        FUZZ_CHECK(resume->position >= 0);
        FUZZ_CHECK(resume->port != 0 || !resume->token.isEmpty());
        const std::optional<DccOffers::ResumeMessage> back = DccOffers::parseResume(
            DccOffers::acceptBody(DccOffers::resumeNameField(), resume->port, resume->position, resume->token));
        FUZZ_CHECK(back && back->port == resume->port && back->position == resume->position && back->token == resume->token);
    }
}

void checkChoice(const QString &local, const QString &seen, const QString &given)
{
    const QString fromLocal = OfferAddress::choose(DccAddressChoice::Local, local, seen, given);
    FUZZ_CHECK(fromLocal == local);
    const QString typed = OfferAddress::choose(DccAddressChoice::Given, local, seen, given);
    FUZZ_CHECK(typed == local || (isAddress(typed) && QHostAddress(typed).isEqual(QHostAddress(given.trimmed()))));
    const QString chosen = OfferAddress::choose(DccAddressChoice::ServerSeen, local, seen, given);
    if (chosen != local) {
        // Only a public address the server saw replaces a private (or unknown) local one.
        FUZZ_CHECK(isAddress(seen) && !OfferAddress::isPrivate(QHostAddress(seen)));
        FUZZ_CHECK(!isAddress(local) || OfferAddress::isPrivate(QHostAddress(local)));
        FUZZ_CHECK(QHostAddress(chosen).isEqual(QHostAddress(seen)));
    }
    for (const QString &address : {local, seen, typed, chosen})
        if (isAddress(address))
            checkField(address);
}

// A host the server names that is not an IP address would be looked up in the DNS: the fuzzer
// keeps to answers the client can read without the network.
bool needsNoLookup(const QString &answer)
{
    for (const QString &word : answer.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype at = word.indexOf(u'@');
        if (at < 0)
            continue;
        QString host = word.mid(at + 1).trimmed();
        if (host.startsWith(u'[') && host.endsWith(u']'))
            host = host.mid(1, host.size() - 2);
        if (!isAddress(host))
            return false;
    }
    return true;
}

void checkServerSeen(const QStringList &lines, const QString &local)
{
    QStringList sent;
    ServerSeenAddress seen([&sent](const QString &line) {
        sent << line;
        return true;
    });
    seen.ask(QStringLiteral("Me"), local);
    FUZZ_CHECK(sent.size() == 1);
    for (const QString &line : lines) {
        if (!needsNoLookup(line))
            continue;
        const QString before = seen.address();
        seen.serverReply(Message::parse(QStringLiteral(":irc.test 302 Me :") + line));
        if (seen.address() == before)
            continue;
        // Learned: from an answer about "Me", as an IP address, once.
        FUZZ_CHECK(before.isEmpty() && isAddress(seen.address()));
        FUZZ_CHECK(line.contains(QLatin1String("me"), Qt::CaseInsensitive));
    }
    seen.forget();
    FUZZ_CHECK(seen.address().isEmpty() && seen.host().isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QStringList lines = fuzz::linesOf(fuzz::bytesOf(data, size));
    const QString local = lines.value(0);
    checkChoice(local, lines.value(1), lines.value(2));
    const QString ownField = IpNumber::offerField(isAddress(local) ? local : QStringLiteral("192.0.2.7"));
    for (const QString &line : lines)
        checkPassive(line, ownField.isEmpty() ? QStringLiteral("3221225991") : ownField);
    checkServerSeen(lines, local);
    return 0;
}
