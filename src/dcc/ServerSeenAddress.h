#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace halyx {

struct Message;

// Learns the address the server sees this client at: after the login it asks USERHOST for the
// own nickname and resolves the host in the answer. Behind a home router that is the router's
// public address, the one a peer can reach an offer at.
class ServerSeenAddress : public QObject
{
    Q_OBJECT
public:
    explicit ServerSeenAddress(std::function<bool(const QString &line)> sendLine, QObject *parent = nullptr);

    // The login completed with nick: asks the server.
    void ask(const QString &nick, const QString &localAddress);
    // A line from the server itself; the USERHOST answer for the own nickname is taken.
    void serverReply(const Message &reply);
    // The connection ended: what was learned belongs to it.
    void forget();

    // The address (IPv4 dotted or IPv6 text); empty until learned.
    QString address() const { return learned; }
    // The host the server named (a name or an address); empty until answered.
    QString host() const { return seenHost; }

Q_SIGNALS:
    void learnedAddress(const QString &address);

private:
    void resolved(int askedIn, const QStringList &addresses);

    std::function<bool(const QString &)> send;
    QString nick;
    QString local;
    QString seenHost;
    QString learned;
    bool asking = false;
    int lookupId = -1;
    // Counts connections, so a late look-up of an old one is recognised.
    int generation = 0;
};

} // namespace halyx
