#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace halyx {

// How the client logs in to its account with SASL, if at all. PLAIN sends the account and its
// password; EXTERNAL lets the server recognise the client certificate of the TLS connection.
struct SaslLogin
{
    enum class Mechanism { None, Plain, External };
    Mechanism mechanism = Mechanism::None;
    QString account;
    QString password; // PLAIN only; never written to any file

    bool isWanted() const { return mechanism != Mechanism::None; }
    QString mechanismName() const
    {
        return mechanism == Mechanism::External ? QStringLiteral("EXTERNAL") : QStringLiteral("PLAIN");
    }
};

// What one capability or SASL line asks the connection to do.
struct CapStep
{
    QStringList send;
    QStringList status;
    QString failure; // not empty: the login failed with this reason and ends
};

// Capability negotiation (CAP LS 302, REQ, ACK/NAK, END, and NEW/DEL later) and the SASL
// exchange inside it. Registration is never held back by it: a server that knows no CAP
// registers at once, and the negotiation ends with CAP END on every path.
class CapNegotiation
{
public:
    // The capabilities requested whenever a server offers them ("sasl" only with a login).
    static QStringList wanted();
    static QString saslFailedText(const QString &reason) { return QStringLiteral("SASL login failed: ") + reason; }
    static constexpr int chunkBytes = 400;
    // Real servers offer a few dozen capabilities; a hostile one can send "CAP * LS *" lines
    // without end. Beyond this many names only the wanted ones are kept, so memory stays bounded.
    static constexpr int maxKnownCapabilities = 256;

    void start(const SaslLogin &login);
    // A CAP line's parameters after its target: "LS [*] :caps", "ACK :caps", "NEW :caps"...
    CapStep handleCap(const QStringList &parameters, bool loggedIn);
    // The server's AUTHENTICATE line (its one argument: "+" asks for the credentials).
    CapStep handleAuthenticate(const QString &argument);
    // SASL replies 900..908; false when number is none of them.
    bool handleSaslReply(int number, const QStringList &parameters, CapStep &step);
    // The welcome arrived: what a wanted SASL login that never happened is worth saying.
    CapStep welcomed();

    bool isEnabled(const QString &capability) const { return enabledCaps.contains(capability.toLower()); }
    QStringList enabled() const { return enabledCaps; }
    // The value a capability was offered with ("PLAIN,EXTERNAL" for sasl in LS 302).
    QString offeredValue(const QString &capability) const { return offered.value(capability.toLower()); }
    bool saslSucceeded() const { return saslState == Sasl::Succeeded; }
    QString saslAccount() const { return account; }

private:
    enum class Sasl { Idle, Requested, Started, SentCredentials, Succeeded, Failed };

    void collectOffer(const QString &list);
    void enable(const QString &name);
    QStringList toRequest(const QStringList &names) const;
    void requestOrEnd(const QStringList &names, CapStep &step);
    void endNegotiation(CapStep &step);
    QStringList credentialLines() const;

    SaslLogin login;
    QHash<QString, QString> offered; // lower-case name -> value
    QStringList pendingOffer;        // wanted names of a long LS answer still coming
    QStringList enabledCaps;
    QStringList requested;
    Sasl saslState = Sasl::Idle;
    QString account;
    bool ended = false;
};

} // namespace halyx
