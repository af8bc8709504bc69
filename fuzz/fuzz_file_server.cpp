// What a file-server visitor types inside the DCC chat ("dir", "cd <name>", "cd..", "get <name>"),
// through FileServer over a shared folder that holds sub-folders, capitals, hidden files and
// links that lead outside it; and the same names through SharedFolder directly. Properties: no
// folder entered and no file handed out lies outside the shared root, and the folder shown to
// the visitor always begins at "/".

#include "FuzzSupport.h"

#include "dcc/FileServer.h"
#include "dcc/SharedFolder.h"
#include "support/DccRig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

using namespace halyx;
using namespace halyx::test;

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct World
{
    DccSide side{QStringLiteral("Host")};
    QString programFolder = side.folder.path() + u'/';
    QString root = programFolder + QStringLiteral("Shared");
    std::unique_ptr<FileServer> server;

    World()
    {
        write(root + QStringLiteral("/Music/Live/Song.mp3"), "song");
        write(root + QStringLiteral("/readme.TXT"), "hello");
        write(root + QStringLiteral("/.hidden"), "hidden");
        write(root + QStringLiteral("/with blank.txt"), "blank");
        write(programFolder + QStringLiteral("outside/secret.txt"), "secret");
        QFile::link(programFolder + QStringLiteral("outside"), root + QStringLiteral("/escape"));
        QFile::link(programFolder + QStringLiteral("outside/secret.txt"), root + QStringLiteral("/leak.txt"));
        QFile::link(QStringLiteral(".."), root + QStringLiteral("/Music/up"));
        write(programFolder + QStringLiteral("fileserver/welcome.txt"), "Welcome\r\n");
        server = std::make_unique<FileServer>(side.services, *side.chats, *side.transfers, side.windows, programFolder);
        server->options().rootFolder = root;
    }
    ~World() { server.reset(); }
};

std::unique_ptr<World> world;
int inputs = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    // Offers hold listening ports until they time out; a fresh world lets them go.
    if (!world || ++inputs % 32 == 0)
        world = std::make_unique<World>();
    const QString canonicalRoot = QFileInfo(world->root).canonicalFilePath();
    const QStringList lines = fuzz::linesOf(fuzz::bytesOf(data, size));

    ChatWindow *window = world->side.windows.createDccChat(QStringLiteral("Visitor"), QStringLiteral("127.0.0.1"));
    world->server->visitStarted(window);
    SharedFolder folder(world->root);
    FUZZ_CHECK(folder.valid());
    QString listed;
    for (const QString &line : lines) {
        world->server->visitLine(window, line);
        const QString argument = line.mid(3).trimmed();
        if (line.startsWith(QLatin1String("cd.."), Qt::CaseInsensitive))
            folder.up();
        else if (line.startsWith(QLatin1String("cd "), Qt::CaseInsensitive))
            folder.enter(argument);
        else if (const std::optional<QString> file = folder.file(line.startsWith(QLatin1String("get"), Qt::CaseInsensitive) ? argument : line))
            FUZZ_CHECK(file->startsWith(canonicalRoot + u'/'));
        FUZZ_CHECK(folder.shownFolder().startsWith(u'/'));
        // Listing a folder reads it from the disk: once for each folder the input reaches.
        if (folder.shownFolder() != listed) {
            listed = folder.shownFolder();
            for (const SharedFolder::Entry &entry : folder.entries())
                FUZZ_CHECK(entry.name == QLatin1String("..") || SharedFolder::isPlainName(entry.name));
        }
    }
    world->server->visitEnded(window);
    world->side.windows.closeWindow(window);
    world->side.sent.clear();
    world->side.status.clear();
    world->side.events.clear();
    return 0;
}
