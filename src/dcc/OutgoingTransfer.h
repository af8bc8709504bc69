#pragma once

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

namespace halyx {

class DccPorts;

// Sends one file to the one peer that connects to its listening port. The file is read in
// 4096-byte blocks, handed on in batches, and several are kept on their way so loopback and fast
// links stay busy; the sender finishes when the last byte has been handed to the network.
// Acknowledgements are read and dropped: the peer's closing after the last byte is how a
// transfer ends cleanly.
class OutgoingTransfer : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 blockBytes = 4096;
    // Blocks handed to the socket in one call.
    static constexpr qint64 batchBytes = 16 * blockBytes;
    // Bytes handed to the socket but not yet to the system; beyond this the file waits.
    static constexpr qint64 inFlightBytes = 512 * 1024;

    enum class State { Looking, Connected, Sending, Done, KilledByDest, Failed };

    OutgoingTransfer(const QString &path, qint64 size, std::function<qint64()> nowMs, QObject *parent = nullptr);
    ~OutgoingTransfer() override;

    // Listens on a free DCC port; the port (0 when none could be opened).
    int listen(DccPorts &ports);
    int port() const { return listeningPort; }
    // A passive offer was answered: connects to the receiver, who listens at address and port.
    // False when the transfer has already begun.
    bool connectTo(const QString &address, quint16 port);

    // Starts from offset instead of 0 (a peer's resume request); false, changing nothing, when
    // the transfer has begun or offset lies beyond the end of the file.
    bool resumeFrom(qint64 offset);

    State state() const { return current; }
    QString path() const { return filePath; }
    qint64 size() const { return total; }
    qint64 sent() const { return sentBytes; }
    qint64 resumeOffset() const { return offset; }
    qint64 startMs() const { return started; }
    qint64 lastActivityMs() const { return lastActivity; }
    // "Error: Can't Open File" or "Error: Can't Send File" after a failure.
    QString errorText() const { return error; }

    // Closes the file and the connection.
    void close();

Q_SIGNALS:
    void progressed();
    void stateChanged(halyx::OutgoingTransfer::State state);

private:
    void accepted();
    void begin(QTcpSocket *peer);
    void pump();
    void peerClosed();
    void setState(State state);
    void fail(const QString &text);
    void touch() { lastActivity = now(); }

    QString filePath;
    qint64 total;
    std::function<qint64()> now;
    QTcpServer server;
    QPointer<QTcpSocket> socket;
    QFile file;
    DccPorts *ports = nullptr;
    int listeningPort = 0;
    State current = State::Looking;
    qint64 sentBytes = 0;
    qint64 position = 0; // bytes read from the file and handed to the socket
    qint64 offset = 0;
    qint64 started = 0;
    qint64 lastActivity = 0;
    QString error;
    QByteArray batch;
};

} // namespace halyx
