/*
 * Holds one chat window's state and tells widgets about it through signals. addLine passes each
 * line through the optional stamp, then gives the same text to the transcript and the log, and
 * marks activity while the window is not viewed; setViewing(true) clears the mark. A channel
 * window also owns a nick list, while private and DCC chats have none.
 */
#include "chat/ChatWindow.h"

#include "base/StallWatch.h"
#include "chat/FormatCodes.h"
#include "chat/NickList.h"
#include "chat/Transcript.h"

namespace halyx {

// members is made only for a channel, so nickList() returns null for other kinds; activity starts
// true, so a new window counts as unread without any signal.
ChatWindow::ChatWindow(ChatKind kind, const QString &windowName, const QString &address, const Theme &theme,
                       QObject *parent, LineStamp stamp)
    : QObject(parent)
    , chatKind(kind)
    , name(windowName)
    , userAddress(address)
    , lines(std::make_unique<Transcript>(theme))
    , members(kind == ChatKind::Channel ? std::make_unique<NickList>() : nullptr)
    , lineStamp(std::move(stamp))
{
}

ChatWindow::~ChatWindow() = default;

void ChatWindow::setNick(const QString &nick)
{
    // A channel's name is its label and never changes here; an unchanged nick emits nothing.
    if (isChannel() || nick == name)
        return;
    name = nick;
    Q_EMIT labelChanged(name);
}

void ChatWindow::setTopic(const QString &topic)
{
    topicText = topic;
    Q_EMIT topicChanged(topicBarText());
}

QString ChatWindow::topicBarText() const
{
    return name + QStringLiteral(": ") + FormatCodes::strip(topicText);
}

void ChatWindow::setViewing(bool on)
{
    viewing = on;
    if (on)
        clearActivity();
}

void ChatWindow::clearActivity()
{
    if (!activity)
        return;
    activity = false;
    Q_EMIT activityChanged(false);
}

void ChatWindow::addLine(const QString &text, LineKind kind)
{
    const StallWatch::Activity watched("chat line");
    // Stamping once keeps the transcript and the log identical.
    const QString line = lineStamp ? lineStamp(text) : text;
    lines->addLine(kind, line);
    chatLog.write(line);
    // Emits only on the false-to-true change, so a burst of lines in a hidden window sends one
    // signal.
    if (!viewing && !activity) {
        activity = true;
        Q_EMIT activityChanged(true);
    }
}

} // namespace halyx
