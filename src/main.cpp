#include "app/Client.h"
#include "app/ShutdownSignals.h"
#include "app/SingleInstance.h"
#include "tools/IrcLink.h"
#include "ui/MainWindow.h"
#include "ui/SafeApplication.h"

#include <QStandardPaths>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace halyx;

namespace {

// Without any display the toolkit would abort; say how to run the client instead.
bool hasDisplay(int argc, char *argv[])
{
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char *value = std::getenv(variable); value && *value)
            return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!hasDisplay(argc, argv)) {
        std::fputs("HalyxIRC needs a display to open its window, and this session has none.\n"
                   "Start it from a desktop session, or under a virtual display:\n"
                   "    xvfb-run -a halyxirc\n",
                   stderr);
        return 2;
    }
    SafeApplication app(argc, argv);
    // Installed first, so a SIGTERM from now on ends the program through the shutdown sequence.
    ShutdownSignals endSignals;
    MainWindow::nameApplication();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    const ProgramFolder folder = ProgramFolder::resolve(
        QApplication::arguments(), QApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    // An irc:// link on the command line (the desktop's link handler passes one).
    QString linkArgument;
    for (const QString &argument : QApplication::arguments().mid(1)) {
        if (IrcLink::parse(argument)) {
            linkArgument = argument;
            break;
        }
    }
    // One copy per program folder: a copy already running takes the link and comes to the front.
    SingleInstance instance(folder.path());
    if (instance.handOver(linkArgument))
        return 0;
    if (!instance.listen()) {
        // Two starts at the same moment: the other one won.
        if (instance.handOver(linkArgument))
            return 0;
        std::fprintf(stderr, "%s\n", qPrintable(instance.errorText()));
        // Never a second copy on the same settings; without a socket at all, the one copy runs.
        if (instance.anotherCopyRuns())
            return 1;
    }

    Client client(folder);
    client.startUp();

    MainWindow window(client);
    QObject::connect(&endSignals, &ShutdownSignals::shutdownRequested, &window, &QWidget::close);
    // At the end of a desktop session the settings are saved as if the window had been closed.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, &QWidget::close);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, &QWidget::close);
    window.showPlaced();

    if (const std::optional<IrcLink> link = IrcLink::parse(linkArgument))
        client.openLink(*link);
    QObject::connect(&instance, &SingleInstance::requestReceived, &window, [&client, &window](const QString &request) {
        if (const std::optional<IrcLink> link = IrcLink::parse(request))
            client.openLink(*link);
        if (window.isMinimized())
            window.showNormal();
        window.show();
        window.raise();
        window.activateWindow();
    });

    const int result = app.exec();
    if (!client.saveError().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(client.saveError()));
        return 1;
    }
    return result;
}
