#include "dcc/ServerSeenAddress.h"

#include "base/OutgoingLines.h"
#include "irc/Message.h"

#include <QHostAddress>
#include <QHostInfo>

namespace halyx {

namespace {

constexpr int userhostReply = 302;

// The same protocol as the local address first: a peer on IPv4 needs an IPv4 address.
QString pick(const QStringList &addresses, const QString &local)
{
    const QHostAddress own(local);
    const bool wantV6 = own.protocol() == QAbstractSocket::IPv6Protocol && !own.toIPv4Address();
    for (const QString &text : addresses) {
        const QHostAddress address(text);
        if ((address.protocol() == QAbstractSocket::IPv6Protocol) == wantV6)
            return text;
    }
    return addresses.value(0);
}

} // namespace

ServerSeenAddress::ServerSeenAddress(std::function<bool(const QString &)> sendLine, QObject *parent)
    : QObject(parent)
    , send(std::move(sendLine))
{
}

void ServerSeenAddress::ask(const QString &ownNick, const QString &localAddress)
{
    forget();
    nick = ownNick;
    local = localAddress;
    asking = send(OutgoingLines::userhost(nick));
}

void ServerSeenAddress::serverReply(const Message &reply)
{
    if (!asking || reply.command.toInt() != userhostReply)
        return;
    // "nick=+user@host" (with "*" after the nickname for an operator), several to a line.
    const QStringList answers = reply.parametersAfterTarget().join(u' ').split(u' ', Qt::SkipEmptyParts);
    for (const QString &answer : answers) {
        const qsizetype equals = answer.indexOf(u'=');
        const qsizetype at = answer.indexOf(u'@');
        if (equals <= 0 || at < equals)
            continue;
        QString answered = answer.left(equals);
        if (answered.endsWith(u'*'))
            answered.chop(1);
        if (answered.compare(nick, Qt::CaseInsensitive) != 0)
            continue;
        asking = false;
        seenHost = answer.mid(at + 1).trimmed();
        // Servers write an IPv6 host in brackets ("[0::1]") so it never begins with a colon.
        QString literalText = seenHost;
        if (literalText.startsWith(u'[') && literalText.endsWith(u']'))
            literalText = literalText.mid(1, literalText.size() - 2);
        const QHostAddress literal(literalText);
        if (!literal.isNull()) {
            resolved(generation, {literal.toString()});
            return;
        }
        const int asked = generation;
        lookupId = QHostInfo::lookupHost(seenHost, this, [this, asked](const QHostInfo &info) {
            QStringList found;
            for (const QHostAddress &address : info.addresses())
                found << address.toString();
            resolved(asked, found);
        });
        return;
    }
}

void ServerSeenAddress::resolved(int askedIn, const QStringList &addresses)
{
    if (askedIn != generation)
        return; // an answer for a connection that has ended
    lookupId = -1;
    // A cloaked or unresolvable host tells nothing: offers keep the local address.
    learned = pick(addresses, local);
    if (!learned.isEmpty())
        Q_EMIT learnedAddress(learned);
}

void ServerSeenAddress::forget()
{
    if (lookupId != -1)
        QHostInfo::abortHostLookup(lookupId);
    lookupId = -1;
    ++generation;
    asking = false;
    seenHost.clear();
    learned.clear();
}

} // namespace halyx
