#include "app/Client.h"
#include "app/ShutdownSignals.h"
#include "ui/MainWindow.h"
#include "ui/SafeApplication.h"

#include <QStandardPaths>
#include <QStyleFactory>

#include <cstdio>

using namespace halyx;

int main(int argc, char *argv[])
{
    SafeApplication app(argc, argv);
    // Installed first, so a SIGTERM from now on ends the program through the shutdown sequence.
    ShutdownSignals endSignals;
    QApplication::setApplicationName(QStringLiteral("HalyxIRC"));
    QApplication::setApplicationDisplayName(Client::programTitle());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    const ProgramFolder folder = ProgramFolder::resolve(
        QApplication::arguments(), QApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    Client client(folder);
    client.startUp();

    MainWindow window(client);
    QObject::connect(&endSignals, &ShutdownSignals::shutdownRequested, &window, &QWidget::close);
    // At the end of a desktop session the settings are saved as if the window had been closed.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, &QWidget::close);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, &QWidget::close);
    window.showPlaced();

    const int result = app.exec();
    if (!client.saveError().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(client.saveError()));
        return 1;
    }
    return result;
}
