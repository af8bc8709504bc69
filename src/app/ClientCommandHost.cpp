#include "app/ClientCommandHost.h"

#include "app/Client.h"
#include "app/Events.h"
#include "app/StatusLog.h"
#include "chat/Identity.h"
#include "irc/Inquiries.h"
#include "net/ServerConnection.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace halyx {

namespace {
const QChar ctcp(0x01);
}

void ClientCommandHost::sendLine(const QString &line)
{
    client.connection().sendLine(line);
}

void ClientCommandHost::statusOutput(const QString &text)
{
    client.statusLog().add(text);
}

void ClientCommandHost::clearStatus()
{
    client.statusLog().clear();
}

void ClientCommandHost::raiseEvent(ChatWindow *window, const QString &name, const QStringList &arguments)
{
    client.events().raise(window, name, arguments);
}

WindowList &ClientCommandHost::windows()
{
    return client.windows();
}

QString ClientCommandHost::ownNickname() const
{
    return client.identity().currentNickname();
}

void ClientCommandHost::requestNickname(const QString &nick)
{
    client.identity().requestNickname(nick);
}

QStringList ClientCommandHost::aliases() const
{
    return client.settings().aliases;
}

void ClientCommandHost::addAlias(const QString &line)
{
    client.addAlias(line);
}

bool ClientCommandHost::requestsGoPrivately() const
{
    return client.settings().soundRequestsPrivate;
}

void ClientCommandHost::ask(ChatWindow *window, InquiryKind kind, const QString &target, const QString &line)
{
    if (target.isEmpty())
        return;
    inquiries.create(kind, InquiryPurpose::Display, target, QString(), window);
    sendLine(line);
}

void ClientCommandHost::askWhois(ChatWindow *window, const QString &nick)
{
    ask(window, InquiryKind::Whois, nick, QStringLiteral("WHOIS ") + nick);
}

void ClientCommandHost::askVersion(ChatWindow *window, const QString &nick)
{
    ask(window, InquiryKind::Version, nick, QStringLiteral("PRIVMSG ") + nick + QStringLiteral(" :") + ctcp + QStringLiteral("VERSION") + ctcp);
}

void ClientCommandHost::askTime(ChatWindow *window, const QString &nick)
{
    ask(window, InquiryKind::Time, nick, QStringLiteral("PRIVMSG ") + nick + QStringLiteral(" :") + ctcp + QStringLiteral("TIME") + ctcp);
}

qint64 ClientCommandHost::pingStamp()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.toSecsSinceEpoch() + now.offsetFromUtc();
}

void ClientCommandHost::askPing(ChatWindow *window, const QString &nick)
{
    if (nick.isEmpty())
        return;
    const qint64 stamp = pingStamp();
    const quint64 id = inquiries.create(InquiryKind::Ping, InquiryPurpose::Display, nick, QString(), window);
    if (Inquiry *inquiry = inquiries.byId(id))
        inquiry->pingStamp = stamp;
    sendLine(QStringLiteral("PRIVMSG ") + nick + QStringLiteral(" :") + ctcp + QStringLiteral("PING ") + QString::number(stamp) + ctcp);
}

void ClientCommandHost::askNames(ChatWindow *window, const QString &channel)
{
    ask(window, InquiryKind::Names, channel, QStringLiteral("NAMES ") + channel);
}

bool ClientCommandHost::askAddress(ChatWindow *window, const QString &nick)
{
    if (nick.isEmpty() || !inquiries.pendingLookUp().isEmpty())
        return false;
    inquiries.setPendingLookUp(nick);
    ask(window, InquiryKind::DnsUserhost, nick, QStringLiteral("USERHOST ") + nick);
    return true;
}

bool ClientCommandHost::openFile(const QString &path)
{
    const QString file = path.trimmed();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

bool ClientCommandHost::sendOverDcc(ChatWindow *, const QString &)
{
    // DCC connections arrive with the DCC chats; until then no chat has one.
    return false;
}

} // namespace halyx
