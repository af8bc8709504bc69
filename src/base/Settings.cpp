/*
 * Settings::read fills each setting from its INI section and key, using defaults when a key is
 * missing and replacing out-of-range numbers. Settings::write stores the same values back. For the
 * ignore list, the display themes and each counted list, it erases the whole section first so that
 * entries from an older, longer list cannot reappear. The six reply messages go through a table of
 * member pointers, so text keys and switch keys are handled by one loop each way.
 */
#include "base/Settings.h"

#include "base/IniFile.h"

namespace halyx {

namespace {

// Section names are case-sensitive strings as stored; "servers" and "user" are lower-case, unlike
// the rest.
const QString MISC = QStringLiteral("MISC");
const QString SCRIPTS = QStringLiteral("SCRIPTS");
const QString SERVERS = QStringLiteral("servers");
const QString SOUND = QStringLiteral("SOUND");
const QString FILTERS = QStringLiteral("FILTERS");
const QString ALIASES = QStringLiteral("ALIASES");
const QString USER = QStringLiteral("user");
const QString DCC = QStringLiteral("DCC");
const QString IGNORE = QStringLiteral("IGNORE");
const QString NOTIFY = QStringLiteral("NOTIFY");
const QString DISPLAY = QStringLiteral("DISPLAY");
const QString MESSAGES = QStringLiteral("MESSAGES");
const QString CHANNELS = QStringLiteral("CHANNELS");
const QString PRIVATECHAT = QStringLiteral("PRIVATECHAT");

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The six reply messages with the keys of their texts and switches. Three switches are kept under
// another message's key; stored files rely on that pairing, so it stays.
struct ReplyKeys
{
    // Member pointer into Settings, so one table entry reaches a different ReplyMessage field of
    // any Settings object.
    ReplyMessage Settings::*message;
    const char *textKey;
    const char *switchKey;
};
// The switch keys do not follow the text keys: time uses "xaway", version "xtime" and away
// "xversion".
constexpr ReplyKeys replyKeys[] = {
    {&Settings::quitMessage, "quit", "xquit"},    {&Settings::leaveMessage, "leave", "xleave"},
    {&Settings::timeReply, "time", "xaway"},      {&Settings::versionReply, "version", "xtime"},
    {&Settings::pingReply, "ping", "xping"},      {&Settings::awayMessage, "away", "xversion"},
};
// Texts are written first, then the switches in this order.
constexpr const char *switchWriteOrder[] = {"xquit", "xleave", "xtime", "xversion", "xping", "xaway"};

// A counted list: the count key holds the highest index; an absent or non-numeric count is an
// empty list. A count beyond the highest index the section holds reads no further, so a damaged
// count ("top=2000000000") cannot make reading run for minutes and fill memory with blanks.
QStringList readCountedList(const IniFile &file, const QString &section, const QString &countKey,
                            const QString &keyPrefix, bool keepEmpty)
{
    // Finds the highest numeric index present, so an inflated count cannot read past it.
    QStringList entries;
    int highestKey = -1;
    for (const QString &key : file.keys(section)) {
        if (!key.startsWith(keyPrefix, Qt::CaseInsensitive))
            continue;
        bool isNumber = false;
        // With an empty prefix the count key itself (such as "top") is not a number and does not
        // count. With the prefix "fav", "topfav" does not start with "fav" and is skipped.
        const int index = key.mid(keyPrefix.size()).toInt(&isNumber, 10);
        if (isNumber && index > highestKey)
            highestKey = index;
    }
    // For example, top=2000000000 with keys 0..2 gives min(2000000000, 2), so three reads. A
    // missing count is -1, so nothing is read.
    const int top = qMin(file.readInt(section, countKey, -1), highestKey);
    for (int n = 0; n <= top; ++n) {
        const QString value = file.readString(section, keyPrefix + QString::number(n), QString());
        // A gap in the indices reads as empty text. keepEmpty keeps it as a blank entry so later
        // entries keep their positions; otherwise the list closes up.
        if (keepEmpty || !value.isEmpty())
            entries << value;
    }
    return entries;
}

void writeCountedList(IniFile &file, const QString &section, const QString &countKey, const QString &keyPrefix,
                      const QStringList &entries, bool skipBlank)
{
    // Erasing first removes indices a longer earlier list left beyond the new count.
    file.eraseSection(section);
    // An empty list stores a count of -1, which reads back as no entries.
    file.writeInt(section, countKey, entries.size() - 1);
    for (int n = 0; n < entries.size(); ++n) {
        // Skipped blanks still count in the stored top. On reading they come back as gaps, and
        // readCountedList drops them when keepEmpty is false.
        if (skipBlank && entries.at(n).trimmed().isEmpty())
            continue;
        file.writeString(section, keyPrefix + QString::number(n), entries.at(n));
    }
}

template <typename Enum>
Enum readChoice(const IniFile &file, const QString &section, const QString &key, int last)
{
    const int value = file.readInt(section, key, 0);
    // A stored value outside 0..last, such as 5 with last 2, falls back to 0, the enum's first
    // value.
    return Enum(value >= 0 && value <= last ? value : 0);
}

QString orFolder(const QString &value, const QString &folder)
{
    return value.isEmpty() ? folder : value;
}

} // namespace

Settings Settings::read(const IniFile &file, const QString &programFolder)
{
    Settings s;
    s.posterName = file.readString(MISC, QStringLiteral("lastposter"), noPosterName());
    // Some flags are true only for exactly "1", others for anything but "0" (see rprivate below).
    // So a stored "yes" is false here but true there.
    s.noPoster = file.readString(MISC, QStringLiteral("useposter"), QStringLiteral("0")) == QLatin1String("1");

    s.scriptingDisabled = file.readString(SCRIPTS, QStringLiteral("scriptdisabled"), QStringLiteral("0")) == QLatin1String("1");
    s.scriptName = file.readString(SCRIPTS, QStringLiteral("last"), QStringLiteral("0dsae"));

    s.browserOverride = file.readString(MISC, QStringLiteral("browseroverride"), QStringLiteral("0")) == QLatin1String("1");
    s.browserPath = file.readString(MISC, QStringLiteral("browserpath"), QStringLiteral("0"));

    s.serverTreeBookmark = file.readInt(SERVERS, QStringLiteral("serverlistbookmark"), 1);
    // A negative bookmark is replaced by 1; zero is kept.
    if (s.serverTreeBookmark < 0)
        s.serverTreeBookmark = 1;

    s.soundRequestsPrivate = file.readString(SOUND, QStringLiteral("rprivate"), QStringLiteral("0")) != QLatin1String("0");
    s.soundRequestsAccepted = file.readString(SOUND, QStringLiteral("raccept"), QStringLiteral("0")) != QLatin1String("0");
    s.menuModName = file.readString(MISC, QStringLiteral("modname"), QStringLiteral("1"));
    s.fileFilters = readCountedList(file, FILTERS, QStringLiteral("top"), QString(), false);

    for (int n = 0; n < soundSlotCount; ++n) {
        // Each slot holds "flag,file": "1,ding.wav" reads as enabled with file "ding.wav". The
        // default "0," gives disabled with an empty file.
        const QString value = file.readString(SOUND, QLatin1Char('s') + QString::number(n), QStringLiteral("0,"));
        s.sounds[n].enabled = value.startsWith(QLatin1Char('1'));
        s.sounds[n].file = value.mid(2).trimmed();
    }
    s.soundCommandFolder = orFolder(file.readString(SOUND, QStringLiteral("pdefaultsoundpath"), QString()), programFolder);
    s.playSoundFolder = orFolder(file.readString(SOUND, QStringLiteral("psounddialogpath"), QString()), programFolder);
    s.selectSoundFolder = orFolder(file.readString(SOUND, QStringLiteral("sounddialogpath"), QString()), programFolder);

    s.aliases = readCountedList(file, ALIASES, QStringLiteral("top"), QString(), true);

    // Every nickname is followed by a comma; text after the last comma is not a nickname.
    const QString nicks = file.readString(USER, QStringLiteral("nicks"), QString());
    QStringList parts = nicks.split(QLatin1Char(','));
    // For "ann,bob,tail" the split gives ann, bob, tail, and removeLast drops "tail". An empty
    // value splits into one empty part, which is removed, leaving no nicknames.
    parts.removeLast();
    for (const QString &part : std::as_const(parts))
        if (!part.isEmpty())
            s.nicknames << part;
    s.lastNickname = file.readString(USER, QStringLiteral("lastnick"), defaultNickname());

    s.tileFrameColor = file.readInt(MISC, QStringLiteral("tileframecolor"), 0);
    s.autoLog = file.readString(MISC, QStringLiteral("autolog"), QStringLiteral("0")) != QLatin1String("0");
    s.timeStamps = file.readString(MISC, QStringLiteral("timestamps"), QStringLiteral("0")) == QLatin1String("1");
    // A negative stored line count becomes 0.
    s.linesPerChat = qMax(0, file.readInt(MISC, QStringLiteral("chatlines"), defaultLinesPerChat));
    s.reconnect = file.readString(MISC, QStringLiteral("reconnect"), QStringLiteral("1")) != QLatin1String("0");

    s.chatOfferAction = readChoice<ChatOfferAction>(file, DCC, QStringLiteral("chatinboundaction"), 2);
    s.fileSaveFolder = orFolder(file.readString(DCC, QStringLiteral("filesavefolder"), QString()),
                                programFolder + QStringLiteral("Received Files/"));
    s.fileOfferAction = readChoice<FileOfferAction>(file, DCC, QStringLiteral("fileinboundaction"), 2);
    const int addressChoice = file.readInt(DCC, QStringLiteral("addresschoice"), int(DccAddressChoice::ServerSeen));
    s.dccAddressChoice = addressChoice >= 0 && addressChoice <= 2 ? DccAddressChoice(addressChoice) : DccAddressChoice::ServerSeen;
    s.dccGivenAddress = file.readString(DCC, QStringLiteral("address"), QString()).trimmed();
    s.dccFirstPort = file.readInt(DCC, QStringLiteral("firstport"), defaultFirstDccPort);
    s.dccLastPort = file.readInt(DCC, QStringLiteral("lastport"), 65535);
    // A range that can't be used falls back to the whole of it from the first DCC port.
    if (s.dccFirstPort < 1 || s.dccFirstPort > 65535 || s.dccLastPort < s.dccFirstPort || s.dccLastPort > 65535) {
        s.dccFirstPort = defaultFirstDccPort;
        s.dccLastPort = 65535;
    }
    s.dccPassive = file.readString(DCC, QStringLiteral("passive"), QStringLiteral("0")) == QLatin1String("1");

    s.realName = file.readString(USER, QStringLiteral("name"), QString()).trimmed();
    s.email = file.readString(USER, QStringLiteral("email"), QString()).trimmed();
    s.identName = file.readString(USER, QStringLiteral("identd"), QString()).trimmed();

    for (int n = 0; n < recentServerCount; ++n) {
        const QString number = QString::number(n);
        RecentServer &recent = s.recentServers[n];
        recent.description = file.readString(SERVERS, QStringLiteral("recent") + number, QString());
        // Host and port are read only for a slot that is not empty once its description is read. A
        // missing host or port reads as the text "empty".
        if (!recent.isEmpty()) {
            recent.host = file.readString(SERVERS, QStringLiteral("recenthost") + number, QStringLiteral("empty"));
            recent.port = file.readString(SERVERS, QStringLiteral("recentport") + number, QStringLiteral("empty"));
        }
    }

    s.ignoreTimeIndex = file.readInt(IGNORE, QStringLiteral("ignoretime"), 3);
    // Indices outside 0..7 fall back to 3.
    if (s.ignoreTimeIndex < 0 || s.ignoreTimeIndex > 7)
        s.ignoreTimeIndex = 3;
    s.floodProtection = file.readString(IGNORE, QStringLiteral("floodprotection"), QStringLiteral("0")) == QLatin1String("1");
    s.floodLines = file.readInt(IGNORE, QStringLiteral("floodlines"), 10);
    // Empty slots are skipped, so masks after a gap move up. write() stores them compactly from i0
    // on.
    for (int n = 0; n < ignoreSlotCount; ++n) {
        const QString mask = file.readString(IGNORE, QLatin1Char('i') + QString::number(n), QString());
        if (!mask.isEmpty())
            s.permanentIgnores << mask;
    }

    const QString columns = file.readString(NOTIFY, QStringLiteral("notifylimit"), QStringLiteral("11111111"));
    for (int n = 0; n < notifyColumnCount; ++n)
        s.notifyColumns[n] = n >= columns.size() || columns.at(n) != QLatin1Char('0');
    const QString notifies = file.readString(NOTIFY, QStringLiteral("notifies"), QString());
    if (!notifies.isEmpty())
        for (const QString &nick : notifies.split(QLatin1Char(',')))
            if (!nick.isEmpty())
                s.notifyNicknames << nick;

    s.editorTheme = file.readString(DISPLAY, QStringLiteral("recent"), QStringLiteral("0"));
    // Theme uses sit under plain numeric keys in DISPLAY; "recent" and "lasttheme" are not
    // numbers, so they do not affect the highest index.
    s.themeUses = readCountedList(file, DISPLAY, QStringLiteral("lasttheme"), QString(), false);

    for (const ReplyKeys &keys : replyKeys) {
        ReplyMessage &message = s.*keys.message;
        message.text = file.readString(MESSAGES, QLatin1String(keys.textKey), QString());
        // A switch is on only when stored as exactly "1"; a missing switch is off.
        message.enabled = file.readString(MESSAGES, QLatin1String(keys.switchKey), QString()) == QLatin1String("1");
    }

    // Favourites are read as fav0, fav1 and so on up to topfav, keeping blank slots in place.
    s.favouriteChannels = readCountedList(file, CHANNELS, QStringLiteral("topfav"), QStringLiteral("fav"), true);
    s.joinOnInvite = file.readString(MESSAGES, QStringLiteral("joinoninvite"), QStringLiteral("0")) == QLatin1String("1");
    s.invisible = file.readString(MESSAGES, QStringLiteral("invisible"), QStringLiteral("0")) == QLatin1String("1");
    s.ignoreAllPrivateChats = file.readString(PRIVATECHAT, QStringLiteral("ignoreall"), QStringLiteral("0")) == QLatin1String("1");

    // The default "100" is not "0", so a window with no stored state starts maximised.
    s.window.maximised = file.readString(MISC, QStringLiteral("winstate"), QStringLiteral("100")) != QLatin1String("0");
    // The normal placement is kept even for a maximised window, so un-maximising restores it.
    s.window.x = file.readInt(MISC, QStringLiteral("winx"), 100);
    s.window.y = file.readInt(MISC, QStringLiteral("winy"), 100);
    s.window.width = file.readInt(MISC, QStringLiteral("winwidth"), 100);
    s.window.height = file.readInt(MISC, QStringLiteral("winheight"), 100);
    return s;
}

void Settings::write(IniFile &file) const
{
    file.writeString(MISC, QStringLiteral("modname"), menuModName);
    file.writeString(SCRIPTS, QStringLiteral("scriptdisabled"), flag(scriptingDisabled));
    // Only the part before the first dot is stored: "main.scr" becomes "main".
    file.writeString(SCRIPTS, QStringLiteral("last"), scriptName.section(QLatin1Char('.'), 0, 0));
    // Filters drop whitespace-only entries when written, while aliases keep blanks so their
    // numbering is unchanged.
    writeCountedList(file, FILTERS, QStringLiteral("top"), QString(), fileFilters, true);
    writeCountedList(file, ALIASES, QStringLiteral("top"), QString(), aliases, false);

    file.writeString(MISC, QStringLiteral("winstate"), flag(window.maximised));
    file.writeInt(MISC, QStringLiteral("winx"), window.x);
    file.writeInt(MISC, QStringLiteral("winy"), window.y);
    file.writeInt(MISC, QStringLiteral("winwidth"), window.width);
    file.writeInt(MISC, QStringLiteral("winheight"), window.height);
    file.writeInt(SERVERS, QStringLiteral("serverlistbookmark"), serverTreeBookmark);
    file.writeInt(MISC, QStringLiteral("tileframecolor"), tileFrameColor);
    file.writeString(MISC, QStringLiteral("lastposter"), posterName);
    file.writeString(MISC, QStringLiteral("useposter"), flag(noPoster));
    file.writeString(MISC, QStringLiteral("browseroverride"), flag(browserOverride));
    file.writeString(MISC, QStringLiteral("browserpath"), browserPath.trimmed());

    file.writeString(SOUND, QStringLiteral("raccept"), flag(soundRequestsAccepted));
    file.writeString(SOUND, QStringLiteral("rprivate"), flag(soundRequestsPrivate));
    for (int n = 0; n < soundSlotCount; ++n)
        file.writeString(SOUND, QLatin1Char('s') + QString::number(n), flag(sounds[n].enabled) + QLatin1Char(',') + sounds[n].file);
    file.writeString(SOUND, QStringLiteral("pdefaultsoundpath"), soundCommandFolder);
    file.writeString(SOUND, QStringLiteral("sounddialogpath"), selectSoundFolder);
    file.writeString(SOUND, QStringLiteral("psounddialogpath"), playSoundFolder);

    QString nicks;
    // Every nickname gets a trailing comma, which read() relies on when it drops the text after
    // the last comma.
    for (const QString &nick : nicknames)
        nicks += nick + QLatin1Char(',');
    file.writeString(USER, QStringLiteral("nicks"), nicks);
    file.writeString(USER, QStringLiteral("lastnick"), lastNickname);
    file.writeString(MISC, QStringLiteral("autolog"), flag(autoLog));
    file.writeString(MISC, QStringLiteral("timestamps"), flag(timeStamps));
    file.writeInt(MISC, QStringLiteral("chatlines"), linesPerChat);
    file.writeString(MISC, QStringLiteral("reconnect"), flag(reconnect));
    file.writeString(USER, QStringLiteral("name"), realName.trimmed());
    file.writeString(USER, QStringLiteral("email"), email.trimmed());
    file.writeString(USER, QStringLiteral("identd"), identName.trimmed());

    for (int n = 0; n < recentServerCount; ++n) {
        const RecentServer &recent = recentServers[n];
        const QString number = QString::number(n);
        // Erasing all three keys of a cleared slot keeps it from reading as a server again.
        if (recent.isEmpty()) {
            // A cleared slot leaves no old entry behind to come back at the next start.
            for (const char *key : {"recent", "recenthost", "recentport"})
                file.eraseKey(SERVERS, QLatin1String(key) + number);
            continue;
        }
        file.writeString(SERVERS, QStringLiteral("recent") + number, recent.description);
        file.writeString(SERVERS, QStringLiteral("recenthost") + number, recent.host);
        file.writeString(SERVERS, QStringLiteral("recentport") + number, recent.port);
    }

    // The whole section is erased so masks beyond the current list go away, which is why the
    // countdown and flood keys are written again right after. Masks past ignoreSlotCount are not
    // stored.
    file.eraseSection(IGNORE);
    file.writeInt(IGNORE, QStringLiteral("ignoretime"), ignoreTimeIndex);
    file.writeString(IGNORE, QStringLiteral("floodprotection"), flag(floodProtection));
    file.writeInt(IGNORE, QStringLiteral("floodlines"), floodLines);
    for (int n = 0; n < permanentIgnores.size() && n < ignoreSlotCount; ++n)
        file.writeString(IGNORE, QLatin1Char('i') + QString::number(n), permanentIgnores.at(n));

    file.writeString(DCC, QStringLiteral("filesavefolder"), fileSaveFolder);
    file.writeInt(DCC, QStringLiteral("fileinboundaction"), int(fileOfferAction));
    file.writeInt(DCC, QStringLiteral("chatinboundaction"), int(chatOfferAction));
    file.writeInt(DCC, QStringLiteral("addresschoice"), int(dccAddressChoice));
    file.writeString(DCC, QStringLiteral("address"), dccGivenAddress.trimmed());
    file.writeInt(DCC, QStringLiteral("firstport"), dccFirstPort);
    file.writeInt(DCC, QStringLiteral("lastport"), dccLastPort);
    file.writeString(DCC, QStringLiteral("passive"), flag(dccPassive));

    QString columns;
    // One "0" or "1" per column, in the order read() checks them.
    for (bool shown : notifyColumns)
        columns += flag(shown);
    file.writeString(NOTIFY, QStringLiteral("notifylimit"), columns);
    // An empty list writes an empty string, which read() treats as no nicknames.
    file.writeString(NOTIFY, QStringLiteral("notifies"), notifyNicknames.join(QLatin1Char(',')));

    file.eraseSection(DISPLAY);
    // An empty editor theme is stored as "f"; other names are lower-cased. The "0" default in
    // read() applies only when the key is absent.
    file.writeString(DISPLAY, QStringLiteral("recent"), editorTheme.isEmpty() ? QStringLiteral("f") : editorTheme.toLower());
    // Stored without a prefix and without skipping blanks; this comes after the erase above so
    // that "recent" survives.
    file.writeInt(DISPLAY, QStringLiteral("lasttheme"), themeUses.size() - 1);
    for (int n = 0; n < themeUses.size(); ++n)
        file.writeString(DISPLAY, QString::number(n), themeUses.at(n));

    for (const ReplyKeys &keys : replyKeys)
        file.writeString(MESSAGES, QLatin1String(keys.textKey), (this->*keys.message).text);
    // Switches go out in switchWriteOrder. For each key the inner loop finds the message that owns
    // it, so "xtime" writes versionReply's switch.
    for (const char *switchKey : switchWriteOrder)
        for (const ReplyKeys &keys : replyKeys)
            if (qstrcmp(keys.switchKey, switchKey) == 0)
                file.writeString(MESSAGES, QLatin1String(switchKey), flag((this->*keys.message).enabled));

    // Favourites keep blank entries, matching read(), which keeps empty slots in place.
    writeCountedList(file, CHANNELS, QStringLiteral("topfav"), QStringLiteral("fav"), favouriteChannels, false);
    file.writeString(MESSAGES, QStringLiteral("joinoninvite"), flag(joinOnInvite));
    file.writeString(MESSAGES, QStringLiteral("invisible"), flag(invisible));
    file.writeString(PRIVATECHAT, QStringLiteral("ignoreall"), flag(ignoreAllPrivateChats));
}

} // namespace halyx
