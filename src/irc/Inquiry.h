#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

namespace halyx {

class ChatWindow;

// What was asked.
enum class InquiryKind { Whois, Names, DnsUserhost, Dns, Version, Time, Ping, BanList };

// What to do with the answer once it is complete.
enum class InquiryPurpose {
    Display,         // write it into the asking window
    Radar,           // fill the notify list's columns
    Ignore5,         // put the user on the ignore list for 5, 10, 30, 60 minutes or for good
    Ignore10,
    Ignore30,
    Ignore60,
    IgnorePermanent,
    KickBan,
    Ban,
    GetBanList,      // open the ban list
};

// The protocol-side names ("whois", "display", ...), for commands and menu mods that name them.
QString inquiryKindName(InquiryKind kind);
std::optional<InquiryKind> inquiryKindFromName(const QString &name);
QString inquiryPurposeName(InquiryPurpose purpose);
std::optional<InquiryPurpose> inquiryPurposeFromName(const QString &name);

// Minutes an ignore purpose keeps the user ignored; 0 for good; nothing for other purposes.
std::optional<int> ignoreMinutes(InquiryPurpose purpose);

struct WhoisAnswer
{
    QString userHost;
    QString realName;
    QString server;
    bool isOperator = false;
    QString idle;    // "<seconds> secs."
    QString signOn;
    QString channels;
    bool missing = false; // the server said no such nickname: no record to show
};

// One question whose answer comes later: who asked it, from which window, and what has arrived.
struct Inquiry
{
    quint64 id = 0; // unique for the program's run; survives other inquiries coming and going
    InquiryKind kind = InquiryKind::Whois;
    InquiryPurpose purpose = InquiryPurpose::Display;
    QPointer<ChatWindow> window; // becomes null when the window closes before the answer
    QString target;              // the nickname or channel asked about
    QString extra;               // the channel of a ban or kick
    QDateTime created;

    // Answers.
    QString version;
    QString time;
    QString ping;
    qint64 pingStamp = 0; // the timestamp our PING request carried
    WhoisAnswer whois;
    QString address;
    QString names;
    QStringList banMasks;
};

} // namespace halyx
