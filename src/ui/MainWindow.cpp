#include "ui/MainWindow.h"

#include "app/Client.h"
#include "app/StatusLog.h"
#include "chat/WindowList.h"
#include "ui/DialogPrompts.h"
#include "ui/ChatTextView.h"
#include "ui/Icons.h"
#include "ui/RawDataPage.h"
#include "ui/ServersPage.h"
#include "ui/WindowPicker.h"
#include "ui/YouPage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>

namespace halyx {

namespace {

QTabWidget *tabs(QWidget *parent, const QStringList &captions)
{
    auto *widget = new QTabWidget(parent);
    for (const QString &caption : captions) {
        auto *page = new QWidget(widget);
        page->setObjectName(caption);
        widget->addTab(page, caption);
    }
    return widget;
}

} // namespace

MainWindow::MainWindow(Client &owner, QWidget *parent)
    : QMainWindow(parent)
    , client(owner)
{
    setWindowTitle(Client::versionCaption());
    // The placement in the settings may be small; the layout must not force it larger.
    setMinimumSize(100, 100);
    new DialogPrompts(client, this);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(3);
    splitter->setChildrenCollapsible(false);
    windowPicker = new WindowPicker(client.windows(), splitter);
    windowPicker->setMinimumWidth(40);
    master = new QStackedWidget(splitter);
    master->addWidget(buildSettingsGroup());
    master->addWidget(tabs(master, {QStringLiteral("Favorite Channels"), QStringLiteral("Channel List")}));
    master->addWidget(new QWidget(master));
    master->addWidget(new QWidget(master));
    master->addWidget(tabs(master, {QStringLiteral("Receiving"), QStringLiteral("Sending"), QStringLiteral("File Server")}));
    splitter->addWidget(windowPicker);
    splitter->addWidget(master);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({110, 900});
    setCentralWidget(splitter);
    statusBar()->addWidget(buildStatusPanel(), 1);
    statusBar()->setSizeGripEnabled(false);

    connect(&client.windows(), &WindowList::shownChanged, this, &MainWindow::showEntry);
    showEntry(client.windows().shownRow());
}

namespace {

// The status chat view takes the place of the "Message of the Day" placeholder page.
void placeStatusChat(QTabWidget &serverInfo, Transcript &statusChat)
{
    const QString caption = QStringLiteral("Message of the Day");
    for (int index = 0; index < serverInfo.count(); ++index) {
        if (serverInfo.tabText(index) != caption)
            continue;
        const bool wasCurrent = serverInfo.currentIndex() == index;
        auto *view = new ChatTextView(statusChat, &serverInfo);
        view->setObjectName(caption);
        QWidget *placeholder = serverInfo.widget(index);
        serverInfo.removeTab(index);
        delete placeholder;
        serverInfo.insertTab(index, view, caption);
        if (wasCurrent)
            serverInfo.setCurrentIndex(index);
        return;
    }
}

} // namespace

QWidget *MainWindow::buildSettingsGroup()
{
    settingsGroup = new QTabWidget(this);
    settingsGroup->setObjectName(QStringLiteral("settingsGroup"));
    const auto emptyPage = [this](const QString &caption) {
        auto *page = new QWidget(settingsGroup);
        page->setObjectName(caption);
        settingsGroup->addTab(page, caption);
    };
    settingsGroup->addTab(new ServersPage(client, settingsGroup), QStringLiteral("Servers"));
    you = new YouPage(client, settingsGroup);
    settingsGroup->addTab(you, QStringLiteral("You"));
    emptyPage(QStringLiteral("Themes"));
    emptyPage(QStringLiteral("Scripting"));
    emptyPage(QStringLiteral("Notify List"));
    emptyPage(QStringLiteral("Ignore"));
    QTabWidget *serverInfo = tabs(settingsGroup, {QStringLiteral("Message of the Day")});
    serverInfo->addTab(new RawDataPage(client, serverInfo), QStringLiteral("Raw Data"));
    settingsGroup->addTab(serverInfo,
                          QStringLiteral("Server Info"));
    placeStatusChat(*serverInfo, client.statusChat());
    emptyPage(QStringLiteral("Sound"));
    emptyPage(QStringLiteral("Misc"));
    emptyPage(QStringLiteral("Menu Mod"));
    return settingsGroup;
}

QWidget *MainWindow::buildStatusPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(3, 2, 3, 2);

    status = new QComboBox(panel);
    status->setObjectName(QStringLiteral("statusList"));
    status->setModel(&client.statusLog());
    status->setMaxVisibleItems(20);
    status->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    status->setMinimumContentsLength(20);
    const auto showNewest = [this] { status->setCurrentIndex(status->count() - 1); };
    // The list always shows its newest entry; picking an older one snaps back.
    connect(&client.statusLog(), &StatusLog::added, status, showNewest);
    connect(status, &QComboBox::activated, status, showNewest);
    showNewest();

    auto *clear = new QPushButton(Icons::named(QStringLiteral("edit-clear")), QStringLiteral("Clear Status List"), panel);
    connect(clear, &QPushButton::clicked, &client.statusLog(), &StatusLog::clear);
    auto *exit = new QPushButton(Icons::named(QStringLiteral("application-exit")), QStringLiteral("Exit Program"), panel);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    layout->addWidget(status, 1);
    layout->addWidget(clear);
    layout->addWidget(exit);
    return panel;
}

void MainWindow::showEntry(int row)
{
    if (row < 0 || row >= client.windows().count())
        return;
    const WindowEntry &entry = client.windows().at(row);
    if (entry.kind == EntryKind::Header)
        master->setCurrentIndex(int(entry.group));
}

void MainWindow::showPlaced()
{
    const WindowPlacement &placement = client.settings().window;
    setGeometry(placement.x, placement.y, placement.width, placement.height);
    if (placement.maximised)
        showMaximized();
    else
        showNormal();
}

void MainWindow::rememberPlacement()
{
    WindowPlacement &placement = client.settings().window;
    placement.maximised = windowState() != Qt::WindowNoState;
    const QRect normal = placement.maximised ? normalGeometry() : geometry();
    if (normal.isValid()) {
        placement.x = normal.x();
        placement.y = normal.y();
        placement.width = normal.width();
        placement.height = normal.height();
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (client.phase() == Client::Phase::Running) {
        rememberPlacement();
        client.shutDown();
    }
    event->accept();
}

} // namespace halyx
