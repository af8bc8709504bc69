#pragma once

#include <QString>

#include <optional>

// The texts of DCC offers as they travel inside CTCP requests (without the 0x01 bytes), read
// into values and written back. Nothing here touches a socket.
namespace halyx::DccOffers {

// "DCC CHAT chat <ip number> <port>".
struct ChatOffer
{
    QString address; // dotted
    quint16 port = 0;
};
std::optional<ChatOffer> parseChat(const QString &text);
QString chatBody(const QString &ipNumber, int port);

// "DCC SEND <name> <ip number> <port> <size>", the name in double quotes when it has blanks.
struct FileOffer
{
    QString name; // as offered (untrusted)
    QString address;
    quint16 port = 0;
    qint64 size = 0;
};
std::optional<FileOffer> parseSend(const QString &text);
// The name a file is offered under: a theme file gets "zzz" (and quotes), other names have their
// blanks turned into "_".
QString offeredName(const QString &fileName, bool theme);
QString sendBody(const QString &offeredName, bool theme, const QString &ipNumber, int port, qint64 size);

// "DCC RESUME <name> <port> <position>" and "DCC ACCEPT <name> <port> <position>".
struct ResumeMessage
{
    QString name;
    quint16 port = 0;
    qint64 position = 0;
};
std::optional<ResumeMessage> parseResume(const QString &text); // RESUME or ACCEPT alike
// The name field sent in our own requests: peers match a resume by its port, so the name stands
// as a fixed word that never needs quoting.
inline QString resumeNameField() { return QStringLiteral("file.ext"); }
QString resumeBody(const QString &nameField, int port, qint64 position);
QString acceptBody(const QString &nameField, int port, qint64 position);

} // namespace halyx::DccOffers
