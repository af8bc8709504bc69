#pragma once

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace halyx {

class DccPorts;

// Receives one file: connects to the sender's offer, writes what arrives to the file and answers
// each read with the position reached, as the low 32 bits in network byte order (what peers
// expect, files over 4 GB included). Complete when the position reaches the offered size; the
// sender closes the connection.
class IncomingTransfer : public QObject
{
    Q_OBJECT
public:
    // Bytes taken from the socket per read; the socket buffers at most readBufferBytes.
    static constexpr qint64 readChunkBytes = 256 * 1024;
    static constexpr qint64 readBufferBytes = 4 * 1024 * 1024;

    enum class State { Looking, Connected, Receiving, Done, KilledBySender, Failed };

    // path: where the file goes. With a resume offset the file is continued there; without one
    // a new file is made, at freshPath() when path has appeared meanwhile.
    IncomingTransfer(const QString &path, qint64 size, qint64 resumeOffset, std::function<qint64()> nowMs,
                     QObject *parent = nullptr);
    ~IncomingTransfer() override;

    void setFreshPath(std::function<QString()> choose) { freshPath = std::move(choose); }
    // Connects to the sender's offer.
    void open(const QString &address, quint16 port);
    // Answers a passive offer: listens on a free DCC port for the sender to connect; the port,
    // or 0 when none could be opened.
    int listen(DccPorts &ports);
    int listeningPort() const { return ownPort; }

    State state() const { return current; }
    QString path() const { return filePath; }
    qint64 size() const { return total; }
    qint64 received() const { return position; }
    qint64 resumeOffset() const { return offset; }
    bool isComplete() const { return complete; }
    qint64 startMs() const { return started; }
    qint64 lastActivityMs() const { return lastActivity; }
    QString errorText() const { return error; }

    void close();

Q_SIGNALS:
    void progressed();
    void stateChanged(halyx::IncomingTransfer::State state);
    // The file was made under another name than planned.
    void pathChanged(const QString &path);

private:
    void connected();
    void accepted();
    void readAvailable();
    void senderClosed();
    bool openFile();
    void setState(State state);
    void fail(const QString &text);
    void touch() { lastActivity = now(); }

    QString filePath;
    qint64 total;
    qint64 offset;
    std::function<qint64()> now;
    std::function<QString()> freshPath;
    QTcpSocket *socket;
    QTcpServer server;
    DccPorts *ports = nullptr;
    int ownPort = 0;
    QFile file;
    State current = State::Looking;
    qint64 position = 0;
    bool complete = false;
    qint64 started = 0;
    qint64 lastActivity = 0;
    QString error;
    QByteArray chunk;
};

} // namespace halyx
