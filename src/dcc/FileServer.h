#pragma once

#include "dcc/DccChatVisits.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

namespace halyx {

class DccChats;
class DccServices;
class DccTransfers;
class SharedFolder;
class WindowList;

// What the "File Server" page sets. Not kept in the settings file: every start begins with
// these values.
struct FileServerOptions
{
    int maxUsers = 5;
    int maxGets = 3;
    QString rootFolder;
    QString keyword = QStringLiteral("!FileServe");
    QString greetFile; // a name in the greet folder; empty: the first one
};

// The DCC file server: a user who writes the trigger word gets a quiet DCC chat offer; inside
// that chat (a visit) the visitor browses the shared folder with "dir", "cd ", "cd.." and "get",
// and fetches files by DCC SEND. Every answer is sent with LF and shown in the window as the
// user's own line.
class FileServer : public QObject, public DccChatVisits
{
    Q_OBJECT
public:
    // Commands longer than a protocol line are not read.
    static constexpr qsizetype maxCommandLength = 512;
    // Answers are written in batches while the visitor's connection keeps up.
    static constexpr int batchLines = 256;
    static constexpr qint64 backlogBytes = 64 * 1024;

    FileServer(DccServices &services, DccChats &chats, DccTransfers &transfers, WindowList &windows,
               const QString &programFolder, QObject *parent = nullptr);
    ~FileServer() override;

    FileServerOptions &options() { return values; }
    const FileServerOptions &options() const { return values; }
    QString defaultRootFolder() const;
    // The folder of the greet messages ("fileserver/" in the program folder) and its "*.txt" files.
    QString greetFolder() const;
    QStringList greetFiles() const;

    bool isOn() const { return on; }
    // Starts serving; the reason when the root folder can't be shared (nothing changes then).
    std::optional<QString> switchOn();
    void switchOff();

    // A channel or private text from nick: the trigger word offers a visit.
    void textReceived(const QString &nick, const QString &text);

    void visitStarted(ChatWindow *window) override;
    void visitLine(ChatWindow *window, const QString &line) override;
    void visitEnded(ChatWindow *window) override;

    int visitCount() const { return int(visits.size()); }

Q_SIGNALS:
    void switched(bool on);

private:
    struct Visit;

    void dir(ChatWindow *window, Visit &visit);
    void get(ChatWindow *window, Visit &visit, const QString &name);
    void changeFolder(ChatWindow *window, Visit &visit, const QString &name);
    void say(ChatWindow *window, const QStringList &lines);
    void pump(ChatWindow *window);

    DccServices &services;
    DccChats &chats;
    DccTransfers &transfers;
    WindowList &windows;
    QString programFolder;
    FileServerOptions values;
    bool on = false;
    QHash<ChatWindow *, std::shared_ptr<Visit>> visits;
};

} // namespace halyx
