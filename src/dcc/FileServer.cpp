/*
 * Runs the DCC file server. textReceived answers the trigger word with a chat offer through
 * DccChats. Once that chat opens as a visit, visitStarted gives it its own Visit, holding a
 * SharedFolder, a count of sent files and a queue of unwritten answers. The visitor's lines reach
 * visitLine, which runs dir, get and cd against that folder. Every answer goes through say into
 * the queue, and pump writes it to the chat in batches and echoes it in the window, re-arming a
 * timer while lines remain. Visits are keyed by their ChatWindow and removed by visitEnded, so a
 * pending timer finds nothing once a visit is gone.
 */
#include "dcc/FileServer.h"

#include "base/LineKind.h"
#include "chat/ChatWindow.h"
#include "chat/WindowList.h"
#include "dcc/DccChats.h"
#include "dcc/DccServices.h"
#include "dcc/DccTransfers.h"
#include "dcc/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace halyx {

namespace {

const QString invalidRootLine = QStringLiteral("Can't start FileServer - Invalid Root Folder.");

// What a visitor typed, fit to be repeated in an answer: control characters dropped.
QString printable(const QString &name)
{
    // Keeps code points from 0x20 upward except DEL, so a name holding a tab between "a" and "b"
    // comes back as "ab".
    QString shown;
    for (QChar c : name)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            shown += c;
    return shown;
}

// Only a prefix test with letter case ignored, so both "GET x" and "getx" start with "get".
bool startsWithWord(const QString &line, QLatin1String word)
{
    return line.startsWith(word, Qt::CaseInsensitive);
}

} // namespace

// The state of one visit, held by shared pointer so the timer in pump can hold it weakly and
// notice when visitEnded has removed it.
struct FileServer::Visit
{
    std::unique_ptr<SharedFolder> folder;
    int sent = 0;
    QStringList outgoing; // answers not written yet
    // True while a pump timer is pending, so a second pump for the same window does not start
    // another one.
    bool pumping = false;
};

FileServer::FileServer(DccServices &dccServices, DccChats &dccChats, DccTransfers &dccTransfers,
                       WindowList &windowList, const QString &folder, QObject *parent)
    : QObject(parent)
    , services(dccServices)
    , chats(dccChats)
    , transfers(dccTransfers)
    , windows(windowList)
    , programFolder(folder)
{
    values.rootFolder = defaultRootFolder();
    // Registers this server as the visit handler of DccChats; the destructor clears the
    // registration so no visit call reaches a destroyed server.
    chats.setVisits(this);
}

FileServer::~FileServer()
{
    chats.setVisits(nullptr);
}

QString FileServer::defaultRootFolder() const
{
    return programFolder + QStringLiteral("Received Files/");
}

QString FileServer::greetFolder() const
{
    return programFolder + QStringLiteral("fileserver/");
}

QStringList FileServer::greetFiles() const
{
    // Only readable regular files, sorted by name with case ignored; the first of them is the
    // fallback greet file.
    return QDir(greetFolder()).entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
}

std::optional<QString> FileServer::switchOn()
{
    const QString root = values.rootFolder.trimmed();
    // The program's own folder for received files is made on first use.
    if (QDir::cleanPath(root) == QDir::cleanPath(defaultRootFolder()))
        QDir().mkpath(root);
    // A temporary SharedFolder tests the folder; when the test fails, on stays as it was and no
    // signal is emitted.
    if (!SharedFolder(root).valid())
        return QStringLiteral("The FileServer Root Folder \"") + root
               + QStringLiteral("\" does not exist or can't be read: choose another folder.");
    // switched is emitted only on a real change, so calling this again while on is quiet.
    if (!on) {
        on = true;
        Q_EMIT switched(true);
    }
    return std::nullopt;
}

void FileServer::switchOff()
{
    if (!on)
        return;
    on = false;
    Q_EMIT switched(false);
}

void FileServer::textReceived(const QString &nick, const QString &text)
{
    // The trigger must be the whole text, case ignored: with the keyword "!FileServe",
    // "!fileserve" matches but "!FileServe please" does not.
    if (!on || text.toLower() != values.keyword.trimmed().toLower() || values.keyword.trimmed().isEmpty())
        return;
    // Past the limit the visitor gets an ordinary chat offer, announced on the status line.
    const int busy = chats.pendingVisitOffers() + visitCount();
    // Offers still pending count as visits. With maxUsers 5, three open visits and two pending
    // offers, the next nick gets a plain chat.
    chats.offer(nick, busy >= values.maxUsers ? DccChats::Purpose::Chat : DccChats::Purpose::FileServerVisit);
}

void FileServer::visitStarted(ChatWindow *window)
{
    // The visit is registered before the greeting, because say drops lines for windows that are
    // not in visits.
    auto visit = std::make_shared<Visit>();
    visits.insert(window, visit);
    const QStringList greets = greetFiles();
    if (!greets.isEmpty()) {
        // A greetFile that is empty or no longer present falls back to the first name in the
        // sorted list.
        const QString chosen = greets.contains(values.greetFile) ? values.greetFile : greets.first();
        QFile greet(greetFolder() + chosen);
        if (greet.open(QIODevice::ReadOnly)) {
            // Carriage returns are removed so CRLF files split into the same lines as LF ones.
            QString text = QString::fromUtf8(greet.readAll()).remove(QLatin1Char('\r'));
            // The LF that ends a text file's last line is that line's end, not one more line.
            if (text.endsWith(QLatin1Char('\n')))
                text.chop(1);
            say(window, text.split(QLatin1Char('\n')));
        }
    }
    visit->folder = std::make_unique<SharedFolder>(values.rootFolder.trimmed());
    // With an invalid root the visit keeps only its greeting, and visitLine ignores every command
    // for it.
    if (!visit->folder->valid()) {
        services.statusOutput(invalidRootLine);
        return;
    }
    say(window, {visit->folder->shownFolder()});
    dir(window, *visit);
}

void FileServer::visitEnded(ChatWindow *window)
{
    visits.remove(window);
}

void FileServer::visitLine(ChatWindow *window, const QString &line)
{
    // A window that has no visit gives a null pointer here.
    const std::shared_ptr<Visit> visit = visits.value(window);
    // One answer at a time: commands that come while a listing is still being written, and
    // lines no command can be, are not read.
    if (!visit || !visit->folder || !visit->folder->valid() || !visit->outgoing.isEmpty()
        || line.size() > maxCommandLength)
        return;
    // "dir" must be the whole line, while get, cd and cd.. are prefixes; "cd " is tested before
    // "cd..", so "cd .." goes to changeFolder.
    if (line.compare(QLatin1String("dir"), Qt::CaseInsensitive) == 0)
        dir(window, *visit);
    else if (startsWithWord(line, QLatin1String("get")))
        get(window, *visit, line.mid(3).trimmed());
    else if (startsWithWord(line, QLatin1String("cd ")))
        changeFolder(window, *visit, line.mid(3).trimmed());
    else if (startsWithWord(line, QLatin1String("cd.."))) {
        visit->folder->up();
        say(window, {visit->folder->shownFolder()});
    }
}

void FileServer::dir(ChatWindow *window, Visit &visit)
{
    QStringList listing;
    for (const SharedFolder::Entry &entry : visit.folder->entries())
        listing << SharedFolder::listingLine(entry);
    // The current folder closes the listing, even when the folder has no entries.
    listing << visit.folder->shownFolder();
    say(window, listing);
}

void FileServer::get(ChatWindow *window, Visit &visit, const QString &name)
{
    // The limit lets two more files through than its value says.
    if (visit.sent > values.maxGets + 1) {
        say(window, {QStringLiteral("File Limit Exceeded.")});
        return;
    }
    const std::optional<QString> path = visit.folder->file(name);
    if (!path) {
        say(window, {QStringLiteral("Can't find ") + printable(name)});
        return;
    }
    say(window, {QStringLiteral("Sending ") + QFileInfo(*path).fileName()});
    // Only an offer that DccTransfers accepts counts toward the limit.
    if (transfers.offerFile(window->nick(), *path))
        ++visit.sent;
}

void FileServer::changeFolder(ChatWindow *window, Visit &visit, const QString &name)
{
    if (visit.folder->enter(name))
        say(window, {visit.folder->shownFolder()});
    else
        say(window, {QStringLiteral("Can't find ") + printable(name)});
}

void FileServer::say(ChatWindow *window, const QStringList &lines)
{
    const std::shared_ptr<Visit> visit = visits.value(window);
    if (!visit)
        return;
    // New lines queue behind those not yet written, so answers keep their order.
    visit->outgoing += lines;
    pump(window);
}

void FileServer::pump(ChatWindow *window)
{
    const std::shared_ptr<Visit> visit = visits.value(window);
    // While a timer is pending this returns, and the timer's own run writes the newly queued lines
    // as well.
    if (!visit || visit->pumping)
        return;
    // A visitor who does not read gets nothing more until the connection has caught up; a long
    // listing goes out in batches so the rest of the client keeps working.
    if (chats.bytesWaiting(window) < backlogBytes) {
        // At most batchLines per call, so a listing of 600 lines goes out as 256, 256 and 88.
        const qsizetype count = qMin<qsizetype>(batchLines, visit->outgoing.size());
        QString block;
        const QString own = QStringLiteral("<") + services.ownNickname() + QStringLiteral("> ");
        for (qsizetype n = 0; n < count; ++n) {
            const QString &line = visit->outgoing.at(n);
            block += line + QLatin1Char('\n');
            windows.addLine(window, own + line, LineKind::You);
        }
        visit->outgoing.remove(0, count);
        // When the send fails, the rest of the queue is dropped, which also lets visitLine read
        // commands again.
        if (!chats.send(window, block)) {
            visit->outgoing.clear();
            return;
        }
    }
    if (visit->outgoing.isEmpty())
        return;
    visit->pumping = true;
    // Below the backlog the next batch follows on the next event-loop turn; otherwise pump retries
    // every 20 ms until the connection drains.
    const int delayMs = chats.bytesWaiting(window) < backlogBytes ? 0 : 20;
    // The visit is held weakly, so a visit ended in the meantime stops the chain instead of being
    // kept alive.
    QTimer::singleShot(delayMs, this, [this, window, weak = std::weak_ptr<Visit>(visit)] {
        const std::shared_ptr<Visit> alive = weak.lock();
        if (!alive)
            return;
        alive->pumping = false;
        pump(window);
    });
}

} // namespace halyx
