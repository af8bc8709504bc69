#include "app/Client.h"
#include "commands/ChatMenuActions.h"

#include "base/ChatKind.h"
#include "base/Clock.h"
#include "base/EventNames.h"
#include "base/Events.h"
#include "base/IniFile.h"
#include "base/Scheduler.h"
#include "base/StatusLog.h"
#include "chat/FormatCodes.h"
#include "chat/Identity.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "dcc/DccChats.h"
#include "dcc/DccPorts.h"
#include "dcc/ServerSeenAddress.h"
#include "dcc/DccRouter.h"
#include "dcc/DccTransfers.h"
#include "dcc/FileServer.h"
#include "dcc/InboundFilters.h"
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
#include "irc/NotifyWatcher.h"
#include "irc/Numerics.h"
#include "irc/ServerFeatures.h"
#include "app/ConnectActions.h"
#include "app/LinkActions.h"
#include "app/Reconnector.h"
#include "net/KeepAlive.h"
#include "net/RawLog.h"
#include "net/ServerConnection.h"
#include "base/OutgoingLines.h"
#include "scripting/DccFileOffers.h"
#include "scripting/ObjectEngine.h"
#include "scripting/ScriptLibrary.h"
#include "sound/MediaSoundPlayer.h"
#include "sound/SoundEvents.h"
#include "tools/BrowserLink.h"
#include "tools/ChannelList.h"
#include "tools/Favourites.h"
#include "tools/Importer.h"
#include "tools/IrcLink.h"
#include "tools/RecentServers.h"
#include "tools/ServerTree.h"
#include "themes/ThemeFile.h"
#include "tools/MenuMods.h"

#include <QFileInfo>

namespace halyx {

Client::Client(const ProgramFolder &folder, QObject *parent)
    : Client(folder, Clock::system(), parent)
{
}

Client::Client(const ProgramFolder &folder, Clock &clock, QObject *parent)
    : QObject(parent)
    , programFolder(folder)
    , time(clock)
    , jobs(new Scheduler(clock, this))
    , status(new StatusLog(this))
    , statusTranscript(new Transcript(Theme::statusChatView(), this))
    , ownIdentity(new Identity(coreServices, this))
    , eventHub(new Events(this))
    , windowList(new WindowList(windowHost, this))
    , raw(new RawLog(folder.path(), versionCaption(), *status, this))
    , serverConnection(new ServerConnection(*status, *raw, *ownIdentity, this))
    , servers(new ServerTree(this))
    , recent(new RecentServers(this))
    , connectors(new ConnectActions(*serverConnection, *servers, *recent, values, *ownIdentity, deferredPrompts, this))
    , ignores(new IgnoreList(*status, *eventHub, *jobs, this))
    , notify(new NotifyList(*status, *eventHub, this))
    , pending(std::make_unique<Inquiries>(clock))
{
    wireUserLists();
    wireDcc();
    // Before the dispatcher, which hands it sounds, and before the scripting objects, which
    // answer each event after its sound.
    wireSound();
    wireDispatcher();
    wireInquiries();
    wireChannelList();
    wireScripting();
    wireConnectCommands();
    wireReconnect();
    wireNotifyWatcher();
    // The Server Info page says how the connection is encrypted, above what the server sends.
    connect(serverConnection, &ServerConnection::encrypted, statusTranscript, [this](const QString &description) {
        statusTranscript->addLine(LineKind::Server, QStringLiteral("*** Encrypted connection: ") + description);
    });
    browserLink = std::make_unique<BrowserLink>(values, *status);
    links = std::make_unique<LinkActions>(*this, coreServices);
    wireChatMenu();
}

void Client::wireChatMenu()
{
    menuActions = std::make_unique<ChatMenuActions>(commandHost, chatMenuHost, interpreter);
    userMenu = new MenuMods(programFolder.filePath(QStringLiteral("Menu Mods/")), this);
}

void Client::wireReconnect()
{
    serverWatch = new KeepAlive(*serverConnection, *status, *jobs, time, this);
    reconnecting = new Reconnector({*serverConnection, *connectors, *windowList, *status, *jobs, time, values,
                                    [this] { return isClosing(); }},
                                   this);
    connect(this, &Client::shuttingDown, reconnecting, [this] { reconnecting->stop(false); });
}

void Client::wireNotifyWatcher()
{
    watcher = new NotifyWatcher(*notify, coreServices, *features, this);
    connect(numericReplies, &Numerics::monitorReported, notify, &NotifyList::handleMonitorReply);
    connect(numericReplies, &Numerics::monitorListFull, watcher, &NotifyWatcher::monitorListFull);
    connect(serverConnection, &ServerConnection::disconnecting, watcher, &NotifyWatcher::disconnected);
}

void Client::wireChannelList()
{
    channels = new ChannelList(this);
    favourite = new Favourites(this);
    connect(numericReplies, &Numerics::channelListStarted, channels, &ChannelList::start);
    connect(numericReplies, &Numerics::channelListEntry, channels, &ChannelList::add);
    connect(numericReplies, &Numerics::channelListEnded, channels, &ChannelList::finish);
    connect(numericReplies, &Numerics::channelListRefused, channels, &ChannelList::refuse);
    connect(channels, &ChannelList::statusText, status, [this](const QString &text) { status->add(text); });
    // A list cut off by a disconnect is complete as far as it came.
    connect(serverConnection, &ServerConnection::disconnecting, channels, [this] {
        if (channels->isBusy())
            channels->finish();
    });
}

void Client::wireConnectCommands()
{
    // A server entry's commands run as if typed, after the login; a line without its slash is
    // still a command, never a message to someone.
    connect(connectors, &ConnectActions::connectCommandsDue, this, [this](const QStringList &commands) {
        for (const QString &command : commands) {
            QString line = command.trimmed();
            if (line.isEmpty())
                continue;
            if (!line.startsWith(u'/'))
                line.prepend(u'/');
            // Only the command's name: its words may hold a password ("/msg NickServ identify ...").
            status->add(QStringLiteral("Connect command: ") + line.section(u' ', 0, 0));
            interpreter.interpret(nullptr, ChatKind::Channel, QString(), FormatCodes::toWire(line));
        }
    });
}

void Client::openLink(const IrcLink &link)
{
    const ConnectionState state = serverConnection->state();
    if (state == ConnectionState::Disconnected && !reconnecting->isActive()) {
        connectors->connectToLink(link);
        return;
    }
    const QString current = serverConnection->target().host;
    if (current.compare(link.host, Qt::CaseInsensitive) != 0) {
        status->add(QStringLiteral("Already connected to %1: Disconnect first to go to %2.").arg(current, link.host));
        return;
    }
    if (link.channel.isEmpty())
        return;
    if (state == ConnectionState::LoggedIn)
        windowList->joinByName(link.channel);
    else
        connectors->joinOnLogin(link.channel);
}

void Client::invite(const QString &nickname, const QString &channel)
{
    const QString nick = nickname.trimmed();
    const QString where = channel.trimmed();
    if (nick.isEmpty() || where.isEmpty())
        return;
    serverConnection->sendLine(OutgoingLines::invite(nick, where));
    status->add(QStringLiteral("Invited %1 to %2.").arg(nick, where));
}

bool Client::applyImport(const ImportResult &result)
{
    if (!result.found)
        return false;
    servers->addImported(result.nodeName, result.servers, result.groupByNetwork);
    if (result.realName)
        values.realName = *result.realName;
    if (result.email)
        values.email = *result.email;
    if (result.identName)
        values.identName = *result.identName;
    if (result.realName || result.email || result.identName)
        Q_EMIT userDetailsChanged();
    if (!result.nicknames.isEmpty())
        ownIdentity->setNicknames(result.nicknames, result.nicknames.constFirst());
    // Watched nicknames and favourites are added to the user's own, never put in their place.
    QStringList watched = notify->nicknames();
    for (const QString &nick : result.notifyNicknames)
        if (!watched.contains(nick, Qt::CaseInsensitive))
            watched << nick;
    notify->setNicknames(watched);
    for (const QString &channel : result.favouriteChannels)
        if (!favourite->stringList().contains(channel, Qt::CaseInsensitive))
            favourite->append(channel);
    return true;
}

void Client::requestChannelList(bool specialProcessing)
{
    serverConnection->sendLine(channels->request(serverConnection->registration().serverPrefix(), specialProcessing));
}

void Client::wireDcc()
{
    dccPorts = std::make_unique<DccPorts>(&values);
    chats = new DccChats(dccServices, *windowList, *dccPorts, values, deferredPrompts, this);
    transfers = new DccTransfers(dccServices, *dccPorts, values, deferredPrompts, programFolder.path(), this);
    transfers->setSaveFolderFor([this](const QString &name) { return InboundFilters::folderFor(values.fileFilters, name); });
    sharedFiles = new FileServer(dccServices, *chats, *transfers, *windowList, programFolder.path(), this);
    dccRouter = std::make_unique<DccRouter>(*chats, *transfers, *sharedFiles);
    // Offers that were never answered and resume requests that were never accepted expire.
    const int expiry = jobs->add(Inquiries::sweepIntervalMs, this, [this] {
        chats->expirePending();
        transfers->expireResumeRequests();
    });
    connect(serverConnection, &ServerConnection::loggedIn, this, [this, expiry] { jobs->start(expiry); });
    // Offers name the address the server sees when the local one is private (a home router).
    seenAddress = new ServerSeenAddress([this](const QString &line) { return serverConnection->sendLine(line); }, this);
    connect(serverConnection, &ServerConnection::loggedIn, seenAddress,
            [this](const QString &nickname) { seenAddress->ask(nickname, serverConnection->localAddress()); });
    connect(serverConnection, &ServerConnection::serverReply, seenAddress, &ServerSeenAddress::serverReply);
    connect(serverConnection, &ServerConnection::disconnecting, seenAddress, &ServerSeenAddress::forget);
    // The chat windows close with the connection (and their connections with them).
    connect(serverConnection, &ServerConnection::disconnecting, this, [this, expiry] {
        jobs->stop(expiry);
        chats->closePending();
        transfers->closeAll();
        sharedFiles->switchOff();
    });
}

void Client::wireScripting()
{
    scriptLibrary = new ScriptLibrary(programFolder.path(), this);
    fileOffers = std::make_unique<DccFileOffers>(*transfers);
    engine = new ObjectEngine({*eventHub, coreServices, *scriptLibrary, *inquiryAsker, *gate, fileOffers.get()}, this);
}

void Client::wireSound()
{
    wavePlayer = new MediaSoundPlayer(this);
    otherPlayer = new MediaSoundPlayer(this);
    soundOffers = std::make_unique<DccFileOffers>(*transfers);
    soundEvents = new SoundEvents({*eventHub, coreServices, values, *wavePlayer, *otherPlayer, soundOffers.get()}, this);
    chats->setSoundPlayer([this](const QString &name) { soundEvents->soundReceived(name); });
}

void Client::wireInquiries()
{
    inquiryAsker = std::make_unique<InquiryAsker>(*pending, coreServices);
    answers = new InquiryAnswerActions(*pending, *statusTranscript, coreServices, deferredPrompts, *ignores, *notify, this);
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

    replyCollector = std::make_unique<InquiryReplyCollector>(*pending, *answers, coreServices);
    ctcpReplies = std::make_unique<CtcpReplies>(*pending, *answers, coreServices);
    numericReplies = new Numerics({*windowList, coreServices, *statusTranscript, *features, *replyCollector}, this);
    connect(serverConnection, &ServerConnection::serverReply, numericReplies, &Numerics::handle);
    connect(numericReplies, &Numerics::isonReplied, notify, &NotifyList::handleIsonReply);
    connect(numericReplies, &Numerics::channelModesReported, lineDispatcher, &Dispatcher::applyModeReport);
    connect(lineDispatcher, &Dispatcher::ctcpReplyReceived, this,
            [this](const Message &message, const QString &command, const QString &body) {
                ctcpReplies->replyReceived(message.nick, command, body);
            });
    // Unanswered questions are swept away every two minutes while logged in.
    const int sweep = jobs->add(Inquiries::sweepIntervalMs, this, [this] { pending->expire(); });
    connect(serverConnection, &ServerConnection::loggedIn, this, [this, sweep] { jobs->start(sweep); });
    connect(serverConnection, &ServerConnection::disconnecting, this, [this, sweep] {
        jobs->stop(sweep);
        pending->clear();
        numericReplies->reset();
    });
    // The next server brings its own welcome and message of the day.
    connect(serverConnection, &ServerConnection::disconnecting, statusTranscript, &Transcript::clear);
}

void Client::wireDispatcher()
{
    features = std::make_unique<ServerFeatures>();
    lineDispatcher = new Dispatcher({*windowList, coreServices, *ownIdentity, values, *features, *gate, time}, dccRouter.get(), soundEvents, this);
    connect(serverConnection, &ServerConnection::lineForDispatcher, lineDispatcher, &Dispatcher::handle);
    // The channel of an irc:// link is one the user asked for: it comes to the front when joined.
    connect(connectors, &ConnectActions::linkJoinSent, windowList, &WindowList::expectJoin);
    // A new server may announce other features; until it does the classic rules stand.
    connect(serverConnection, &ServerConnection::disconnecting, this, [this] { features->reset(); });
}

void Client::wireUserLists()
{
    flood = std::make_unique<FloodGuard>(*status, *eventHub, *ignores, *ownIdentity, time);
    gate = std::make_unique<IgnoreAndFloodChecks>(*ignores, *flood);

    // The notify list is polled at the end of the login and every two minutes while logged in.
    // ISON, or the server's MONITOR list where it offers one (the watcher is made once the
    // server's features exist; no poll runs before the first login).
    const auto poll = [this] { watcher->poll(); };
    const int polling = jobs->add(NotifyList::pollIntervalMs, this, poll);
    connect(serverConnection, &ServerConnection::loggedIn, this, [this, poll, polling] {
        eventHub->raise(nullptr, EventNames::youConnecting);
        poll();
        jobs->start(polling);
    });
    connect(serverConnection, &ServerConnection::disconnecting, this, [this, polling] {
        jobs->stop(polling);
        eventHub->raise(nullptr, EventNames::youDisconnecting);
        notify->resetForDisconnect();
        // A lost connection that is being brought back keeps its chats open.
        if (!reconnecting->keepsWindows())
            windowList->closeAllChats();
    });
}

Client::~Client()
{
    // The dispatcher goes first, so nothing reaches the DCC part; then the file server that uses
    // the chats and transfers; then the DCC part, whose chats
    // and transfers hand their ports back to the port list while that still exists.
    delete lineDispatcher;
    lineDispatcher = nullptr;
    delete sharedFiles;
    delete transfers;
    delete chats;
}

void Client::addAlias(const QString &line)
{
    values.aliases << line;
    Q_EMIT aliasesChanged();
}

void Client::setLinesPerChat(int lines)
{
    values.linesPerChat = qMax(0, lines);
    windowList->setLineLimit(values.linesPerChat);
    statusTranscript->setLineLimit(values.linesPerChat);
}

void Client::startUp()
{
    if (currentPhase != Phase::Created)
        return;
    if (!programFolder.createLayout())
        status->add(QStringLiteral("Unable to create the program folder ") + programFolder.path());
    // A save the last run was killed in the middle of left its temporary file behind.
    programFolder.removeSaveLeftovers();
    status->add(QStringLiteral("Welcome to HalyxIRC!"));

    const IniFile file(programFolder.settingsFile());
    values = Settings::read(file, programFolder.path());

    // A script or theme named in the settings but missing on disk is not opened.
    const QString scriptFile = values.scriptName + QStringLiteral(".sct");
    const bool scriptFound = QFileInfo::exists(scriptLibrary->scriptsFolder() + scriptFile);
    if (!scriptFound)
        values.scriptingDisabled = true;
    // The name is kept in lower case; the file may be named in any case.
    const QString editorThemeFile = ThemeFile::pathFor(programFolder, values.editorTheme);
    if (editorThemeFile.isEmpty() || !QFileInfo::exists(editorThemeFile))
        values.editorTheme.clear();

    scriptLibrary->createStarterObjects();
    scriptLibrary->setDisabled(values.scriptingDisabled);
    if (scriptFound)
        scriptLibrary->load(scriptFile);

    setLinesPerChat(values.linesPerChat);
    ownIdentity->setNicknames(values.nicknames, values.lastNickname);
    recent->setEntries(values.recentServers);
    ignores->setDefaultTimeIndex(values.ignoreTimeIndex);
    gate->setFloodProtection(values.floodProtection);
    flood->setLimit(values.floodLines);
    ignores->restore(values.permanentIgnores);
    notify->setNicknames(values.notifyNicknames);
    favourite->setStringList(values.favouriteChannels);
    for (int n = 0; n < NotifyList::detailCount; ++n)
        notify->setColumnShown(NotifyList::settingsOrder()[std::size_t(n)], values.notifyColumns[std::size_t(n)]);
    loadServerTree();
    serverConnection->certificates().load(programFolder.filePath(CertificateTrust::fileName()));
    userMenu->loadCurrent(values.menuModName);

    currentPhase = Phase::Running;
    Q_EMIT started();
}

void Client::loadServerTree()
{
    const QString path = programFolder.filePath(ServerTree::fileName());
    if (!servers->load(path))
        deferredPrompts.inform(ServerTree::blankListNotice());
    servers->restoreSelection(values.serverTreeBookmark);
}

void Client::collectSettings()
{
    values.menuModName = userMenu->currentName();
    values.nicknames = ownIdentity->nicknames();
    values.lastNickname = ownIdentity->currentNickname();
    values.recentServers = recent->entries();
    values.ignoreTimeIndex = ignores->defaultTimeIndex();
    values.floodProtection = gate->floodProtectionOn();
    values.floodLines = flood->limit();
    values.permanentIgnores = ignores->permanentNicknames();
    values.notifyNicknames = notify->nicknames();
    values.favouriteChannels = favourite->stringList();
    for (int n = 0; n < NotifyList::detailCount; ++n)
        values.notifyColumns[std::size_t(n)] = notify->columnShown(NotifyList::settingsOrder()[std::size_t(n)]);
    // Changes to the list since the last save are kept rather than lost with the window.
    QString scriptError;
    if (!scriptLibrary->saveIfChanged(&scriptError))
        status->add(scriptError);
    values.scriptName = scriptLibrary->currentName();
    values.scriptingDisabled = scriptLibrary->isDisabled();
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
