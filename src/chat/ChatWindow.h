#pragma once

#include "base/ChatKind.h"
#include "chat/ChatLog.h"
#include "base/LineKind.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace halyx {

class NickList;
class Transcript;
struct Theme;

// The user's own standing in a channel.
enum class OwnStatus { Operator, Voiced, Other };

struct ChannelModes
{
    bool moderated = false;
    bool noOutsideMessages = false;
    bool topicByOperatorsOnly = false;
    bool isPrivate = false;
    bool secret = false;
    bool inviteOnly = false;
    bool limitOn = false;
    int userLimit = 0;
    bool keyOn = false;
    QString key;
};

// Events whose lines the user chose not to see in this window.
struct HiddenEvents
{
    bool joins = false;
    bool parts = false;
    bool quits = false;
    bool kicks = false;
};

// One chat window's state: a channel, a private chat or a DCC chat, with its transcript, its log
// and, for a channel, its nick list, topic and modes. Widgets show it; they keep no state of their own.
class ChatWindow : public QObject
{
    Q_OBJECT
public:
    // Turns a line into what is shown and logged (time stamps); none keeps lines as they are.
    using LineStamp = std::function<QString(const QString &line)>;

    ChatWindow(ChatKind kind, const QString &name, const QString &address, const Theme &theme, QObject *parent = nullptr,
               LineStamp stamp = {});
    ~ChatWindow() override;

    ChatKind kind() const { return chatKind; }
    bool isChannel() const { return chatKind == ChatKind::Channel; }

    // The picker's label: the channel name or the other user's nick.
    QString label() const { return name; }
    QString channelName() const { return isChannel() ? name : QString(); }
    QString nick() const { return isChannel() ? QString() : name; }
    void setNick(const QString &nick);
    QString address() const { return userAddress; }
    void setAddress(const QString &address) { userAddress = address; }

    QString topic() const { return topicText; }
    void setTopic(const QString &topic);
    // Channel name, ": " and the topic without its formatting codes.
    QString topicBarText() const;
    // The user asked the server for the topic: its answer is shown in the window, once.
    void markTopicAsked() { topicAsked = true; }
    bool takeTopicAsked() { return std::exchange(topicAsked, false); }

    ChannelModes &modes() { return channelModes; }
    HiddenEvents &hidden() { return hiddenEvents; }
    OwnStatus ownStatus() const { return standing; }
    void setOwnStatus(OwnStatus status) { standing = status; }
    bool soundsOn() const { return sounds; }
    void setSoundsOn(bool on) { sounds = on; }

    // Set while the window is shown alone or tiled; showing it clears the activity mark.
    bool isViewing() const { return viewing; }
    void setViewing(bool on);
    bool hasActivity() const { return activity; }
    void clearActivity();

    Transcript &transcript() { return *lines; }
    NickList *nickList() { return members.get(); }
    ChatLog &log() { return chatLog; }

    // Adds a line to the transcript and the log; marks activity while the window is not viewed.
    void addLine(const QString &text, LineKind kind);

Q_SIGNALS:
    void labelChanged(const QString &label);
    void topicChanged(const QString &topicBarText);
    void activityChanged(bool activity);

private:
    ChatKind chatKind;
    QString name;
    QString userAddress;
    QString topicText;
    bool topicAsked = false;
    ChannelModes channelModes;
    HiddenEvents hiddenEvents;
    OwnStatus standing = OwnStatus::Other;
    bool sounds = true;
    bool viewing = false;
    bool activity = true;
    std::unique_ptr<Transcript> lines;
    std::unique_ptr<NickList> members;
    ChatLog chatLog;
    LineStamp lineStamp;
};

} // namespace halyx
