#include "app/Client.h"

#include "base/Events.h"
#include "base/IniFile.h"
#include "base/StatusLog.h"
#include "chat/Identity.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "dcc/DccChats.h"
#include "dcc/DccPorts.h"
#include "dcc/DccRouter.h"
#include "dcc/DccTransfers.h"
#include "irc/CtcpReplies.h"
#include "irc/Dispatcher.h"
#include "irc/FloodGuard.h"
#include "irc/IgnoreAndFloodChecks.h"
#include "irc/IgnoreList.h"
#include "irc/InquiryAsker.h"
#include "irc/Inquiries.h"
#include "irc/InquiryReplyCollector.h"
#include "irc/InquiryAnswerActions.h"
#include "irc/NotifyList.h"
#include "irc/Numerics.h"
#include "irc/ServerFeatures.h"
#include "app/ConnectActions.h"
#include "net/RawLog.h"
#include "net/ServerConnection.h"
#include "tools/RecentServers.h"
#include "tools/ServerTree.h"

#include <QDateTime>
#include <QFileInfo>

namespace halyx {

Client::Client(const ProgramFolder &folder, QObject *parent)
    : QObject(parent)
    , programFolder(folder)
    , status(new StatusLog(this))
    , statusTranscript(new Transcript(Theme::statusChatView(), this))
    , ownIdentity(new Identity(this))
    , eventHub(new Events(this))
    , windowList(new WindowList(windowHost, this))
    , raw(new RawLog(folder.path(), versionCaption(), *status, this))
    , serverConnection(new ServerConnection(*status, *raw, *ownIdentity, this))
    , servers(new ServerTree(this))
    , recent(new RecentServers(this))
    , connectors(new ConnectActions(*serverConnection, *servers, *recent, values, *ownIdentity, deferredPrompts, this))
    , ignores(new IgnoreList(*status, *eventHub, this))
    , notify(new NotifyList(*status, *eventHub, this))
    , pending(std::make_unique<Inquiries>())
    , commandHost(*this, *pending)
{
    wireUserLists();
    wireDispatcher();
    wireInquiries();
    wireDcc();
}

void Client::wireDcc()
{
    dccClock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    const DccServices services{[this](const QString &line) { serverConnection->sendLine(line); },
                               [this](const QString &text) { status->add(text); },
                               [this](ChatWindow *window, const QString &name, const QStringList &arguments) {
                                   eventHub->raise(window, name, arguments);
                               },
                               [this] { return ownIdentity->currentNickname(); },
                               [this] { return serverConnection->localAddress(); },
                               [this] { return dccClock(); }};
    dccPorts = std::make_unique<DccPorts>();
    chats = new DccChats(services, *windowList, *dccPorts, values, deferredPrompts, this);
    transfers = new DccTransfers(services, *dccPorts, values, deferredPrompts, programFolder.path(), this);
    const auto ignoreForGood = [this](const QString &nick, const QString &userHost) { ignores->add(nick, userHost, 0); };
    const auto dispatchAgain = [this](const QString &line) { lineDispatcher->handleLine(line); };
    chats->setIgnoreUser(ignoreForGood);
    chats->setRedispatch(dispatchAgain);
    transfers->setIgnoreUser(ignoreForGood);
    transfers->setRedispatch(dispatchAgain);
    dccRouter = std::make_unique<DccRouter>(*chats, *transfers);
    lineDispatcher->setDccRequests(dccRouter.get());
    connect(serverConnection, &ServerConnection::housekeepingDue, this, [this] {
        chats->expirePending();
        transfers->expireResumeRequests();
    });
    // The chat windows close with the connection (and their connections with them).
    connect(serverConnection, &ServerConnection::disconnecting, this, [this] {
        chats->closePending();
        transfers->closeAll();
    });
}

void Client::wireInquiries()
{
    inquiryAsker = std::make_unique<InquiryAsker>(*pending, windowHost);
    answers = new InquiryAnswerActions(*pending, *statusTranscript, *status, *eventHub, deferredPrompts,
                                 [this](const QString &line) { serverConnection->sendLine(line); }, this);
    answers->setIgnoreUser([this](const QString &nick, const QString &userHost, int minutes) {
        return ignores->add(nick, userHost, minutes);
    });
    answers->setIsWatched([this](const QString &nick) { return notify->rowOf(nick) >= 0; });
    connect(answers, &InquiryAnswerActions::radarResultReady, this, [this](const RadarResult &result) {
        const auto set = [&](NotifyList::Column column, const QString &value) { notify->setDetail(result.nick, column, value); };
        switch (result.kind) {
        case InquiryKind::Version:
            set(NotifyList::VersionColumn, result.value);
            break;
        case InquiryKind::Time:
            set(NotifyList::TimeColumn, result.value);
            break;
        case InquiryKind::Ping:
            set(NotifyList::PingColumn, result.value);
            break;
        case InquiryKind::Whois:
            set(NotifyList::NameColumn, result.name);
            set(NotifyList::AddressColumn, result.address);
            set(NotifyList::ServerColumn, result.server);
            set(NotifyList::IdleColumn, result.idle);
            set(NotifyList::ChannelsColumn, result.channels);
            break;
        default:
            break;
        }
    });
    // A watched nickname came on line (or the user asked): its shown columns are asked for.
    connect(notify, &NotifyList::refreshRequested, this, [this](const QString &nick) {
        const std::pair<NotifyList::Column, CtcpQuery> queries[] = {{NotifyList::PingColumn, CtcpQuery::Ping},
                                                                    {NotifyList::VersionColumn, CtcpQuery::Version},
                                                                    {NotifyList::TimeColumn, CtcpQuery::Time}};
        for (const auto &[column, query] : queries)
            if (notify->columnShown(column))
                inquiryAsker->ctcp(query, nick, nullptr, InquiryPurpose::Radar);
        inquiryAsker->whois(nick, InquiryPurpose::Radar, nullptr);
    });

    replyCollector = std::make_unique<InquiryReplyCollector>(*pending, *answers, windowHost);
    ctcpReplies = std::make_unique<CtcpReplies>(*pending, *answers, windowHost);
    numericReplies = new Numerics({*windowList, windowHost, *statusTranscript, *features, *replyCollector}, this);
    connect(serverConnection, &ServerConnection::serverReply, numericReplies, &Numerics::handleLine);
    connect(numericReplies, &Numerics::isonReplied, notify, &NotifyList::handleIsonReply);
    connect(numericReplies, &Numerics::channelModesReported, this,
            [this](const QString &channelModes) { lineDispatcher->handleLine(Dispatcher::modeReportLine(channelModes)); });
    connect(lineDispatcher, &Dispatcher::ctcpReplyReceived, this,
            [this](const Message &message, const QString &command, const QString &body) {
                ctcpReplies->replyReceived(message.nick, command, body);
            });
    connect(serverConnection, &ServerConnection::housekeepingDue, this, [this] { pending->expire(); });
    connect(serverConnection, &ServerConnection::disconnecting, this, [this] {
        pending->clear();
        numericReplies->reset();
    });
}

void Client::wireDispatcher()
{
    features = std::make_unique<ServerFeatures>();
    lineDispatcher = new Dispatcher({*windowList, windowHost, *ownIdentity, values, *features}, this);
    lineDispatcher->setGate(gate.get());
    connect(serverConnection, &ServerConnection::lineForDispatcher, lineDispatcher, &Dispatcher::handleLine);
    // A new server may announce other features; until it does the classic rules stand.
    connect(serverConnection, &ServerConnection::disconnecting, this, [this] { features->reset(); });
}

void Client::wireUserLists()
{
    ownIdentity->attach({[this] { return serverConnection->isConnected(); },
                         [this](const QString &line) { serverConnection->sendLine(line); },
                         [this](const QString &text) { status->add(text); }});
    FloodGuard::Hooks hooks{[] { return QDateTime::currentMSecsSinceEpoch(); },
                            [this] { return ownIdentity->currentNickname(); },
                            [this] { return ownIdentity->nicknameAfter(ownIdentity->currentNickname()); },
                            [this](const QString &nick) { ownIdentity->requestNickname(nick); }};
    flood = std::make_unique<FloodGuard>(*status, *eventHub, *ignores, hooks);
    gate = std::make_unique<IgnoreAndFloodChecks>(*ignores, *flood);

    // The notify list is polled at the end of the login and every second housekeeping tick.
    const auto poll = [this] {
        const QString ison = notify->isonLine();
        if (!ison.isEmpty())
            serverConnection->sendLine(ison);
    };
    connect(serverConnection, &ServerConnection::loggedIn, this, [this, poll] {
        eventHub->raise(nullptr, QStringLiteral("You Connecting to Server"));
        poll();
    });
    connect(serverConnection, &ServerConnection::housekeepingDue, this, poll);
    connect(serverConnection, &ServerConnection::disconnecting, this, [this] {
        eventHub->raise(nullptr, QStringLiteral("you disconnecting from server"));
        notify->resetForDisconnect();
        windowList->closeAllChats();
    });
}

Client::~Client()
{
    // The DCC part goes first: the dispatcher must not reach it, and its chats and transfers
    // hand their ports back to the port list while that still exists.
    lineDispatcher->setDccRequests(nullptr);
    delete transfers;
    delete chats;
}

void Client::addAlias(const QString &line)
{
    values.aliases << line;
    Q_EMIT aliasesChanged();
}

void Client::startUp()
{
    if (currentPhase != Phase::Created)
        return;
    if (!programFolder.createLayout())
        status->add(QStringLiteral("Unable to create the program folder ") + programFolder.path());
    status->add(QStringLiteral("Welcome to HalyxIRC!"));

    const IniFile file(programFolder.settingsFile());
    values = Settings::read(file, programFolder.path());

    // A script or theme named in the settings but missing on disk is not opened.
    if (!QFileInfo::exists(programFolder.filePath(QStringLiteral("scripts/") + values.scriptName + QStringLiteral(".sct"))))
        values.scriptingDisabled = true;
    if (!QFileInfo::exists(programFolder.filePath(QStringLiteral("themes/") + values.editorTheme + QStringLiteral(".hth"))))
        values.editorTheme.clear();

    ownIdentity->setNicknames(values.nicknames, values.lastNickname);
    recent->setEntries(values.recentServers);
    ignores->setDefaultTimeIndex(values.ignoreTimeIndex);
    gate->setFloodProtection(values.floodProtection);
    flood->setLimit(values.floodLines);
    ignores->restore(values.permanentIgnores);
    notify->setNicknames(values.notifyNicknames);
    for (int n = 0; n < NotifyList::detailCount; ++n)
        notify->setColumnShown(NotifyList::settingsOrder()[std::size_t(n)], values.notifyColumns[std::size_t(n)]);
    loadServerTree();

    currentPhase = Phase::Running;
    Q_EMIT started();
}

void Client::loadServerTree()
{
    const QString path = programFolder.filePath(ServerTree::fileName());
    if (!servers->load(path))
        deferredPrompts.inform(ServerTree::missingFileMessage());
    servers->restoreSelection(values.serverTreeBookmark);
}

void Client::collectSettings()
{
    values.nicknames = ownIdentity->nicknames();
    values.lastNickname = ownIdentity->currentNickname();
    values.recentServers = recent->entries();
    values.ignoreTimeIndex = ignores->defaultTimeIndex();
    values.floodProtection = gate->floodProtectionOn();
    values.floodLines = flood->limit();
    values.permanentIgnores = ignores->permanentNicknames();
    values.notifyNicknames = notify->nicknames();
    for (int n = 0; n < NotifyList::detailCount; ++n)
        values.notifyColumns[std::size_t(n)] = notify->columnShown(NotifyList::settingsOrder()[std::size_t(n)]);
    if (const std::optional<int> bookmark = servers->changedBookmark())
        values.serverTreeBookmark = *bookmark;
}

bool Client::shutDown()
{
    if (currentPhase != Phase::Running)
        return true;
    currentPhase = Phase::Closing;
    status->add(QStringLiteral("Shutting Down..."));
    Q_EMIT shuttingDown();

    serverConnection->setShuttingDown(true);
    if (raw->isLogging())
        raw->stopLogging(true);
    connectors->closeForShutdown();
    QString treeError;
    if (!servers->save(programFolder.filePath(ServerTree::fileName()), &treeError))
        status->add(treeError);

    chats->closeAll();
    transfers->closeAll();
    collectSettings();
    // Keys this version does not know (and sections of other tools) are kept as they were.
    IniFile file(programFolder.settingsFile());
    values.write(file);
    const bool saved = file.save(&lastSaveError);
    if (!saved)
        status->add(lastSaveError);
    // Chat logs get their closing lines.
    windowList->closeAllChats();
    currentPhase = Phase::Closed;
    return saved;
}

} // namespace halyx
