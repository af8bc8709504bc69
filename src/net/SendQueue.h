#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>

namespace halyx {

// How fast lines may leave: a burst of lines at once after a quiet spell, then one line per
// interval. Servers disconnect a client that sends faster than about that ("excess flood").
struct SendPacing
{
    int burstLines = 5;
    int intervalMs = 1500;

    // Every line at once, as fast as the socket takes them.
    static SendPacing unpaced() { return {0, 0}; }
    bool isPaced() const { return burstLines > 0 && intervalMs > 0; }
};

// Who a line is for, most urgent first: the user's own lines (typed, pasted, from the user's
// scripts and buttons), what the client answers on its own to other users (CTCP replies), and
// queries the client makes for itself (a channel's modes on joining). A line leaves after every
// line of a more urgent origin, and the least urgent lines are the first to go when the queue
// is full, so joining hundreds of channels never holds up an answer to a friend's PING.
enum class LineOrigin { Own, Automatic, Background };

// The outgoing lines of the server connection, paced so a long paste or a chatty script never
// gets the user thrown off. Each line sent adds one interval to a debt that pays itself off as
// time passes; a line waits while the debt would exceed the burst. The answer to the server's
// PING, the client's own PING and QUIT go at once, ahead of what waits and outside the pace: a
// long queue must never make the server (or the client) think the connection died, quitting
// never waits, and a server that pings often never holds up the user's lines.
//
// The queue is bounded in bytes, and lines leave only while the socket has taken what it was
// given before (its backlog stays small), so a server that stops reading costs a bounded amount
// of memory. When lines wait and nothing leaves for the stall time-out, stalled() is raised.
class SendQueue : public QObject
{
    Q_OBJECT
public:
    using Writer = std::function<void(const QString &line)>;
    // Milliseconds on a clock that only moves forward.
    using Now = std::function<qint64()>;
    // Bytes handed to the socket that it has not passed on yet.
    using Backlog = std::function<qint64()>;

    static constexpr qsizetype defaultCapacityBytes = 512 * 1024;
    // Lines stay here, where they can still be put in order or dropped, once the socket holds this much.
    static constexpr qint64 socketBacklogBytes = 16 * 1024;
    static constexpr int defaultStallTimeoutMs = 150000;

    explicit SendQueue(Writer writer, QObject *parent = nullptr);

    const SendPacing &pacing() const { return pace; }
    void setPacing(const SendPacing &pacing);
    // Tests read a clock they move themselves.
    void setTimeSource(Now now);
    void setBacklogSource(Backlog backlog);
    void setCapacity(qsizetype bytes) { capacity = bytes; }
    qsizetype capacityBytes() const { return capacity; }
    void setStallTimeout(int ms);
    int stallTimeout() const { return stallTimeoutMs; }

    // Sends the line now when the pacing and the socket allow, else queues it behind the lines of
    // its own and more urgent origins. Returns false when the line was not taken (no room;
    // refused() says so for the user's own lines).
    bool send(const QString &line, LineOrigin origin = LineOrigin::Own);
    // Lines still waiting.
    qsizetype waiting() const;
    qsizetype waitingBytes() const { return queuedBytes; }
    // Automatic and background lines dropped for want of room since the queue was made.
    qint64 droppedAutomatic() const { return automaticDrops; }
    // Forgets what waits (the connection ended) and returns the user's own lines among it, so
    // the caller can say which were never sent.
    QStringList clear();
    // Sends what the pacing and the socket allow by now and sets the timer for the rest.
    void sendDue();
    // The socket passed bytes on: it is moving, and lines held for its backlog may follow.
    void socketTookBytes();

    // PONG, PING and QUIT never wait behind other lines.
    static bool jumpsTheQueue(const QString &line);
    // What a line costs in the queue: its bytes on the wire.
    static qsizetype sizeOf(const QString &line);
    // The status line for one of the user's own lines that found no room.
    static QString refusedText(const QString &line)
    {
        return QStringLiteral("The server is not taking what is sent; this line was not sent: ") + line;
    }
    // The status lines for the user's own lines that were still waiting when the connection
    // ended: each named (at most a screenful), the rest counted.
    static QStringList unsentTexts(const QStringList &lines);

Q_SIGNALS:
    // One of the user's own lines found no room and was not sent.
    void refused(const QString &line);
    // Lines have waited and nothing left for the stall time-out: the peer stopped reading.
    void stalled();

private:
    bool socketIsBusy() const;
    bool mayWriteNow(qint64 now) const;
    void write(const QString &line, qint64 now);
    void writeOutsidePace(const QString &line);
    void arm(qint64 now);
    bool makeRoom(qsizetype bytes, LineOrigin origin);
    std::deque<QString> &lane(LineOrigin origin) { return lanes[size_t(origin)]; }
    std::deque<QString> *nextLines();
    void noteProgress();
    void watchForStall();
    void checkStall();

    Writer writer;
    Now now;
    Backlog backlog;
    QElapsedTimer monotonic;
    SendPacing pace;
    // When the debt of the lines sent is paid off; never earlier than now when read.
    qint64 paidOffAt = 0;
    // One line of waiting lines per origin, most urgent first.
    std::array<std::deque<QString>, 3> lanes;
    qsizetype queuedBytes = 0;
    qsizetype capacity = defaultCapacityBytes;
    qint64 automaticDrops = 0;
    QTimer timer;
    // The stall watch runs on real time: it is about a peer, not about the pace.
    QElapsedTimer sinceProgress;
    QTimer stallTimer;
    int stallTimeoutMs = defaultStallTimeoutMs;
};

} // namespace halyx
