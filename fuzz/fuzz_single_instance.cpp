// What reaches the running copy's local socket from a later start (or any program of the same
// user): the request line read by SingleInstance and handed, as main() does, to the irc:// link
// reader. Properties: each connection yields at most one request, one line without its line end
// and no longer than a request may be; the asker always gets its answer or is cut off.

#include "FuzzSupport.h"

#include "app/SingleInstance.h"
#include "tools/IrcLink.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <memory>

using namespace halyx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    static QTemporaryDir folder;
    static std::unique_ptr<SingleInstance> running;
    static QStringList requests;
    if (!running) {
        running = std::make_unique<SingleInstance>(folder.path());
        FUZZ_CHECK(running->listen());
        QObject::connect(running.get(), &SingleInstance::requestReceived, [](const QString &request) {
            requests << request;
            (void)IrcLink::parse(request);
        });
    }
    requests.clear();

    QLocalSocket asker;
    asker.connectToServer(running->socketName());
    FUZZ_CHECK(asker.waitForConnected(5000));
    asker.write(fuzz::bytesOf(data, size) + '\n');
    asker.flush();
    const QDeadlineTimer deadline(10000);
    while (requests.isEmpty() && asker.state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    FUZZ_CHECK(!deadline.hasExpired());
    FUZZ_CHECK(requests.size() <= 1);
    for (const QString &request : std::as_const(requests)) {
        FUZZ_CHECK(!request.contains(u'\n'));
        FUZZ_CHECK(request.toUtf8().size() <= 4096 * 3);
    }
    asker.abort();
    // Let the running copy see the connection go.
    QCoreApplication::processEvents();
    return 0;
}
