/*
 * Reads another client's settings from a folder into an ImportResult. read picks a reader by
 * source: mIRC and the older Halyx sources by their range in Source, HexChat and irssi by name,
 * and any other source gets the built-in public network list. Each reader fills the shared result
 * in place and leaves absent fields empty. INI files are opened only when they exist and are never
 * written back. Other text files are read with readText, which decodes each line on its own.
 * sources orders the dialog's list so that clients whose usual folder exists come first.
 */
#include "tools/Importer.h"

#include "base/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace halyx::Importer {

namespace {

// A function-local static built once; its order is the dialog's order, and its names feed nameOf
// and so the imported node's name.
const QList<SourceInfo> &allSources()
{
    static const QList<SourceInfo> list = {
        {Source::Mirc502, QStringLiteral("Mirc 5.02")},         {Source::Mirc500, QStringLiteral("Mirc 5.00")},
        {Source::Mirc472, QStringLiteral("Mirc 4.72")},         {Source::Mirc470, QStringLiteral("Mirc 4.70")},
        {Source::Mirc452, QStringLiteral("Mirc 4.52")},         {Source::Mirc450, QStringLiteral("Mirc 4.50")},
        {Source::Mirc410, QStringLiteral("Mirc 4.10")},         {Source::Halyx120, QStringLiteral("HalyxIRC 1.20")},
        {Source::Halyx121, QStringLiteral("HalyxIRC 1.21")},    {Source::Halyx122, QStringLiteral("HalyxIRC 1.22")},
        {Source::Halyx123, QStringLiteral("HalyxIRC 1.23")},    {Source::Halyx124, QStringLiteral("HalyxIRC 1.24")},
        {Source::HexChat, QStringLiteral("HexChat")},           {Source::Irssi, QStringLiteral("irssi")},
        {Source::PublicNetworks, QStringLiteral("Public Networks")},
    };
    return list;
}

// Both tests depend on the declaration order of Source: every mIRC source comes before Mirc410,
// and the old Halyx ones run from Halyx120 to Halyx124.
bool isMirc(Source s) { return s <= Source::Mirc410; }
bool isOldHalyx(Source s) { return s >= Source::Halyx120 && s <= Source::Halyx124; }

// The other programs' placeholders mean "not filled in".
std::optional<QString> present(const QString &value)
{
    static const QStringList placeholders = {QStringLiteral("YourIdent"), QStringLiteral("YourName"), QStringLiteral("YourEmail"),
                                             QStringLiteral("YourNick1"), QStringLiteral("YourNick2"), QStringLiteral("YourIdentd")};
    // The match is on the trimmed text and case counts: " YourNick1 " gives nullopt, " bob " gives
    // "bob".
    const QString text = value.trimmed();
    if (text.isEmpty() || placeholders.contains(text))
        return std::nullopt;
    return text;
}

std::optional<IniFile> openIni(const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    // A missing file or a folder gives nullopt, so the caller skips that file.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return IniFile(path); // read only: never saved
}

QString readText(const QString &path)
{
    QFile file(path);
    // An unreadable file gives empty text, so the parsers find nothing in it.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text;
    // A newline follows every piece, the last one included, so the returned text always ends with
    // "\n" unless the file could not be opened.
    for (const QByteArray &line : file.readAll().split('\n'))
        text += decodeLine(line) + u'\n';
    return text;
}

// "network: descriptionSERVER:host:portGROUP:group"
std::optional<ImportedServer> mircEntry(const QString &entry)
{
    const qsizetype server = entry.indexOf(QStringLiteral("SERVER:"));
    if (server < 0)
        return std::nullopt;
    ImportedServer result;
    const QString head = entry.left(server);
    // The network is the text before the entry's first colon. It counts only when it has no blank
    // and the head has a colon. "EFnet: RandomSERVER:irc.efnet.org:6667GROUP:EFnet" gives network
    // "EFnet" and description "Random"; a head such as "Random server: x" keeps everything as the
    // description.
    const QString network = entry.left(entry.indexOf(u':'));
    if (!network.contains(u' ') && head.contains(u':')) {
        result.network = network.trimmed();
        result.description = head.mid(head.indexOf(u':') + 1).trimmed();
    } else {
        result.description = head.trimmed();
    }
    // Seven is the length of "SERVER:". The rest, "irc.efnet.org:6667GROUP:EFnet" in the example,
    // gives host "irc.efnet.org" and the port between the colon and "GROUP:", "6667".
    const QString address = entry.mid(server + 7);
    const qsizetype colon = address.indexOf(u':');
    const qsizetype group = address.indexOf(QStringLiteral("GROUP:"));
    // Without a colon the host runs to "GROUP:", or to the end when that is missing too, and the
    // port falls back to 6667.
    result.host = address.left(colon < 0 ? group : colon).trimmed();
    result.port = colon < 0 ? QStringLiteral("6667") : address.mid(colon + 1, group < 0 ? -1 : group - colon - 1).trimmed();
    // The description falls back to the host, and an entry with no host is dropped.
    if (result.description.isEmpty())
        result.description = result.host;
    if (result.host.isEmpty())
        return std::nullopt;
    return result;
}

void readMirc(Source source, const QString &folder, ImportResult &result)
{
    const std::optional<IniFile> mirc = openIni(folder, QStringLiteral("mirc.ini"));
    if (!mirc)
        return;
    // Reads at most n0 to n29 and stops at the first empty value. Text from "NOTE" on is cut off,
    // so "bob NOTE friend" gives "bob", and a value without "NOTE" is kept whole.
    for (int i = 0; i < 30; ++i) {
        const QString value = mirc->readString(QStringLiteral("NOTIFY"), QStringLiteral("n%1").arg(i), QString());
        if (value.isEmpty())
            break;
        const QString nick = value.left(value.indexOf(QStringLiteral("NOTE"))).trimmed();
        if (!nick.isEmpty())
            result.notifyNicknames << nick;
    }
    result.identName = present(mirc->readString(QStringLiteral("Ident"), QStringLiteral("userid"), QString()));
    result.realName = present(mirc->readString(QStringLiteral("mirc"), QStringLiteral("user"), QString()));
    result.email = present(mirc->readString(QStringLiteral("mirc"), QStringLiteral("email"), QString()));
    // The alternate nickname is read only when the main one is present, so the list never starts
    // with the alternate.
    if (const auto nick = present(mirc->readString(QStringLiteral("mirc"), QStringLiteral("nick"), QString()))) {
        result.nicknames << *nick;
        if (const auto second = present(mirc->readString(QStringLiteral("mirc"), QStringLiteral("anick"), QString())))
            result.nicknames << *second;
    }

    // These two sources keep their servers in mirc.ini itself; the other mIRC sources keep them in
    // servers.ini.
    const bool inMircIni = source == Source::Mirc452 || source == Source::Mirc410;
    const std::optional<IniFile> servers = inMircIni ? mirc : openIni(folder, QStringLiteral("servers.ini"));
    if (!servers)
        return;
    // Keys n0, n1 and so on are read until the first one missing; a present but unparsable entry
    // is only skipped.
    result.groupByNetwork = true;
    for (int i = 0;; ++i) {
        const QString key = QStringLiteral("n%1").arg(i);
        if (!servers->contains(QStringLiteral("Servers"), key))
            break;
        QString entry = servers->readString(QStringLiteral("Servers"), key, QString());
        // Joining nN and svN with "SERVER:" lets mircEntry parse both layouts the same way.
        if (inMircIni && !entry.contains(QStringLiteral("SERVER:"))) {
            // The older layout keeps the description and the server apart.
            const QString address = servers->readString(QStringLiteral("Servers"), QStringLiteral("sv%1").arg(i), QString());
            entry = entry + QStringLiteral("SERVER:") + address;
        }
        if (const auto server = mircEntry(entry))
            result.servers << *server;
    }
}

void readOldHalyx(Source source, const QString &folder, ImportResult &result)
{
    const std::optional<IniFile> own = openIni(folder, QStringLiteral("halyxirc.ini"));
    if (own) {
        const QString user = QStringLiteral("user");
        result.realName = present(own->readString(user, QStringLiteral("name"), QString()));
        result.email = present(own->readString(user, QStringLiteral("email"), QString()));
        result.identName = present(own->readString(user, QStringLiteral("useridentdid"), QString()));
        // topnick is the highest index used. The default "-1" reads no nickname, and a value that
        // is not a number becomes 0, so only nick0 is read.
        const int topNick = own->readString(user, QStringLiteral("topnick"), QStringLiteral("-1")).toInt();
        for (int i = 0; i <= topNick; ++i)
            if (const auto nick = present(own->readString(user, QStringLiteral("nick%1").arg(i), QString())))
                result.nicknames << *nick;
        const int topNotify = own->readString(QStringLiteral("NOTIFY"), QStringLiteral("topnotify"), QStringLiteral("-1")).toInt();
        for (int i = 0; i <= topNotify; ++i) {
            const QString nick = own->readString(QStringLiteral("NOTIFY"), QStringLiteral("notify%1").arg(i), QString()).trimmed();
            if (!nick.isEmpty())
                result.notifyNicknames << nick;
        }
    }
    // For 1.24 the servers come only from servmstr.ini; the user fields already read from
    // halyxirc.ini are kept even when that file is missing.
    if (source == Source::Halyx124) {
        const std::optional<IniFile> master = openIni(folder, QStringLiteral("servmstr.ini"));
        if (!master)
            return;
        for (int i = 0;; ++i) {
            const QString key = QStringLiteral("%1server").arg(i);
            if (!master->contains(QStringLiteral("SERVERS"), key))
                break;
            // Fields are split on "|": 0 is the description, 1 the host and 3 the port, and field
            // 2 is not used. Lines with fewer than four fields or an empty host are skipped.
            const QStringList fields = master->readString(QStringLiteral("SERVERS"), key, QString()).split(u'|');
            if (fields.size() >= 4 && !fields.at(1).trimmed().isEmpty())
                result.servers << ImportedServer{QString(), fields.at(0).trimmed(), fields.at(1).trimmed(), fields.at(3).trimmed(), {}};
        }
        return;
    }
    if (!own || !own->contains(QStringLiteral("Servers"), QStringLiteral("topserver")))
        return;
    // Reading stops at the first index with no host name, even when topserver is higher.
    const int top = own->readString(QStringLiteral("Servers"), QStringLiteral("topserver"), QStringLiteral("-1")).toInt();
    for (int i = 0; i <= top; ++i) {
        const auto field = [&](const char *name) {
            return own->readString(QStringLiteral("SERVERS"), QString::number(i) + QLatin1String(name), QString()).trimmed();
        };
        if (!own->contains(QStringLiteral("SERVERS"), QString::number(i) + QStringLiteral("serverhostname")))
            break;
        result.servers << ImportedServer{QString(), field("serverdescription"), field("serverhostname"), field("serverport"), {}};
    }
}

// servlist.conf: blocks of "N=network" followed by "S=host/port" servers, "J=" channels,
// "C=" connect commands, "I=", "i=" nicknames and "R=" the real name. hexchat.conf holds the
// global nicknames.
void readHexChat(const QString &folder, ImportResult &result)
{
    // Missing files give empty text, so only groupByNetwork changes.
    const QString text = readText(QDir(folder).filePath(QStringLiteral("servlist.conf")));
    const QString global = readText(QDir(folder).filePath(QStringLiteral("hexchat.conf")));
    result.groupByNetwork = true;
    // MultilineOption makes ^ and $ match at each line, so every "key = value" line of
    // hexchat.conf matches.
    static const QRegularExpression setting(QStringLiteral("^(\\w+)\\s*=\\s*(.*)$"), QRegularExpression::MultilineOption);
    for (auto match = setting.globalMatch(global); match.hasNext();) {
        const auto m = match.next();
        const QString key = m.captured(1);
        const QString value = m.captured(2).trimmed();
        // hexchat.conf is read first, so its nicknames lead the list and its real name wins over
        // the R= lines below.
        if ((key == QLatin1String("irc_nick1") || key == QLatin1String("irc_nick2")) && !value.isEmpty())
            result.nicknames << value;
        else if (key == QLatin1String("irc_real_name") && !value.isEmpty())
            result.realName = value;
        else if (key == QLatin1String("irc_user_name") && !value.isEmpty())
            result.identName = value;
    }
    QString network;
    QHash<QString, QStringList> commands; // by network
    // Only lines shaped "X=..." count; shorter lines and lines whose second character is not "="
    // are skipped.
    for (const QString &line : text.split(u'\n')) {
        if (line.size() < 2 || line.at(1) != u'=')
            continue;
        const QString value = line.mid(2).trimmed();
        switch (line.at(0).unicode()) {
        case 'N':
            network = value;
            break;
        // "irc.x.net/+6697" gives host "irc.x.net" and port "6697". Without a slash the whole
        // value is the host and the port is 6667. The server takes the network of the last N=
        // line, which is empty before the first one.
        case 'S': {
            const qsizetype slash = value.indexOf(u'/');
            QString port = slash < 0 ? QStringLiteral("6667") : value.mid(slash + 1);
            port.remove(u'+'); // "+port" marks TLS
            result.servers << ImportedServer{network, network + QStringLiteral(" - ") + value.left(slash), value.left(slash), port, {}};
            break;
        }
        case 'C':
            if (!value.isEmpty())
                commands[network] << value;
            break;
        case 'J':
            // Only the text before the first blank is split on commas: "#a,#b key" adds "#a" and
            // "#b".
            for (const QString &channel : value.section(u' ', 0, 0).split(u',', Qt::SkipEmptyParts))
                result.favouriteChannels << channel;
            break;
        case 'I':
        case 'i':
            // Nicknames already listed, such as the global ones, are not added twice.
            if (!value.isEmpty() && !result.nicknames.contains(value))
                result.nicknames << value;
            break;
        case 'R':
            if (!value.isEmpty() && !result.realName)
                result.realName = value;
            break;
        default:
            break;
        }
    }
    // A network's commands follow its servers in the file; every server of it runs them.
    for (ImportedServer &server : result.servers)
        server.commands = commands.value(server.network);
}

// The irssi config: servers = ( { address = "..."; chatnet = "..."; port = "..."; }, ... );
// channels = ( { name = "#c"; chatnet = "..."; }, ... ); settings core { real_name, user_name, nick }.
void readIrssi(const QString &folder, ImportResult &result)
{
    const QString text = readText(QDir(folder).filePath(QStringLiteral("config")));
    result.groupByNetwork = true;
    // Finds "name = (" and counts parentheses to its matching close. The text returned ends with
    // that ")", and an unclosed list runs to the end of the file. A missing list gives empty text.
    const auto block = [&text](const QString &name) {
        const QRegularExpression start(QStringLiteral("\\b") + name + QStringLiteral("\\s*=\\s*\\("));
        const QRegularExpressionMatch m = start.match(text);
        if (!m.hasMatch())
            return QString();
        int depth = 1;
        qsizetype i = m.capturedEnd();
        for (; i < text.size() && depth > 0; ++i)
            depth += text.at(i) == u'(' ? 1 : text.at(i) == u')' ? -1 : 0;
        return text.mid(m.capturedEnd(), i - m.capturedEnd());
    };
    // An entry is a brace group with no braces inside. A field is either key = "quoted text"; or
    // key = bare-token;.
    static const QRegularExpression entryPattern(QStringLiteral("\\{([^{}]*)\\}"));
    static const QRegularExpression field(QStringLiteral("(\\w+)\\s*=\\s*(\"([^\"]*)\"|[^;\\s]+)\\s*;"));
    const auto entries = [](const QString &list) {
        QList<QHash<QString, QString>> out;
        for (auto it = entryPattern.globalMatch(list); it.hasNext();) {
            QHash<QString, QString> values;
            const QString body = it.next().captured(1);
            for (auto f = field.globalMatch(body); f.hasNext();) {
                const auto m = f.next();
                // Group 3 is null for a bare value, so both port = "6697"; and port = 6697; store
                // 6697.
                values.insert(m.captured(1), m.captured(3).isNull() ? m.captured(2) : m.captured(3));
            }
            out << values;
        }
        return out;
    };
    for (const auto &server : entries(block(QStringLiteral("servers")))) {
        const QString host = server.value(QStringLiteral("address"));
        if (host.isEmpty())
            continue;
        const QString network = server.value(QStringLiteral("chatnet"));
        // A server with a chatnet is described as "chatnet - host" and otherwise by its host; a
        // missing port means 6667.
        result.servers << ImportedServer{network, network.isEmpty() ? host : network + QStringLiteral(" - ") + host, host,
                                         server.value(QStringLiteral("port"), QStringLiteral("6667")), {}};
    }
    for (const auto &channel : entries(block(QStringLiteral("channels"))))
        if (!channel.value(QStringLiteral("name")).isEmpty())
            result.favouriteChannels << channel.value(QStringLiteral("name"));
    // Takes the first quoted match anywhere in the file. The leading \b keeps "nick" from matching
    // inside "alternate_nick", because "_" is a word character. An empty value gives nullopt.
    const auto setting = [&text](const char *key) -> std::optional<QString> {
        const QRegularExpression pattern(QStringLiteral("\\b") + QLatin1String(key) + QStringLiteral("\\s*=\\s*\"([^\"]*)\""));
        const QRegularExpressionMatch m = pattern.match(text);
        return m.hasMatch() && !m.captured(1).isEmpty() ? std::optional<QString>(m.captured(1)) : std::nullopt;
    };
    result.realName = setting("real_name");
    result.identName = setting("user_name");
    if (const auto nick = setting("nick"))
        result.nicknames << *nick;
    if (const auto alternate = setting("alternate_nick"))
        result.nicknames << *alternate;
}

} // namespace

QString nameOf(Source source)
{
    // An unknown source gives an empty name.
    for (const SourceInfo &info : allSources())
        if (info.source == source)
            return info.name;
    return QString();
}

QString usualFolder(Source source, const QString &home)
{
    // Only HexChat and irssi have a usual folder; the other sources get an empty path.
    switch (source) {
    case Source::HexChat:
        return QDir(home).filePath(QStringLiteral(".config/hexchat"));
    case Source::Irssi:
        return QDir(home).filePath(QStringLiteral(".irssi"));
    default:
        return QString();
    }
}

QList<SourceInfo> sources(const QString &home)
{
    QList<SourceInfo> found;
    QList<SourceInfo> rest;
    // Each part keeps the order of allSources: when only ~/.irssi exists, irssi comes first and
    // the rest follow in list order.
    for (const SourceInfo &info : allSources()) {
        const QString folder = usualFolder(info.source, home);
        const bool present = !folder.isEmpty() && QFileInfo(folder).isDir();
        (present ? found : rest) << info;
    }
    return found + rest;
}

QList<ImportedServer> publicNetworks()
{
    // Each network gets the description "network - host", port 6667 and no commands.
    const auto net = [](const char *network, const char *host) {
        return ImportedServer{QLatin1String(network), QLatin1String(network) + QStringLiteral(" - ") + QLatin1String(host),
                              QLatin1String(host), QStringLiteral("6667"), {}};
    };
    return {net("Libera.Chat", "irc.libera.chat"), net("OFTC", "irc.oftc.net"),        net("EFnet", "irc.efnet.org"),
            net("IRCnet", "open.ircnet.net"),      net("Undernet", "irc.undernet.org"), net("DALnet", "irc.dal.net"),
            net("QuakeNet", "irc.quakenet.org"),   net("Rizon", "irc.rizon.net"),      net("EsperNet", "irc.esper.net"),
            net("hackint", "irc.hackint.org"),     net("GeekShed", "irc.geekshed.net"), net("SlashNET", "irc.slashnet.org")};
}

ImportResult read(Source source, const QString &folder)
{
    ImportResult result;
    // The node name is set even when nothing is found.
    result.nodeName = QStringLiteral("Imported ") + nameOf(source);
    if (isMirc(source))
        readMirc(source, folder, result);
    else if (isOldHalyx(source))
        readOldHalyx(source, folder, result);
    else if (source == Source::HexChat)
        readHexChat(folder, result);
    else if (source == Source::Irssi)
        readIrssi(folder, result);
    else {
        result.groupByNetwork = true;
        result.servers = publicNetworks();
    }
    // Success depends on servers alone; nicknames or a real name without servers still count as
    // not found.
    result.found = !result.servers.isEmpty();
    return result;
}

} // namespace halyx::Importer
