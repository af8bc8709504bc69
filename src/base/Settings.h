#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace halyx {

class IniFile;

enum class ChatOfferAction { Ignore = 0, AcceptWithoutPrompt = 1, Prompt = 2 };
enum class FileOfferAction { GetWithoutPrompt = 0, Prompt = 1, Ignore = 2 };
// Which address DCC offers name: the local address of the server connection, the address the
// server sees (when the local one is private, as behind a home router), or one the user gives.
enum class DccAddressChoice { Local = 0, ServerSeen = 1, Given = 2 };

struct SoundSlot
{
    bool enabled = false;
    QString file;
    bool operator==(const SoundSlot &) const = default;
};

struct RecentServer
{
    QString description;
    QString host;
    QString port;
    bool isEmpty() const { return description.isEmpty(); }
    bool operator==(const RecentServer &) const = default;
};

struct ReplyMessage
{
    QString text;
    bool enabled = false;
    bool operator==(const ReplyMessage &) const = default;
};

struct WindowPlacement
{
    bool maximised = true;
    int x = 100;
    int y = 100;
    int width = 100;
    int height = 100;
    bool operator==(const WindowPlacement &) const = default;
};

// Every value kept in halyx.ini, as the program uses it. Subsystems take their share at start-up
// and hand it back before shutdown; values of subsystems not yet running are kept unchanged.
struct Settings
{
    static constexpr int soundSlotCount = 35;
    static constexpr int recentServerCount = 10;
    static constexpr int ignoreSlotCount = 500;
    static constexpr int notifyColumnCount = 8;
    static QString noPosterName() { return QStringLiteral("fl2xfvc.dcm"); }
    static QString defaultNickname() { return QStringLiteral("Yournick"); }

    // Window picker poster and tile frame.
    QString posterName = noPosterName();
    bool noPoster = false;
    int tileFrameColor = 0;

    // Scripting.
    bool scriptingDisabled = false;
    QString scriptName = QStringLiteral("0dsae");

    // Web browser.
    bool browserOverride = false;
    QString browserPath = QStringLiteral("0");

    // Servers.
    int serverTreeBookmark = 1;
    std::array<RecentServer, recentServerCount> recentServers;

    // Sound.
    bool soundRequestsPrivate = false;
    bool soundRequestsAccepted = false;
    std::array<SoundSlot, soundSlotCount> sounds;
    QString soundCommandFolder;
    QString playSoundFolder;
    QString selectSoundFolder;

    QString menuModName = QStringLiteral("1");
    QStringList fileFilters;
    QStringList aliases;

    // Identity.
    QStringList nicknames;
    QString lastNickname = defaultNickname();
    QString realName;
    QString email;
    QString identName;
    bool invisible = false;

    bool autoLog = false;
    // The time before every line of a chat and its log.
    bool timeStamps = false;
    // Lines each chat keeps before dropping its oldest (0: no limit); logs keep everything.
    static constexpr int defaultLinesPerChat = 200000;
    int linesPerChat = defaultLinesPerChat;
    // Reconnect (and rejoin) after a connection is lost without the user asking.
    bool reconnect = true;

    // DCC.
    ChatOfferAction chatOfferAction = ChatOfferAction::Ignore;
    QString fileSaveFolder;
    FileOfferAction fileOfferAction = FileOfferAction::GetWithoutPrompt;
    DccAddressChoice dccAddressChoice = DccAddressChoice::ServerSeen;
    QString dccGivenAddress;
    // The ports offers listen on (a router forwards such a range).
    static constexpr int defaultFirstDccPort = 1060;
    int dccFirstPort = defaultFirstDccPort;
    int dccLastPort = 65535;
    // Offers made passive: the other side listens and this client connects out.
    bool dccPassive = false;

    // Ignore list and flood protection.
    int ignoreTimeIndex = 3;
    bool floodProtection = false;
    int floodLines = 10;
    QStringList permanentIgnores;

    // Notify list.
    std::array<bool, notifyColumnCount> notifyColumns{true, true, true, true, true, true, true, true};
    QStringList notifyNicknames;

    // Themes: the name open in the theme editor (empty when none) and the uses table.
    QString editorTheme;
    QStringList themeUses;

    // Reply messages of the "You" page.
    ReplyMessage quitMessage;
    ReplyMessage leaveMessage;
    ReplyMessage timeReply;
    ReplyMessage versionReply;
    ReplyMessage pingReply;
    ReplyMessage awayMessage;

    QStringList favouriteChannels;
    bool joinOnInvite = false;
    bool ignoreAllPrivateChats = false;

    WindowPlacement window;

    bool operator==(const Settings &) const = default;

    // Reads every key in start-up order. Empty folder keys become folders inside programFolder.
    static Settings read(const IniFile &file, const QString &programFolder);
    // Writes every key in shutdown order into file (lists erase their section first).
    void write(IniFile &file) const;
};

} // namespace halyx
