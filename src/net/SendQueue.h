#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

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

// The outgoing lines of the server connection, paced so a long paste or a chatty script never
// gets the user thrown off. Each line sent adds one interval to a debt that pays itself off as
// time passes; a line waits while the debt would exceed the burst. The answer to the server's
// PING, the client's own PING and QUIT go at once, ahead of what waits: a long queue must never
// make the server (or the client) think the connection died, and quitting never waits.
class SendQueue : public QObject
{
    Q_OBJECT
public:
    using Writer = std::function<void(const QString &line)>;
    // Milliseconds on a clock that only moves forward.
    using Now = std::function<qint64()>;

    explicit SendQueue(Writer writer, QObject *parent = nullptr);

    const SendPacing &pacing() const { return pace; }
    void setPacing(const SendPacing &pacing);
    // Tests read a clock they move themselves.
    void setTimeSource(Now now);

    // Sends the line now when the pacing allows, else queues it behind the others.
    void send(const QString &line);
    // Lines still waiting.
    qsizetype waiting() const { return qsizetype(lines.size()); }
    // Forgets what waits (the connection ended).
    void clear();
    // Sends what the pacing allows by now and sets the timer for the rest.
    void sendDue();

    // PONG, PING and QUIT never wait behind other lines.
    static bool jumpsTheQueue(const QString &line);

private:
    bool mayWriteNow(qint64 now) const;
    void write(const QString &line, qint64 now);
    void arm(qint64 now);

    Writer writer;
    Now now;
    QElapsedTimer monotonic;
    SendPacing pace;
    // When the debt of the lines sent is paid off; never earlier than now when read.
    qint64 paidOffAt = 0;
    std::deque<QString> lines;
    QTimer timer;
};

} // namespace halyx
