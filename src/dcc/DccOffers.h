#pragma once

#include <QString>

#include <optional>

// The texts of DCC offers as they travel inside CTCP requests (without the 0x01 bytes), read
// into values and written back. Nothing here touches a socket.
namespace halyx::DccOffers {

// The address field of every offer is an IP number for IPv4 or the text of an IPv6 address
// (IpNumber::offerField). A passive offer names port 0 and a token: the receiver listens and
// answers with the same offer naming its own address, port and the token, and the offerer
// connects to it.

// "DCC CHAT chat <address> <port> [<token>]".
struct ChatOffer
{
    QString address; // dotted IPv4 or IPv6 text
    quint16 port = 0; // 0 in a passive offer
    QString token;    // empty unless passive (or a passive offer's answer)
    bool isPassive() const { return port == 0; }
};
std::optional<ChatOffer> parseChat(const QString &text);
QString chatBody(const QString &addressField, int port, const QString &token = QString());

// "DCC SEND <name> <address> <port> <size> [<token>]", the name in double quotes when it has
// blanks.
struct FileOffer
{
    QString name; // as offered (untrusted)
    QString address;
    quint16 port = 0; // 0 in a passive offer
    qint64 size = 0;
    QString token;
    bool isPassive() const { return port == 0; }
};
std::optional<FileOffer> parseSend(const QString &text);
// The name a file is offered under: a theme file gets "zzz" (and quotes), other names have their
// blanks turned into "_".
QString offeredName(const QString &fileName, bool theme);
QString sendBody(const QString &offeredName, bool theme, const QString &addressField, int port, qint64 size,
                 const QString &token = QString());

// "DCC RESUME <name> <port> <position> [<token>]" and "DCC ACCEPT ..." alike; a passive offer is
// resumed with port 0 and its token.
struct ResumeMessage
{
    QString name;
    quint16 port = 0;
    qint64 position = 0;
    QString token;
};
std::optional<ResumeMessage> parseResume(const QString &text); // RESUME or ACCEPT alike
// The name field sent in our own requests: peers match a resume by its port, so the name stands
// as a fixed word that never needs quoting.
inline QString resumeNameField() { return QStringLiteral("file.ext"); }
QString resumeBody(const QString &nameField, int port, qint64 position, const QString &token = QString());
QString acceptBody(const QString &nameField, int port, qint64 position, const QString &token = QString());

// A new token for a passive offer: a short decimal number, unique for the program's run.
QString newToken();

} // namespace halyx::DccOffers
