#include "app/Client.h"

#include "app/Events.h"
#include "app/IniFile.h"
#include "app/StatusLog.h"
#include "chat/Identity.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "net/ConnectActions.h"
#include "net/RawLog.h"
#include "net/ServerConnection.h"
#include "tools/RecentServers.h"
#include "tools/ServerTree.h"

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
    , raw(new RawLog(folder.path(), *status, this))
    , serverConnection(new ServerConnection(*status, *raw, *ownIdentity, this))
    , servers(new ServerTree(this))
    , recent(new RecentServers(this))
    , connectors(new ConnectActions(*serverConnection, *servers, *recent, values, *ownIdentity, deferredPrompts, this))
{
}

Client::~Client() = default;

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

    collectSettings();
    // Keys this version does not know (and sections of other tools) are kept as they were.
    IniFile file(programFolder.settingsFile());
    values.write(file);
    const bool saved = file.save(&lastSaveError);
    if (!saved)
        status->add(lastSaveError);
    currentPhase = Phase::Closed;
    return saved;
}

} // namespace halyx
