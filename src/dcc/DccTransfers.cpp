/*
 * Runs DCC file transfers in both directions: it offers files and answers peers' resume requests,
 * and it receives offered files after a prompt, after a resume exchange, or straight away. Each
 * transfer is an Outgoing or Incoming record that owns its transfer object and a row id in the
 * sending or receiving table. Transfer signals update the row, and a timer per direction handles
 * time-outs and the lingering end states; each timer is started when a record is added and stops
 * itself once its list is empty. Passive offers are matched by nick and token, and resumes by port
 * and nick plus token. While a file-offer prompt is open, further offers that would prompt wait in
 * a queue and are redispatched one at a time as each prompt is answered.
 */
#include "dcc/DccTransfers.h"

#include "base/EventNames.h"
#include "base/OutgoingLines.h"
#include "base/Prompts.h"
#include "base/Settings.h"
#include "dcc/DccOffers.h"
#include "dcc/DccPorts.h"
#include "dcc/IncomingTransfer.h"
#include "dcc/IpNumber.h"
#include "dcc/OutgoingTransfer.h"
#include "dcc/ReceivedFileNames.h"
#include "dcc/TransferTexts.h"
#include "irc/DccRequests.h"

#include <QDir>
#include <QFileInfo>

namespace halyx {

namespace {

// Nicks and file names are compared without regard to case throughout.
bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Folders are kept with a trailing slash so that names can be appended directly.
QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Rows show byte counts at most this often while data moves; the end is always shown.
constexpr qint64 progressIntervalMs = 200;

// Event names for failures, raised with the nick and the file name.
const QString errorSending = QStringLiteral("Error Sending File");
const QString errorReceiving = QStringLiteral("Error Receiving File");

} // namespace

// One offered file. row is the id returned by sending.add, which the row calls take and removeRows
// matches against; shown times the last progress update.
struct DccTransfers::Outgoing
{
    std::unique_ptr<OutgoingTransfer> transfer;
    QString nick;
    QString fileName;
    QString token; // of a passive offer
    int row = 0;
    QElapsedTimer shown;
};

// One file being received. name is the cleaned name, and together with nick it is used to refuse a
// second receive of the same file.
struct DccTransfers::Incoming
{
    std::unique_ptr<IncomingTransfer> transfer;
    QString nick;
    QString name;
    int row = 0;
    QElapsedTimer shown;
};

DccTransfers::DccTransfers(DccServices &dccServices, DccPorts &dccPorts, Settings &values, Prompts &userPrompts,
                           const QString &programFolder, QObject *parent)
    : QObject(parent)
    , services(dccServices)
    , ports(dccPorts)
    , settings(values)
    , prompts(userPrompts)
    , receivedFolder(withSlash(programFolder) + QStringLiteral("Received Files/"))
    , themesFolder(withSlash(programFolder) + QStringLiteral("themes/"))
{
    // Both timers share tickMs but run only while their list has records.
    outTimer.setInterval(tickMs);
    inTimer.setInterval(tickMs);
    connect(&outTimer, &QTimer::timeout, this, &DccTransfers::outgoingTick);
    connect(&inTimer, &QTimer::timeout, this, &DccTransfers::incomingTick);
}

DccTransfers::~DccTransfers()
{
    // Finishing every record here disconnects and closes each transfer before this object goes.
    closeAll();
}

bool DccTransfers::isOwn(const QString &nick) const
{
    return sameText(nick, services.ownNickname());
}

OutgoingTransfer *DccTransfers::outgoingAt(int index) const
{
    // index is a position in the list, not a row id; at() throws when it is out of range.
    return outgoing.at(std::size_t(index))->transfer.get();
}

IncomingTransfer *DccTransfers::incomingAt(int index) const
{
    return incoming.at(std::size_t(index))->transfer.get();
}

// ---- sending ----

bool DccTransfers::offerFile(const QString &nick, const QString &path, bool theme)
{
    // An empty nick or one's own nick is refused without a status line.
    if (nick.isEmpty() || isOwn(nick))
        return false;
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    const QString ownAddress = services.ownAddress();
    const QString addressField = IpNumber::offerField(ownAddress);
    // An empty address field means there is no usable own address, which DccServices reports while
    // there is no server connection.
    if (addressField.isEmpty()) {
        services.statusOutput(QStringLiteral("Unable to send ") + fileName + QStringLiteral(" to ") + nick
                              + QStringLiteral(": connect to a server first."));
        return false;
    }
    // A file of the same name already offered to the same nick is refused silently.
    for (const auto &record : outgoing)
        if (sameText(record->fileName, fileName) && sameText(record->nick, nick))
            return false;
    // The file is opened only to prove it can be read and to take its size before anything is
    // offered.
    QFile probe(info.absoluteFilePath());
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly)) {
        services.statusOutput(QStringLiteral("Can't open ") + path);
        return false;
    }
    const qint64 size = probe.size();
    probe.close();

    auto record = std::make_unique<Outgoing>();
    record->nick = nick;
    record->fileName = fileName;
    // The row is added before the socket is opened, so a failed listen still leaves a row that
    // shows the error.
    record->row = sending.add(nick, info.absoluteFilePath(), size);
    record->transfer = std::make_unique<OutgoingTransfer>(info.absoluteFilePath(), size, [this] { return services.nowMs(); });
    // A passive offer listens nowhere: the receiver does, and this client connects to it.
    const bool passive = settings.dccPassive;
    const int port = passive ? 0 : record->transfer->listen(ports);
    if (passive) {
        // The receiver's answering SEND must carry this token for passiveOfferAnswered to match
        // it.
        record->token = DccOffers::newToken();
    } else if (port == 0) {
        sending.set(record->row, TransferRows::Status, QStringLiteral("Error: Can't Open Socket"));
        return false;
    }
    // raw stays valid for the lambdas because finish disconnects the transfer from this object
    // before the record is erased.
    Outgoing *raw = record.get();
    connect(raw->transfer.get(), &OutgoingTransfer::stateChanged, this, [this, raw] { outgoingStateChanged(raw); });
    connect(raw->transfer.get(), &OutgoingTransfer::progressed, this, [this, raw] { showProgress(raw, false); });
    services.raiseEvent(nullptr, EventNames::sendingFile, {nick, fileName});

    const QString offered = DccOffers::offeredName(fileName, theme);
    const QString shownName = theme ? u'"' + offered : offered;
    // The NOTICE is a readable line for the user; the CTCP request after it carries the actual
    // offer, with port 0 and the token when passive.
    services.sendLine(OutgoingLines::notice(nick, QStringLiteral("DCC Send ") + shownName + QStringLiteral(" (")
                                                       + ownAddress + u')'));
    services.sendLine(OutgoingLines::ctcpRequest(nick, DccOffers::sendBody(offered, theme, addressField, port, size, record->token)));
    // The record joins the list only after every early return, so the list holds only offers that
    // went out.
    outgoing.push_back(std::move(record));
    outTimer.start();
    services.statusOutput(QStringLiteral("Sending ") + fileName + QStringLiteral(" to ") + nick);
    return true;
}

// Turns each state the transfer reports into a status text. Failed also raises the error event and
// finishes the record at once, whereas Done and KilledByDest are closed by outgoingTick after a
// linger.
void DccTransfers::outgoingStateChanged(Outgoing *record)
{
    OutgoingTransfer &transfer = *record->transfer;
    const auto status = [this, record](const QString &text) { sending.set(record->row, TransferRows::Status, text); };
    switch (transfer.state()) {
    case OutgoingTransfer::State::Connected:
        status(QStringLiteral("Connected..."));
        // The counters read 0 from the moment of connecting; a Rate still at "0" at the end is
        // later shown as n/a.
        for (TransferRows::Column column : {TransferRows::Completed, TransferRows::Bytes, TransferRows::Rate})
            sending.set(record->row, column, QStringLiteral("0"));
        break;
    case OutgoingTransfer::State::Sending:
        status(QStringLiteral("Sending..."));
        break;
    case OutgoingTransfer::State::Done:
        showProgress(record, true);
        status(QStringLiteral("Shutting Down..."));
        break;
    case OutgoingTransfer::State::Failed:
        status(transfer.errorText());
        services.raiseEvent(nullptr, errorSending, {record->nick, record->fileName});
        // After this call record is gone, so nothing may follow that uses it.
        finish(record);
        break;
    default:
        break;
    }
}

// Updates at most once per progressIntervalMs unless forced, and the first call always updates
// because shown is not yet valid. The rate counts only the bytes sent in this session: a resume
// from 1000 with 5000 sent rates 4000 bytes over the time since the start.
void DccTransfers::showProgress(Outgoing *record, bool force)
{
    if (!force && record->shown.isValid() && record->shown.elapsed() < progressIntervalMs)
        return;
    record->shown.start();
    const OutgoingTransfer &transfer = *record->transfer;
    sending.set(record->row, TransferRows::Bytes, QString::number(transfer.sent()));
    sending.set(record->row, TransferRows::Completed, TransferTexts::percent(transfer.sent(), transfer.size()));
    sending.set(record->row, TransferRows::Rate,
                TransferTexts::rate(transfer.sent() - transfer.resumeOffset(), services.nowMs() - transfer.startMs()));
}

// Looks the record up by identity; a record no longer in the list is ignored, so finishing it
// twice does nothing.
void DccTransfers::finish(Outgoing *record)
{
    for (auto it = outgoing.begin(); it != outgoing.end(); ++it) {
        if (it->get() != record)
            continue;
        // Disconnecting first keeps any signal emitted from here on from reaching the lambdas that
        // hold record.
        record->transfer->disconnect(this);
        record->transfer->close();
        // The transfer may be finishing from inside one of its own signals.
        record->transfer.release()->deleteLater();
        outgoing.erase(it);
        return;
    }
}

void DccTransfers::outgoingTick()
{
    // The timer stops itself when nothing is left to watch.
    if (outgoing.empty()) {
        outTimer.stop();
        return;
    }
    const qint64 now = services.nowMs();
    // finish erases from outgoing, which invalidates the range-for, so after each finish the scan
    // breaks and starts over until a full pass finishes nothing.
    for (bool finished = true; finished;) {
        finished = false;
        for (const auto &owned : outgoing) {
            Outgoing *record = owned.get();
            const OutgoingTransfer &transfer = *record->transfer;
            // idle is the time since the transfer last reported activity; every time-out and
            // linger below is measured from it.
            const qint64 idle = now - transfer.lastActivityMs();
            const QString &nick = record->nick;
            const auto status = [this, record](const QString &text) { sending.set(record->row, TransferRows::Status, text); };
            const auto rateNotApplicable = [this, record] {
                if (sending.text(record->row, TransferRows::Rate) == QLatin1String("0"))
                    sending.set(record->row, TransferRows::Rate, QStringLiteral("n/a"));
            };
            switch (transfer.state()) {
            case OutgoingTransfer::State::Looking:
                // Example: if timeoutMs were 30000 and idle 12500, the row would read
                // "Looking...17 sec. to Timeout", the integer division dropping the fraction.
                if (idle > timeoutMs) {
                    services.raiseEvent(nullptr, errorSending, {nick, record->fileName});
                    status(QStringLiteral("Timeout Error: Can't find ") + nick);
                    services.statusOutput(QStringLiteral("File Send Aborted: Can't find ") + nick);
                    finished = true;
                } else {
                    status(QStringLiteral("Looking...") + QString::number((timeoutMs - idle) / 1000)
                           + QStringLiteral(" sec. to Timeout"));
                }
                break;
            case OutgoingTransfer::State::Done:
                // Done is kept until idle passes sentLingerMs; only then are the success events
                // raised and the row filled to the full size.
                if (idle > sentLingerMs) {
                    services.raiseEvent(nullptr, EventNames::fileSent, {nick, record->fileName});
                    services.raiseEvent(nullptr, EventNames::outboundTransferFinished, {nick, record->fileName});
                    sending.set(record->row, TransferRows::Bytes, QString::number(transfer.size()));
                    sending.set(record->row, TransferRows::Completed, QStringLiteral("100%"));
                    rateNotApplicable();
                    status(QStringLiteral("Done."));
                    services.statusOutput(QStringLiteral("File Successfully Sent to ") + nick + u'(' + record->fileName + u')');
                    finished = true;
                }
                break;
            case OutgoingTransfer::State::Connected:
            case OutgoingTransfer::State::Sending:
                if (idle > timeoutMs) {
                    services.raiseEvent(nullptr, errorSending, {nick, record->fileName});
                    status(QStringLiteral("Timeout Error: Can't find ") + nick + QStringLiteral(" anymore."));
                    finished = true;
                }
                break;
            case OutgoingTransfer::State::KilledByDest:
                // A transfer the receiver ended also lingers first, and then its last progress is
                // forced onto the row before the error is reported.
                if (idle > sentLingerMs) {
                    showProgress(record, true);
                    services.raiseEvent(nullptr, errorSending, {nick, record->fileName});
                    status(QStringLiteral("Transfer Terminated by ") + nick);
                    rateNotApplicable();
                    services.statusOutput(QStringLiteral("File Send Terminated by ") + nick);
                    finished = true;
                }
                break;
            // A Failed record is finished as soon as outgoingStateChanged sees that state.
            case OutgoingTransfer::State::Failed:
                break;
            }
            if (finished) {
                finish(record);
                break;
            }
        }
    }
    if (outgoing.empty())
        outTimer.stop();
}

// Matches the RESUME to an outgoing record, then moves the transfer's start and answers with an
// ACCEPT carrying the same port, position and token; a request that matches nothing is dropped
// silently.
void DccTransfers::resumeRequested(const DccRequest &request)
{
    const std::optional<DccOffers::ResumeMessage> resume = DccOffers::parseResume(request.text);
    if (!resume)
        return;
    for (const auto &record : outgoing) {
        OutgoingTransfer &transfer = *record->transfer;
        // Only the user the file was offered to may move where it starts; a passive offer is
        // named by its token.
        if (transfer.port() != resume->port || !sameText(record->nick, request.nick))
            continue;
        if (resume->port == 0 && (record->token.isEmpty() || record->token != resume->token))
            continue;
        // When resumeFrom refuses the position, no ACCEPT is sent and the search ends.
        if (!transfer.resumeFrom(resume->position)) {
            services.statusOutput(request.nick + QStringLiteral(" asked to resume ") + record->fileName + QStringLiteral(" at ")
                                  + QString::number(resume->position) + QStringLiteral(", which it can't be resumed from."));
            return;
        }
        sending.set(record->row, TransferRows::Bytes, QString::number(resume->position));
        // The name is echoed back quoted only when it holds blanks, which is how takeName reads
        // it.
        const QString nameField = resume->name.contains(u' ') ? u'"' + resume->name + u'"' : resume->name;
        services.sendLine(OutgoingLines::ctcpRequest(request.nick, DccOffers::acceptBody(nameField, resume->port, resume->position, resume->token)));
        return;
    }
}

// ---- receiving ----

QString DccTransfers::defaultSaveFolder(const QString &name) const
{
    // The optional saveFolderFor callback picks a folder per name; when it is unset or returns an
    // empty string, the Received Files folder is used.
    const QString chosen = saveFolderFor ? saveFolderFor(name) : QString();
    return chosen.isEmpty() ? receivedFolder : withSlash(chosen);
}

// Returns true when the SEND carries a token this client issued to nick, which means it answers an
// offer of ours rather than being a new one; this client then connects to the address and port the
// receiver listens on.
bool DccTransfers::passiveOfferAnswered(const QString &nick, const QString &token, const QString &address, quint16 port)
{
    for (const auto &record : outgoing) {
        if (record->token.isEmpty() || record->token != token || !sameText(record->nick, nick))
            continue;
        if (!record->transfer->connectTo(address, port))
            return true; // already under way: a repeated answer changes nothing
        sending.set(record->row, TransferRows::Status, QStringLiteral("Connecting..."));
        return true;
    }
    return false;
}

void DccTransfers::fileOffered(const DccRequest &request)
{
    const std::optional<DccOffers::FileOffer> offer = DccOffers::parseSend(request.text);
    // The receiver of a passive offer answers with an offer naming where it listens; that is
    // no new offer, whatever is set for those.
    if (offer && !offer->isPassive() && !offer->token.isEmpty()
        && passiveOfferAnswered(request.nick, offer->token, offer->address, offer->port))
        return;
    // The action is read from the settings at every offer, so a changed setting applies to the
    // next offer.
    const FileOfferAction action = settings.fileOfferAction;
    if (action == FileOfferAction::Ignore)
        return;
    // While a prompt is open, a request that would prompt is queued whole, even one that fails to
    // parse; promptAnswered redispatches it later, and it is judged again then.
    if (asking && action == FileOfferAction::Prompt) {
        queue << request.message;
        return;
    }
    if (!offer)
        return;
    QString name = offer->name;
    // A name ending in zzz marks a theme: "blue.thmzzz" is saved as "blue.thm" in the themes
    // folder.
    const bool theme = name.endsWith(QLatin1String("zzz"));
    if (theme)
        name.chop(3);
    // safeName can reduce a name to nothing, which refuses the offer.
    name = ReceivedFileNames::safeName(name);
    if (name.isEmpty()) {
        services.statusOutput(QStringLiteral("Refused a file from ") + request.nick + QStringLiteral(": its name can't be used (")
                              + offer->name + u')');
        return;
    }
    // A theme and its picture belong in the themes folder, where the editor and the chats find
    // them; the folder remembered for other files stays as it is.
    const QString folder = theme ? themesFolder : defaultSaveFolder(name);
    // The folder chosen for a normal file is remembered in the settings before any prompt is
    // answered.
    if (!theme)
        settings.fileSaveFolder = folder;
    // Only a passive offer keeps its token; an active offer is connected to directly.
    const QString token = offer->isPassive() ? offer->token : QString();
    // GetWithoutPrompt starts at offset 0, so a file already on disk is never resumed, and the new
    // one gets a path of its own.
    if (action == FileOfferAction::GetWithoutPrompt) {
        startReceiving(request.nick, name, folder, offer->size, offer->address, offer->port, 0, token, offer->name);
        return;
    }
    answerOffer(request, name, theme, folder, offer->size, offer->address, offer->port, token, offer->name);
}

// Opens the receive prompt and, from its answer, resumes, accepts, ignores the user or rejects;
// every answer ends with promptAnswered.
void DccTransfers::answerOffer(const DccRequest &request, const QString &name, bool theme, const QString &folder,
                               qint64 size, const QString &address, quint16 port, const QString &token,
                               const QString &offeredName)
{
    asking = true;
    const QString nick = request.nick;
    const QString userHost = request.userHost;
    prompts.askReceiveFile(FileOfferQuestion{nick, name, size, theme, folder},
                           [this, nick, userHost, name, size, address, port, theme, folder, token, offeredName](const FileOfferAnswer &reply) {
        asking = false;
        const QString saveFolder = withSlash(reply.folder.isEmpty() ? folder : reply.folder);
        // existing is the size of a file already at the save path, or 0 when there is none.
        const qint64 existing = QFileInfo(saveFolder + name).isFile() ? QFileInfo(saveFolder + name).size() : 0;
        // A theme of the same name is another theme, never the start of this one: it is kept,
        // and the new one is saved beside it as "name (1)".
        FileOfferAnswer::Choice choice = reply.choice;
        if (theme && choice == FileOfferAnswer::Choice::Resume)
            choice = FileOfferAnswer::Choice::Accept;
        switch (choice) {
        case FileOfferAnswer::Choice::Resume:
            settings.fileSaveFolder = saveFolder;
            // Example: with 400 of 1000 bytes on disk, a RESUME at 400 is sent and recorded;
            // receiving starts only when the matching ACCEPT arrives.
            if (existing > 0 && existing < size) {
                services.sendLine(OutgoingLines::ctcpRequest(
                    nick, DccOffers::resumeBody(DccOffers::resumeNameField(), port, existing, token)));
                // askedMs lets expireResumeRequests drop a request the sender never accepts.
                resumes.push_back({nick, name, saveFolder, size, address, port, existing, services.nowMs(), token, offeredName});
                break;
            }
            // A file on disk as large as the offer or larger can't be resumed, and nothing is
            // received.
            if (existing >= size && existing > 0) {
                services.statusOutput(QStringLiteral("Can't resume ") + name + QStringLiteral(": the file in ") + saveFolder
                                      + QStringLiteral(" is not smaller than the one offered."));
                break;
            }
            // With no file on disk, Resume falls back to a fresh receive.
            startReceiving(nick, name, saveFolder, size, address, port, 0, token, offeredName);
            break;
        case FileOfferAnswer::Choice::Accept:
            if (!theme)
                settings.fileSaveFolder = saveFolder;
            startReceiving(nick, name, saveFolder, size, address, port, 0, token, offeredName);
            break;
        case FileOfferAnswer::Choice::IgnoreUser:
            services.ignoreForGood(nick, userHost);
            break;
        case FileOfferAnswer::Choice::Reject:
            break;
        }
        // Called for every choice, so the queue drains whichever way the prompt ends.
        promptAnswered();
    });
}

void DccTransfers::promptAnswered()
{
    // Only the oldest queued offer is redispatched; if it prompts again, asking is set once more
    // and the rest keep waiting.
    if (!queue.isEmpty())
        services.dispatchAgain(queue.takeFirst());
}

// Starts the receive that a RESUME asked for once the sender's ACCEPT names the same port, nick
// and token. The request is copied before it is erased, and receiving starts at the offset asked
// for.
void DccTransfers::resumeAccepted(const DccRequest &request)
{
    const std::optional<DccOffers::ResumeMessage> accept = DccOffers::parseResume(request.text);
    if (!accept)
        return;
    for (auto it = resumes.begin(); it != resumes.end(); ++it) {
        if (it->port != accept->port || !sameText(it->nick, request.nick) || it->token != accept->token)
            continue;
        const ResumeRequest asked = *it;
        resumes.erase(it);
        startReceiving(asked.nick, asked.name, asked.folder, asked.size, asked.address, asked.port, asked.offset,
                       asked.token, asked.offeredName);
        return;
    }
}

void DccTransfers::startReceiving(const QString &nick, const QString &name, const QString &folderText, qint64 size,
                                  const QString &address, quint16 port, qint64 offset, const QString &token,
                                  const QString &offeredName)
{
    // One's own nick, and a second receive of the same name from the same nick, are both refused
    // silently.
    if (isOwn(nick))
        return;
    for (const auto &record : incoming)
        if (sameText(record->name, name) && sameText(record->nick, nick))
            return;
    const QString folder = withSlash(folderText);
    // The save folder and any missing parents are created before a path in it is chosen.
    QDir().mkpath(folder);
    // heldByOthers lets freshPath avoid a path that another running receive is already using.
    const auto heldByOthers = [this](const QString &path) {
        for (const auto &record : incoming)
            if (record->transfer->path() == path)
                return true;
        return false;
    };
    // A resume writes into the existing file under its name; a fresh receive gets a path that
    // neither exists nor is held by another receive.
    const QString path = offset > 0 ? folder + name : ReceivedFileNames::freshPath(folder, name, heldByOthers);
    // A path that falls outside folder is refused silently, before any row is added.
    if (!ReceivedFileNames::isInside(path, folder))
        return;

    auto record = std::make_unique<Incoming>();
    record->nick = nick;
    record->name = name;
    record->row = receiving.add(nick, path, size);
    record->transfer = std::make_unique<IncomingTransfer>(path, size, offset, [this] { return services.nowMs(); });
    // setFreshPath gives the transfer a way to pick a new free path later, and pathChanged then
    // updates the row's file name.
    record->transfer->setFreshPath([folder, name, heldByOthers] { return ReceivedFileNames::freshPath(folder, name, heldByOthers); });
    Incoming *raw = record.get();
    connect(raw->transfer.get(), &IncomingTransfer::stateChanged, this, [this, raw] { incomingStateChanged(raw); });
    connect(raw->transfer.get(), &IncomingTransfer::progressed, this, [this, raw] { showProgress(raw, false); });
    connect(raw->transfer.get(), &IncomingTransfer::pathChanged, this,
            [this, raw](const QString &changed) { receiving.set(raw->row, TransferRows::FileName, changed); });
    // A non-zero port is an active offer, so the transfer connects out to it.
    if (port != 0) {
        raw->transfer->open(address, port);
    } else {
        // A passive offer: listen, and tell the sender where with its own offer's name and token.
        const QString addressField = IpNumber::offerField(services.ownAddress());
        // Without an own address there is nothing to tell the sender, so this counts as failing to
        // listen.
        const int listening = addressField.isEmpty() ? 0 : raw->transfer->listen(ports);
        if (listening == 0) {
            receiving.set(raw->row, TransferRows::Status, QStringLiteral("Error: Can't Open Socket"));
            // The record is dropped here, and the row keeps its error.
            return;
        }
        // The answer repeats the name as it was offered, quoted when it has blanks, and carries
        // the offer's own token, by which the sender matches it.
        const QString nameField = offeredName.isEmpty() ? name : offeredName;
        services.sendLine(OutgoingLines::ctcpRequest(
            nick, DccOffers::sendBody(nameField, nameField.contains(u' '), addressField, listening, size, token)));
    }
    services.raiseEvent(nullptr, EventNames::receivingFile, {nick, name});
    incoming.push_back(std::move(record));
    inTimer.start();
    services.statusOutput(nick + QStringLiteral(" is Sending you ") + name + u'.');
}

// Mirrors outgoingStateChanged; Receiving also raises the fileOffered event.
void DccTransfers::incomingStateChanged(Incoming *record)
{
    IncomingTransfer &transfer = *record->transfer;
    const auto status = [this, record](const QString &text) { receiving.set(record->row, TransferRows::Status, text); };
    switch (transfer.state()) {
    case IncomingTransfer::State::Connected:
        status(QStringLiteral("Connected..."));
        for (TransferRows::Column column : {TransferRows::Completed, TransferRows::Bytes, TransferRows::Rate})
            receiving.set(record->row, column, QStringLiteral("0"));
        break;
    case IncomingTransfer::State::Receiving:
        status(QStringLiteral("Receiving..."));
        services.raiseEvent(nullptr, EventNames::fileOffered, {});
        break;
    case IncomingTransfer::State::Done:
        showProgress(record, true);
        status(QStringLiteral("Shutting Down..."));
        break;
    case IncomingTransfer::State::Failed:
        status(transfer.errorText());
        services.raiseEvent(nullptr, errorReceiving, {record->nick, record->name});
        finish(record);
        break;
    default:
        break;
    }
}

// Uses the same throttling and per-session rate as the sending side.
void DccTransfers::showProgress(Incoming *record, bool force)
{
    if (!force && record->shown.isValid() && record->shown.elapsed() < progressIntervalMs)
        return;
    record->shown.start();
    const IncomingTransfer &transfer = *record->transfer;
    receiving.set(record->row, TransferRows::Bytes, QString::number(transfer.received()));
    receiving.set(record->row, TransferRows::Completed, TransferTexts::percent(transfer.received(), transfer.size()));
    receiving.set(record->row, TransferRows::Rate,
                  TransferTexts::rate(transfer.received() - transfer.resumeOffset(), services.nowMs() - transfer.startMs()));
}

// Same order as on the sending side: disconnect, close, delete later, then erase.
void DccTransfers::finish(Incoming *record)
{
    for (auto it = incoming.begin(); it != incoming.end(); ++it) {
        if (it->get() != record)
            continue;
        record->transfer->disconnect(this);
        record->transfer->close();
        record->transfer.release()->deleteLater();
        incoming.erase(it);
        return;
    }
}

void DccTransfers::incomingTick()
{
    if (incoming.empty()) {
        inTimer.stop();
        return;
    }
    const qint64 now = services.nowMs();
    // Uses the same restart-after-finish scan as outgoingTick.
    for (bool finished = true; finished;) {
        finished = false;
        for (const auto &owned : incoming) {
            Incoming *record = owned.get();
            const IncomingTransfer &transfer = *record->transfer;
            const qint64 idle = now - transfer.lastActivityMs();
            const QString &nick = record->nick;
            // fileCell is the path the row shows, which pathChanged may have moved away from the
            // offered name, so the messages name the file actually written.
            const QString fileCell = receiving.text(record->row, TransferRows::FileName);
            const auto status = [this, record](const QString &text) { receiving.set(record->row, TransferRows::Status, text); };
            const auto rateNotApplicable = [this, record] {
                if (receiving.text(record->row, TransferRows::Rate) == QLatin1String("0"))
                    receiving.set(record->row, TransferRows::Rate, QStringLiteral("n/a"));
            };
            // timedOut captures by reference in order to set finished, which ends this pass.
            const auto timedOut = [&] {
                services.raiseEvent(nullptr, errorReceiving, {nick, record->name});
                status(QStringLiteral("Timeout Error: Can't find ") + nick);
                services.statusOutput(QStringLiteral("File Receive Aborted (") + fileCell + QStringLiteral(") Can't find ") + nick + u'.');
                finished = true;
            };
            switch (transfer.state()) {
            case IncomingTransfer::State::Done:
                if (idle > receivedLingerMs) {
                    services.raiseEvent(nullptr, EventNames::inboundTransferFinished, {nick, record->name});
                    // Bytes takes the Size column's text, so the row shows the full size whatever
                    // the last progress update showed.
                    receiving.set(record->row, TransferRows::Bytes, receiving.text(record->row, TransferRows::Size));
                    receiving.set(record->row, TransferRows::Completed, QStringLiteral("100%"));
                    rateNotApplicable();
                    status(QStringLiteral("Done."));
                    services.statusOutput(QStringLiteral("Successfully Received ") + fileCell + QStringLiteral(" from ") + nick + u'.');
                    finished = true;
                }
                break;
            case IncomingTransfer::State::KilledBySender:
                if (idle > receivedLingerMs) {
                    showProgress(record, true);
                    services.raiseEvent(nullptr, errorReceiving, {nick, record->name});
                    rateNotApplicable();
                    status(QStringLiteral("Transfer Terminated by ") + nick);
                    services.statusOutput(QStringLiteral("File Receive Terminated (") + fileCell + QStringLiteral(") by ") + nick + u'.');
                    finished = true;
                }
                break;
            case IncomingTransfer::State::Connected:
            case IncomingTransfer::State::Receiving:
                // Connected and Receiving only time out, with no countdown on the row.
                if (idle > timeoutMs)
                    timedOut();
                break;
            case IncomingTransfer::State::Looking:
                if (idle > timeoutMs)
                    timedOut();
                else
                    status(QStringLiteral("Looking...") + QString::number((timeoutMs - idle) / 1000) + QStringLiteral(" sec. to Timeout"));
                break;
            case IncomingTransfer::State::Failed:
                break;
            }
            if (finished) {
                finish(record);
                break;
            }
        }
    }
    if (incoming.empty())
        inTimer.stop();
}

void DccTransfers::expireResumeRequests()
{
    const qint64 now = services.nowMs();
    // An ACCEPT that arrives after its request expired finds no match and is ignored.
    std::erase_if(resumes, [now](const ResumeRequest &asked) { return now - asked.askedMs > resumeLifetimeMs; });
}

void DccTransfers::closeAll()
{
    // finish erases the front each time, so these loops end when the lists are empty; queued
    // offers are dropped without being redispatched.
    while (!outgoing.empty())
        finish(outgoing.front().get());
    while (!incoming.empty())
        finish(incoming.front().get());
    resumes.clear();
    queue.clear();
    outTimer.stop();
    inTimer.stop();
}

// ---- the pages' buttons ----

void DccTransfers::removeRows(TransferRows::Direction direction, QList<int> rows)
{
    // rows are view positions; they are turned into ids first, because removing one row shifts the
    // positions of the others.
    TransferRows &model = direction == TransferRows::Direction::Sending ? sending : receiving;
    QList<int> ids;
    for (int row : rows)
        if (row >= 0 && row < model.rowCount())
            ids << model.idAt(row);
    for (int id : ids) {
        const int row = model.rowOf(id);
        if (row < 0)
            continue;
        // A live row's transfer is finished before its row goes; a row the model reports dead only
        // needs removing.
        if (!model.isDead(row)) {
            if (direction == TransferRows::Direction::Sending) {
                for (const auto &record : outgoing)
                    if (record->row == id) {
                        finish(record.get());
                        break;
                    }
            } else {
                for (const auto &record : incoming)
                    if (record->row == id) {
                        finish(record.get());
                        break;
                    }
            }
        }
        model.removeId(id);
    }
}

void DccTransfers::removeDeadRows(TransferRows::Direction direction)
{
    TransferRows &model = direction == TransferRows::Direction::Sending ? sending : receiving;
    // Walking backwards keeps the positions not yet visited valid as rows are removed.
    for (int row = model.rowCount() - 1; row >= 0; --row)
        if (model.isDead(row))
            model.removeId(model.idAt(row));
}

QString DccTransfers::openableFile(int row) const
{
    // An out-of-range row, or any status other than "Done.", gives an empty string.
    if (row < 0 || row >= receiving.rowCount())
        return {};
    const int id = receiving.idAt(row);
    return receiving.text(id, TransferRows::Status) == QLatin1String("Done.") ? receiving.text(id, TransferRows::FileName)
                                                                                : QString();
}

} // namespace halyx
