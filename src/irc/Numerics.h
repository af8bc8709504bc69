#pragma once

#include "irc/ErrorReplies.h"
#include "irc/Message.h"

#include <QHash>
#include <QObject>

#include <functional>

namespace halyx {

class CoreServices;
class Identity;
class InquiryReplyCollector;
class ServerFeatures;
class Transcript;
class WindowList;

// Acts on the lines of the server's own once registration is done: the welcome, statistics and
// message-of-the-day texts for the status chat view, the channel count, away notes, topics on
// joining, NAMES into nick lists, bans that keep the user out, the server's features (005), and
// hands on what belongs elsewhere: inquiry answers to InquiryReplyCollector, ISON answers to the notify
// list, channel list replies to the channel list and channel modes to the dispatcher. Every
// number goes through one table; numbers not in it are ignored.
class Numerics : public QObject
{
    Q_OBJECT
public:
    // The channel count until a 254 reply says otherwise.
    static constexpr int defaultChannelCount = 60000;

    struct Parts
    {
        WindowList &windows;
        CoreServices &host; // status entries, events, the own nickname
        Transcript &statusChat;
        ServerFeatures &features;
        InquiryReplyCollector &replyCollector;
    };

    explicit Numerics(const Parts &parts, QObject *parent = nullptr);

    // One line from the server's own prefix.
    void handle(const Message &reply);

    int channelCount() const { return channels; }
    // A new connection: the counts and texts of the last one are forgotten.
    void reset();

Q_SIGNALS:
    // 303: the nicknames of the ISON poll that are on line, separated by blanks.
    void isonReplied(const QString &nicknames);
    // 321: a channel list is coming, with about maximum entries.
    void channelListStarted(int maximum);
    // 322: one channel of it.
    void channelListEntry(const QString &channel, int users, const QString &topic);
    // 323: the channel list is complete.
    void channelListEnded();
    // 334: the server refused the channel list.
    void channelListRefused();
    // 324: the modes a channel has ("#channel +tnl 50": "+tnl" with the argument "50"), for the
    // dispatcher to apply silently.
    void channelModesReported(const QString &channel, const QString &modes, const QStringList &arguments);
    // 730 / 731: nicknames the server watches for the client came on line or are off line.
    void monitorReported(const QStringList &nicknames, bool online);
    // 734: the server's watch list is full; these nicknames were not added.
    void monitorListFull(const QStringList &nicknames);

private:
    using Handler = std::function<void(const Message &)>;
    void buildTable();
    void route(std::initializer_list<int> numbers, Handler handler);

    void showText(const Message &reply);
    void statistics(const Message &reply, int number);
    void away(const Message &reply);
    void topicOnJoin(const Message &reply);
    void noTopic(const Message &reply);
    void names(const Message &reply);
    void banned(const Message &reply);
    void channelListEntryReply(const Message &reply);
    void show(const QString &text);

    Parts parts;
    ErrorReplies errors;
    QHash<int, Handler> table;
    int channels = defaultChannelCount;
    QString usersText; // the last 251 reply, joined with the 252 one
};

} // namespace halyx
