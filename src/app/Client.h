#pragma once

#include "base/Version.h"
#include "app/ClientChatMenuHost.h"
#include "app/ClientCommandHost.h"
#include "app/ClientDccServices.h"
#include "app/ClientServices.h"
#include "app/ClientWindowHost.h"
#include "base/ProgramFolder.h"
#include "base/Prompts.h"
#include "base/Settings.h"
#include "commands/CommandInterpreter.h"

#include <QObject>

#include <functional>
#include <memory>

namespace halyx {

class ChatMenuActions;
class ChatMenuPrompts;
class BrowserLink;
class Clock;
class ConnectActions;
class DccChats;
class DccPorts;
class ServerSeenAddress;
class DccRouter;
class DccFileOffers;
class DccTransfers;
class FileServer;
class Dispatcher;
class FloodGuard;
class IgnoreAndFloodChecks;
class IgnoreList;
class MenuMods;
class LinkActions;
class ChannelList;
struct IrcLink;
struct ImportResult;
class CtcpReplies;
class Favourites;
class InquiryAsker;
class Inquiries;
class InquiryReplyCollector;
class InquiryAnswerActions;
class KeepAlive;
class Reconnector;
class Numerics;
class NotifyList;
class NotifyWatcher;
class ObjectEngine;
class ScriptLibrary;
class Events;
class Identity;
class RawLog;
class RecentServers;
class Scheduler;
class ServerConnection;
class ServerFeatures;
class ServerTree;
class SoundEvents;
class SoundPlayer;
class StatusLog;
class Transcript;
class WindowList;

// The composition root: owns every subsystem for the program's whole run, runs the start-up
// sequence (read halyx.ini, hand each subsystem its settings) and the shutdown sequence (collect
// them back, write halyx.ini once). Headless: the main window is a view over it.
class Client : public QObject
{
    Q_OBJECT
public:
    enum class Phase { Created, Running, Closing, Closed };

    static QString programTitle() { return QStringLiteral("HalyxIRC " HALYX_RELEASE_NAME); }
    static QString versionCaption() { return QStringLiteral("HalyxIRC v" HALYX_RELEASE_NAME); }

    explicit Client(const ProgramFolder &folder, QObject *parent = nullptr);
    // clock: what every timed part reads (tests hand in a clock they move).
    Client(const ProgramFolder &folder, Clock &clock, QObject *parent = nullptr);
    ~Client() override;

    const ProgramFolder &folder() const { return programFolder; }
    Phase phase() const { return currentPhase; }
    bool isClosing() const { return currentPhase == Phase::Closing || currentPhase == Phase::Closed; }

    // Values of halyx.ini that no running subsystem owns yet; edited in place by the pages.
    Settings &settings() { return values; }
    const Settings &settings() const { return values; }

    Clock &clock() { return time; }
    // The periodic jobs: notify polling and inquiry expiry while logged in, ignore countdowns.
    Scheduler &scheduler() { return *jobs; }
    StatusLog &statusLog() { return *status; }
    Identity &identity() { return *ownIdentity; }
    WindowList &windows() { return *windowList; }
    // The status chat view's transcript ("Server Info", "Message of the Day"), with its fixed look.
    Transcript &statusChat() { return *statusTranscript; }
    Events &events() { return *eventHub; }
    ServerConnection &connection() { return *serverConnection; }
    RawLog &rawLog() { return *raw; }
    ServerTree &serverTree() { return *servers; }
    // The server's channel list of the last LIST, filtered and sorted for the Channel List page.
    ChannelList &channelList() { return *channels; }
    // The favourite channels (CHANNELS in halyx.ini).
    Favourites &favourites() { return *favourite; }
    // An irc:// link handed over by the desktop (or by a second start): connects when there is no
    // connection, joins its channel when connected to its server, else says why it can't follow.
    void openLink(const IrcLink &link);
    // Get Channel List: the plain or the ranged LIST, as the server and the switch require.
    void requestChannelList(bool specialProcessing);
    // Invites nickname to channel (both trimmed; nothing when either is empty).
    void invite(const QString &nickname, const QString &channel);
    // Takes over what an import found: user page values, nicknames, notify nicknames and
    // favourites (added to those already there), and a new branch of the server tree. Nothing is
    // written to disk before shutdown. False when the import found no servers (nothing changes).
    bool applyImport(const ImportResult &result);
    RecentServers &recentServers() { return *recent; }
    ConnectActions &connectActions() { return *connectors; }
    // Notices a server that stopped answering.
    KeepAlive &keepAlive() { return *serverWatch; }
    // Brings a lost connection back and rejoins its channels.
    Reconnector &reconnector() { return *reconnecting; }
    IgnoreList &ignoreList() { return *ignores; }
    FloodGuard &floodGuard() { return *flood; }
    IgnoreAndFloodChecks &inboundChecks() { return *gate; }
    NotifyList &notifyList() { return *notify; }
    // Asks the server about the notify list (ISON polls, or MONITOR where offered).
    NotifyWatcher &notifyWatcher() { return *watcher; }
    // Questions sent to the server or other users whose answers are still to come.
    Inquiries &inquiries() { return *pending; }
    // Asks questions that register inquiries (WHOIS, NAMES, address look-ups, ban lists, CTCP).
    InquiryAsker &asker() { return *inquiryAsker; }
    // Acts on answered inquiries (display, ban, ignore, notify list, ban list, look-ups).
    InquiryAnswerActions &answerActions() { return *answers; }
    // The replies of the server's own (serverReply): numerics, notices, the status chat view.
    Numerics &numerics() { return *numericReplies; }
    // What the user types in a chat: plain text, slash commands and aliases.
    CommandInterpreter &commands() { return interpreter; }
    // Appends an alias defined by typing it in a chat.
    void addAlias(const QString &line);
    // Lines each chat (and the status chat) keeps, from the settings; 0 keeps every line.
    void setLinesPerChat(int lines);
    // What the server announced about itself (005); the classic rules until it does.
    ServerFeatures &serverFeatures() { return *features; }
    // Acts on every line other users send (lineForDispatcher) and on channel mode reports.
    Dispatcher &dispatcher() { return *lineDispatcher; }
    // The current script and its loaded objects; the engine offers them every event.
    ScriptLibrary &scripts() { return *scriptLibrary; }
    ObjectEngine &objectEngine() { return *engine; }
    // Event sounds, received and typed sounds, "!" requests, and the Sound page's entries.
    SoundEvents &sounds() { return *soundEvents; }
    // The user's web browser, for links clicked in chats and the program's own addresses.
    BrowserLink &browser() { return *browserLink; }
    // What a press on a link in a transcript does.
    LinkActions &linkActions() { return *links; }

    // Direct chats and file transfers with other users.
    DccChats &dccChats() { return *chats; }
    DccTransfers &dccTransfers() { return *transfers; }
    FileServer &fileServer() { return *sharedFiles; }
    // The address the server sees the client at, learned after the login.
    ServerSeenAddress &serverSeenAddress() { return *seenAddress; }
    // The address DCC offers name now (empty while not connected).
    QString dccOfferAddress() const { return dccServices.ownAddress(); }
    // The clock DCC time-outs are measured with (milliseconds); tests replace it.

    // What the chat pop-up menu's items do, and the user's own sub-menu of it.
    ChatMenuActions &chatMenu() { return *menuActions; }
    MenuMods &menuMods() { return *userMenu; }
    // The menu's dialogs (topic, password, user limit, sound and file choosers).
    void setChatMenuPrompts(ChatMenuPrompts *prompts) { chatMenuHost.setPrompts(prompts); }

    // Questions and messages for the user; held until the window attaches its dialogs.
    Prompts &prompts() { return deferredPrompts; }
    void setPrompts(Prompts *prompts) { deferredPrompts.attach(prompts); }

    // Runs once: creates the folder layout, reads halyx.ini and fills every subsystem.
    void startUp();

    // Runs once: collects every subsystem's settings and writes halyx.ini. Returns false when the
    // file could not be written (the previous file is left whole and the failure is reported).
    bool shutDown();
    // "Unable to write to <file>" after a failed shutdown save, else empty.
    QString saveError() const { return lastSaveError; }

Q_SIGNALS:
    void started();
    void shuttingDown();
    void aliasesChanged();
    // The name, e-mail or ident name changed outside the You page (an import).
    void userDetailsChanged();

private:
    void collectSettings();
    void loadServerTree();
    void wireUserLists();
    void wireDispatcher();
    void wireInquiries();
    void wireDcc();
    void wireChannelList();
    void wireScripting();
    void wireConnectCommands();
    void wireReconnect();
    void wireSound();
    void wireNotifyWatcher();
    void wireChatMenu();

    ProgramFolder programFolder;
    Phase currentPhase = Phase::Created;
    Settings values;
    QString lastSaveError;
    Clock &time;
    ClientServices coreServices{*this};
    Scheduler *jobs;
    StatusLog *status;
    Transcript *statusTranscript;
    Identity *ownIdentity;
    Events *eventHub;
    ClientWindowHost windowHost{*this, coreServices};
    ClientDccServices dccServices{*this, coreServices};
    WindowList *windowList;
    DeferredPrompts deferredPrompts;
    RawLog *raw;
    ServerConnection *serverConnection;
    ServerTree *servers;
    RecentServers *recent;
    ConnectActions *connectors;
    IgnoreList *ignores;
    std::unique_ptr<FloodGuard> flood;
    std::unique_ptr<IgnoreAndFloodChecks> gate;
    NotifyList *notify;
    std::unique_ptr<Inquiries> pending;
    ClientCommandHost commandHost{*this, coreServices};
    CommandInterpreter interpreter{commandHost};
    std::unique_ptr<ServerFeatures> features;
    Dispatcher *lineDispatcher = nullptr;
    std::unique_ptr<InquiryAsker> inquiryAsker;
    InquiryAnswerActions *answers = nullptr;
    std::unique_ptr<InquiryReplyCollector> replyCollector;
    std::unique_ptr<CtcpReplies> ctcpReplies;
    Numerics *numericReplies = nullptr;
    std::unique_ptr<DccPorts> dccPorts;
    DccChats *chats = nullptr;
    DccTransfers *transfers = nullptr;
    FileServer *sharedFiles = nullptr;
    std::unique_ptr<DccRouter> dccRouter;
    ServerSeenAddress *seenAddress = nullptr;
    ChannelList *channels = nullptr;
    Favourites *favourite = nullptr;
    ScriptLibrary *scriptLibrary = nullptr;
    std::unique_ptr<DccFileOffers> fileOffers;
    ObjectEngine *engine = nullptr;
    KeepAlive *serverWatch = nullptr;
    Reconnector *reconnecting = nullptr;
    SoundPlayer *wavePlayer = nullptr;
    SoundPlayer *otherPlayer = nullptr;
    std::unique_ptr<DccFileOffers> soundOffers;
    SoundEvents *soundEvents = nullptr;
    NotifyWatcher *watcher = nullptr;
    ClientChatMenuHost chatMenuHost{*this};
    std::unique_ptr<ChatMenuActions> menuActions;
    MenuMods *userMenu = nullptr;
    std::unique_ptr<BrowserLink> browserLink;
    std::unique_ptr<LinkActions> links;
};

} // namespace halyx
