#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

namespace halyx {

class Clock;

// Holds back private chats that open faster than a person could read them (a flood of
// strangers): while maxNewChats have opened within floodWindowMs, a message from a nickname that
// has no chat yet opens none; such messages are counted and reported on the status line once a
// second until the flood ends. Partners whose chats are open are never held.
class NewChatGate : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxNewChats = 5;
    static constexpr qint64 floodWindowMs = 10000;
    static constexpr int summaryIntervalMs = 1000;

    NewChatGate(const Clock &clock, std::function<void(const QString &)> statusOutput, QObject *parent = nullptr);

    // A message from nick, who has no private chat yet: true when a chat may open for it.
    bool admit(const QString &nick);
    // Writes the summary of what was held since the last one (the timer calls it each second).
    void reportHeld();

    int heldMessages() const { return messages; }
    bool isHolding() const { return summary.isActive(); }

    static QString summaryText(int messageCount, int userCount)
    {
        return QStringLiteral("%1 private messages from %2 new users held back (too many new private chats at once)")
            .arg(messageCount)
            .arg(userCount);
    }

private:
    void forgetOld(const QDateTime &now);

    const Clock &time;
    std::function<void(const QString &)> status;
    QList<QDateTime> opened; // when the recent chats opened, oldest first
    QDateTime lastHeld;
    QSet<QString> heldNicks; // since the last summary
    int messages = 0;        // since the last summary
    QTimer summary;
};

} // namespace halyx
