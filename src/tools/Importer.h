#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace halyx {

// One server found in another client's settings.
struct ImportedServer
{
    QString network; // empty: no group
    QString description;
    QString host;
    QString port;
    QStringList commands; // run after the login, as the other client did
    bool operator==(const ImportedServer &) const = default;
};

// What an import found. Fields that are absent (or hold the other client's placeholder values)
// stay empty and change nothing.
struct ImportResult
{
    bool found = false; // servers were found: the import succeeded
    QString nodeName;   // "Imported " + the source's name
    bool groupByNetwork = false;
    QList<ImportedServer> servers;
    std::optional<QString> realName;
    std::optional<QString> email;
    std::optional<QString> identName;
    // Replaces the nickname list when not empty; the first becomes the current nickname.
    QStringList nicknames;
    QStringList notifyNicknames; // added to the notify list
    QStringList favouriteChannels;
};

// Reads the settings of other IRC clients (and of this client's older generation) from a folder,
// without ever writing to them. Foreign files are read as UTF-8, else Latin-1.
namespace Importer {

enum class Source {
    Mirc502, Mirc500, Mirc472, Mirc470, Mirc452, Mirc450, Mirc410,
    Halyx120, Halyx121, Halyx122, Halyx123, Halyx124,
    HexChat, Irssi, PublicNetworks,
};

struct SourceInfo
{
    Source source;
    QString name;
};

// Every source, in the dialog's order; sources whose settings are found under home (HexChat,
// irssi) come first.
QList<SourceInfo> sources(const QString &home);
QString nameOf(Source source);
// Where the source usually keeps its settings under home (empty when there is no usual place).
QString usualFolder(Source source, const QString &home);

ImportResult read(Source source, const QString &folder);

// The built-in list of well-known public networks.
QList<ImportedServer> publicNetworks();

} // namespace Importer
} // namespace halyx
