#pragma once

#include "dcc/DccServices.h"
#include "irc/Message.h"
#include "dcc/TransferRows.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace halyx {

class DccPorts;
class IncomingTransfer;
class OutgoingTransfer;
class Prompts;
struct DccRequest;
struct Settings;

// DCC file transfers: offering files, receiving offered ones (with the "Receiving File" prompt
// and its queue), the RESUME / ACCEPT exchange in both directions, the rows of the "Sending" and
// "Receiving" pages, and the two 5-second timers that show progress, finish transfers and time
// out the ones nobody answers.
class DccTransfers : public QObject
{
    Q_OBJECT
public:
    static constexpr int tickMs = 5000;
    static constexpr qint64 timeoutMs = 240000;
    static constexpr qint64 sentLingerMs = 10000;
    static constexpr qint64 receivedLingerMs = 5000;
    static constexpr qint64 resumeLifetimeMs = 240000;

    DccTransfers(DccServices &services, DccPorts &ports, Settings &settings, Prompts &prompts,
                 const QString &programFolder, QObject *parent = nullptr);
    ~DccTransfers() override;

    // The folder an offered file is saved in, by its name (the inbound file filters); the
    // program's "Received Files" folder when none is set or it answers empty.
    void setSaveFolderFor(std::function<QString(const QString &name)> choose) { saveFolderFor = std::move(choose); }

    TransferRows &sendingRows() { return sending; }
    TransferRows &receivingRows() { return receiving; }

    // Offers the file at path to nick (theme: a theme file, offered with "zzz"); false when no
    // offer went out (the reason is on the status list, or that file is already on its way).
    bool offerFile(const QString &nick, const QString &path, bool theme = false);
    void fileOffered(const DccRequest &request);
    void resumeRequested(const DccRequest &request);
    void resumeAccepted(const DccRequest &request);
    // Connects to nick's offer and saves the file as folder + name (continuing it from offset).
    // A passive offer (port 0) is answered instead: the client listens and tells nick where,
    // naming the offer by offeredName and token.
    void startReceiving(const QString &nick, const QString &name, const QString &folder, qint64 size,
                        const QString &address, quint16 port, qint64 offset, const QString &token = QString(),
                        const QString &offeredName = QString());

    // The two timers' work, callable directly (tests move the clock and tick).
    void outgoingTick();
    void incomingTick();
    // Drops resume requests older than resumeLifetimeMs (the housekeeping tick).
    void expireResumeRequests();
    // Closes every transfer and forgets resume requests and queued offers; rows stay.
    void closeAll();

    // "Remove a File Transfer Task from List Below": the rows (of the page's model) and, for a
    // row still running, its transfer.
    void removeRows(TransferRows::Direction direction, QList<int> rows);
    // "Remove All Dead File Transfers".
    void removeDeadRows(TransferRows::Direction direction);
    // The file of a received row whose Status is "Done.", else empty ("Open this File").
    QString openableFile(int row) const;

    int outgoingCount() const { return int(outgoing.size()); }
    int incomingCount() const { return int(incoming.size()); }
    int resumeRequestCount() const { return int(resumes.size()); }
    bool promptOpen() const { return asking; }
    int queuedOffers() const { return int(queue.size()); }
    bool timersRunning() const { return outTimer.isActive() || inTimer.isActive(); }
    OutgoingTransfer *outgoingAt(int index) const;
    IncomingTransfer *incomingAt(int index) const;

private:
    struct Outgoing;
    struct Incoming;
    struct ResumeRequest
    {
        QString nick;
        QString name;
        QString folder;
        qint64 size = 0;
        QString address;
        quint16 port = 0;
        qint64 offset = 0;
        qint64 askedMs = 0;
        QString token; // of a passive offer
        QString offeredName;
    };

    void outgoingStateChanged(Outgoing *record);
    void incomingStateChanged(Incoming *record);
    void showProgress(Outgoing *record, bool force);
    void showProgress(Incoming *record, bool force);
    void finish(Outgoing *record);
    void finish(Incoming *record);
    void answerOffer(const DccRequest &request, const QString &name, bool theme, const QString &folder,
                     qint64 size, const QString &address, quint16 port, const QString &token, const QString &offeredName);
    // An answer to one of the user's passive offers: connects to where the receiver listens.
    bool passiveOfferAnswered(const QString &nick, const QString &token, const QString &address, quint16 port);
    void promptAnswered();
    QString defaultSaveFolder(const QString &name) const;
    bool isOwn(const QString &nick) const;

    DccServices &services;
    DccPorts &ports;
    Settings &settings;
    Prompts &prompts;
    QString receivedFolder;
    QString themesFolder;
    std::function<QString(const QString &)> saveFolderFor;
    TransferRows sending{TransferRows::Direction::Sending};
    TransferRows receiving{TransferRows::Direction::Receiving};
    std::vector<std::unique_ptr<Outgoing>> outgoing;
    std::vector<std::unique_ptr<Incoming>> incoming;
    std::vector<ResumeRequest> resumes;
    QList<Message> queue;
    bool asking = false;
    QTimer outTimer;
    QTimer inTimer;
};

} // namespace halyx
