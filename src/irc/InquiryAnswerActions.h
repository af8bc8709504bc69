#pragma once

#include "irc/Inquiry.h"

#include <QObject>

class QHostInfo;

namespace halyx {

class CoreServices;
class IgnoreList;
class Inquiries;
class NotifyList;
class Prompts;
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
    // ignores: where ignore answers put the user; notify: whose nicknames radar answers are for.
    InquiryAnswerActions(Inquiries &inquiries, Transcript &statusChat, CoreServices &core, Prompts &prompts,
                         IgnoreList &ignores, const NotifyList &notify, QObject *parent = nullptr);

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
    void send(const QString &line);

    Inquiries &inquiries;
    Transcript &statusChat;
    CoreServices &core;
    Prompts &prompts;
    IgnoreList &ignores;
    const NotifyList &notify;
};

} // namespace halyx

Q_DECLARE_METATYPE(halyx::RadarResult)
