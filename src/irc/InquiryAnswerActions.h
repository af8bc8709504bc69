#pragma once

#include "irc/Inquiry.h"

#include <QObject>

#include <functional>

class QHostInfo;

namespace halyx {

class Events;
class Inquiries;
class Prompts;
class StatusLog;
class Transcript;

// An answer for the notify list: the columns one finished inquiry fills. Fields the answer does
// not know read "N/A" ("None" for channels).
struct RadarResult
{
    QString nick;
    InquiryKind kind = InquiryKind::Whois;
    QString value; // version, time or ping
    QString name;
    QString address;
    QString server;
    QString idle;
    QString channels;
};

// Acts on inquiries whose answer is complete, by their purpose: writes the answer into the
// asking window, hands it to the notify list, ignores, bans or kicks the user, opens the ban
// list, or runs the address look-up of a USERHOST answer. An inquiry is removed once acted on,
// except a notify-list answer for a nickname nobody watches, which waits for its expiry.
class InquiryAnswerActions : public QObject
{
    Q_OBJECT
public:
    using Send = std::function<void(const QString &line)>;
    // Puts a user on the ignore list for minutes (0 for good); false when that did not happen.
    using IgnoreUser = std::function<bool(const QString &nick, const QString &userHost, int minutes)>;
    // Whether the notify list watches a nickname.
    using IsWatched = std::function<bool(const QString &nick)>;

    InquiryAnswerActions(Inquiries &inquiries, Transcript &statusChat, StatusLog &status, Events &events,
                   Prompts &prompts, Send send, QObject *parent = nullptr);

    void setIgnoreUser(IgnoreUser action) { ignoreUser = std::move(action); }
    void setIsWatched(IsWatched check) { isWatched = std::move(check); }

    // Acts on the inquiry by its purpose; does nothing when it is gone already.
    void show(quint64 id);

    // The lines a "display" inquiry writes into its window, kind by kind.
    static QStringList displayLines(const Inquiry &inquiry);
    // "*!*@host" from a WHOIS user@host; empty when the address has no "@".
    static QString banMask(const QString &userHost);
    static RadarResult radarResult(const Inquiry &inquiry);

Q_SIGNALS:
    void radarResultReady(const halyx::RadarResult &result);
    // An address look-up started or ended (commands start only one at a time).
    void lookUpRunningChanged(bool running);

private:
    void display(const Inquiry &inquiry);
    void displayUserhost(const Inquiry &inquiry);
    void lookedUp(quint64 dnsId, const QHostInfo &info);
    void banOrKick(const Inquiry &inquiry, bool kick);
    void ignore(const Inquiry &inquiry, int minutes);
    void openBanList(const Inquiry &inquiry);
    void writeLines(const Inquiry &inquiry, const QStringList &lines);

    Inquiries &inquiries;
    Transcript &statusChat;
    StatusLog &status;
    Events &events;
    Prompts &prompts;
    Send send;
    IgnoreUser ignoreUser;
    IsWatched isWatched;
};

} // namespace halyx

Q_DECLARE_METATYPE(halyx::RadarResult)
