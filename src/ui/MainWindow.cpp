/*
 * Builds and runs the client's main window. A splitter holds the window picker on the left and the
 * master area on the right. The master area's group panels carry the settings tabs, public chat,
 * DCC chat and file pages, and its chat panels are made on demand by a factory. A status panel
 * along the bottom shows the status log, the connection's encryption and the picker's scroll
 * buttons. The title follows the shown chat, and closing while the client runs saves the placement
 * and shuts the client down.
 */
#include "ui/MainWindow.h"

#include "app/Client.h"
#include "app/LinkActions.h"
#include "net/ServerConnection.h"
#include "base/StatusLog.h"
#include "chat/ChatWindow.h"
#include "chat/Identity.h"
#include "chat/PickerState.h"
#include "chat/Poster.h"
#include "chat/WindowList.h"
#include "themes/Colour.h"
#include "ui/Accessibility.h"
#include "ui/ChannelListPage.h"
#include "ui/ChatWindowView.h"
#include "ui/FavouritesPage.h"
#include "ui/FileServerPage.h"
#include "ui/FittingSplitter.h"
#include "ui/MasterArea.h"
#include "ui/IgnorePage.h"
#include "ui/MiscPage.h"
#include "ui/ChatMenuDialogs.h"
#include "ui/ChatPopupMenu.h"
#include "ui/MenuModPage.h"
#include "ui/NotifyPage.h"
#include "ui/ChatTextView.h"
#include "ui/DccPages.h"
#include "ui/DialogPrompts.h"
#include "ui/Icons.h"
#include "ui/RawDataPage.h"
#include "ui/ScriptingPage.h"
#include "ui/ServersPage.h"
#include "ui/SoundPage.h"
#include "ui/ThemesPage.h"
#include "ui/WindowPicker.h"
#include "ui/YouPage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace halyx {

namespace {

// Makes a tab widget with one empty page per caption; each page is named after its caption.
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

// The order of building matters. chatPopup must exist before the settings group builds its Menu
// Mod page. buildSettingsGroup, called through setGroupPanel, sets misc before misc is connected.
// buildStatusPanel creates the scroll buttons before placeScroller can run.
MainWindow::MainWindow(Client &owner, QWidget *parent)
    : QMainWindow(parent)
    , client(owner)
{
    setWindowTitle(titleFor(QString()));
    Accessibility::install();
    // The placement in the settings may be small; the layout must not force it larger.
    setMinimumSize(100, 100);
    // No pointer to either object is kept here; the window is passed to both.
    new DialogPrompts(client, this);
    new ChatMenuDialogs(client, this);
    chatPopup = new ChatPopupMenu(client, this);

    WindowList &windows = client.windows();
    splitter = new FittingSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(3);
    // Neither the picker nor the master area can be dragged down to zero width.
    splitter->setChildrenCollapsible(false);
    windowPicker = new WindowPicker(windows, splitter);
    windowPicker->setMinimumWidth(40);
    master = new MasterArea(windows, splitter);
    master->setGroupPanel(Group::Settings, buildSettingsGroup());
    auto *publicChat = new QTabWidget(master);
    publicChat->addTab(new FavouritesPage(client, publicChat), QStringLiteral("Favorite Channels"));
    publicChat->addTab(new ChannelListPage(client, publicChat), QStringLiteral("Channel List"));
    master->setGroupPanel(Group::PublicChat, publicChat);
    master->setGroupPanel(Group::PrivateChat, new QWidget(master));
    master->setGroupPanel(Group::DccChat, new DccChatPage(client, master));
    auto *files = new QTabWidget(master);
    files->addTab(new TransferPage(client, TransferRows::Direction::Receiving, files), QStringLiteral("Receiving"));
    files->addTab(new TransferPage(client, TransferRows::Direction::Sending, files), QStringLiteral("Sending"));
    files->addTab(new FileServerPage(client.fileServer(), files), QStringLiteral("File Server"));
    master->setGroupPanel(Group::Files, files);
    master->setFrameColour(Colours::toQColor(client.settings().tileFrameColor));
    // Each chat panel the master area asks for is a ChatWindowView. It follows the user's current
    // nickname, sends entered text to the command handler, opens the popup menu for the selected
    // nicks, and passes link clicks to the link actions along with its own chat window.
    master->setPanelFactory([this](ChatWindow *window, QWidget *panelParent) {
        auto *view = new ChatWindowView(*window, client.windows(), panelParent);
        view->setOwnNickname(client.identity().currentNickname());
        connect(&client.identity(), &Identity::currentNicknameChanged, view, &ChatWindowView::setOwnNickname);
        connect(view, &ChatWindowView::textEntered, this,
                [this](ChatWindow *chat, const QString &text) { client.commands().submit(chat, text); });
        connect(view, &ChatWindowView::menuRequested, this, [this, view](ChatWindow *chat, const QPoint &at, bool above) {
            chatPopup->popup(chat, view->selectedNicks(), at, above);
        });
        view->transcriptView()->setLinkHandler([this, window](const LinkTarget &link, bool leftButton) {
            return client.linkActions().press(window, link, leftButton);
        });
        return view;
    });
    splitter->addWidget(windowPicker);
    splitter->addWidget(master);
    // On a resize the master area takes all the extra width. The picker starts at 110 pixels and
    // the master area at 900.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({110, 900});
    setCentralWidget(splitter);
    statusBar()->addWidget(buildStatusPanel(), 1);
    statusBar()->setSizeGripEnabled(false);

    PickerState &picker = windows.picker();
    connect(windowPicker, &WindowPicker::framedRowChanged, master, &MasterArea::frameRow);
    connect(&picker, &PickerState::changed, this, &MainWindow::placeScroller);
    connect(&picker, &PickerState::leaveRequested, &windows, &WindowList::leave);
    connect(splitter, &FittingSplitter::handleDoubleClicked, this, &MainWindow::fitPickerWidth);
    // misc was set by buildSettingsGroup above, so these two connections have a sender.
    connect(misc, &MiscPage::posterChanged, windowPicker, &WindowPicker::setPoster);
    connect(misc, &MiscPage::frameColourChanged, master, &MasterArea::setFrameColour);
    // A panel that is not a chat view, such as a group panel, fails the cast, and nothing is
    // focused.
    const auto focusEntryOf = [this](ChatWindow *window) {
        if (auto *view = qobject_cast<ChatWindowView *>(master->panelOf(window)))
            view->focusEntry();
    };
    connect(&picker, &PickerState::entryFocusRequested, this, focusEntryOf);
    connect(master, &MasterArea::chatFocusWanted, this, focusEntryOf);
    // Four sources can change which chat is shown or what its label is; each of them recomputes
    // the title.
    connect(&picker, &PickerState::displayChanged, this, &MainWindow::updateTitle);
    connect(master, &MasterArea::focusedChatChanged, this, &MainWindow::updateTitle);
    connect(&windows, &WindowList::entryChanged, this, &MainWindow::updateTitle);
    connect(&windows, &WindowList::windowRemoved, this, &MainWindow::updateTitle);

    Poster poster;
    // When noPoster is set, the poster name in the settings is ignored and the no-poster name is
    // loaded instead.
    const QString posterName = client.settings().noPoster ? Settings::noPosterName() : client.settings().posterName;
    poster.loadOrReport(client.folder().path(), posterName, client.statusLog());
    windowPicker->setPoster(poster);
    // Laid out again once every group panel and the frame colour are in place.
    master->relayout();
    buildShortcuts();
    // Runs last, so it sees every widget built above.
    Accessibility::nameUnnamed(this);
}

void MainWindow::nameApplication()
{
    QApplication::setApplicationName(QStringLiteral("HalyxIRC"));
    // Platforms add the display name to a window title that does not already end with it; the
    // caption ends every title, so nothing is added twice.
    QApplication::setApplicationDisplayName(Client::versionCaption());
}

// For "#qt" the title is "#qt — " followed by the version caption; an empty name gives the caption
// alone.
QString MainWindow::titleFor(const QString &chatName)
{
    if (chatName.isEmpty())
        return Client::versionCaption();
    return chatName + QStringLiteral(" \u2014 ") + Client::versionCaption();
}

// In tile mode the focused chat counts only while its row is among the displayed ones, so a
// focused chat that was scrolled away gives no chat. Otherwise the picker's shown row decides, and
// -1 means no chat.
ChatWindow *MainWindow::shownChat() const
{
    const PickerState &picker = client.windows().picker();
    if (picker.tilesDisplayed()) {
        ChatWindow *focused = master->focusedChat();
        const int row = focused ? client.windows().rowOf(focused) : -1;
        return row >= 0 && picker.displayedRows().contains(row) ? focused : nullptr;
    }
    const int shown = picker.shownRow();
    return shown >= 0 ? client.windows().at(shown).window : nullptr;
}

void MainWindow::updateTitle()
{
    ChatWindow *chat = shownChat();
    setWindowTitle(titleFor(chat ? chat->label() : QString()));
}

// Finds the panel that belongs to the group's header row in the window list.
QWidget *MainWindow::groupPanel(int group) const
{
    return master->panelFor(client.windows().headerRow(Group(group)));
}

void MainWindow::placeScroller()
{
    // Both buttons appear and vanish together, following the picker's scroller.
    const bool visible = client.windows().picker().scrollerVisible();
    scrollUp->setVisible(visible);
    scrollDown->setVisible(visible);
}

void MainWindow::fitPickerWidth()
{
    // Keeps the combined width and gives the picker its fitting width. For example, sizes {110,
    // 900} with a fitting width of 150 become {150, 860}. value() gives 0 for a missing entry.
    QList<int> sizes = splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    sizes = {windowPicker->fittingWidth(), total - windowPicker->fittingWidth()};
    splitter->setSizes(sizes);
}

namespace {

// The status chat view takes the place of the "Message of the Day" placeholder page.
ChatTextView *placeStatusChat(QTabWidget &serverInfo, Transcript &statusChat)
{
    const QString caption = QStringLiteral("Message of the Day");
    for (int index = 0; index < serverInfo.count(); ++index) {
        if (serverInfo.tabText(index) != caption)
            continue;
        // The placeholder's index and whether it was current are kept, so the status view appears
        // in the same spot and stays selected.
        const bool wasCurrent = serverInfo.currentIndex() == index;
        auto *view = new ChatTextView(statusChat, &serverInfo);
        view->setObjectName(caption);
        QWidget *placeholder = serverInfo.widget(index);
        // removeTab leaves the widget alive, so the placeholder is deleted explicitly.
        serverInfo.removeTab(index);
        delete placeholder;
        serverInfo.insertTab(index, view, caption);
        if (wasCurrent)
            serverInfo.setCurrentIndex(index);
        return view;
    }
    // If no tab has that caption, the status chat gets no view and null is returned.
    return nullptr;
}

} // namespace

// Builds the tab widget of the Settings group, setting the settingsGroup, you and misc members
// along the way.
QWidget *MainWindow::buildSettingsGroup()
{
    settingsGroup = new QTabWidget(this);
    settingsGroup->setObjectName(QStringLiteral("settingsGroup"));
    settingsGroup->addTab(new ServersPage(client, settingsGroup), QStringLiteral("Servers"));
    you = new YouPage(client, settingsGroup);
    settingsGroup->addTab(you, QStringLiteral("You"));
    settingsGroup->addTab(new ThemesPage(client, settingsGroup), QStringLiteral("Themes"));
    settingsGroup->addTab(new ScriptingPage(client.scripts(), settingsGroup), QStringLiteral("Scripting"));
    settingsGroup->addTab(new NotifyPage(client, settingsGroup), QStringLiteral("Notify List"));
    settingsGroup->addTab(new IgnorePage(client, settingsGroup), QStringLiteral("Ignore"));
    // Server Info starts with an empty Message of the Day page. placeStatusChat swaps it for the
    // status chat view after Raw Data is added.
    QTabWidget *serverInfo = tabs(settingsGroup, {QStringLiteral("Message of the Day")});
    serverInfo->addTab(new RawDataPage(client, serverInfo), QStringLiteral("Raw Data"));
    settingsGroup->addTab(serverInfo,
                          QStringLiteral("Server Info"));
    if (ChatTextView *statusView = placeStatusChat(*serverInfo, client.statusChat()))
        statusView->setLinkHandler([this](const LinkTarget &link, bool leftButton) {
            return client.linkActions().press(nullptr, link, leftButton);
        });
    settingsGroup->addTab(new SoundPage(client.sounds(), client.settings(), settingsGroup), QStringLiteral("Sound"));
    misc = new MiscPage(client, settingsGroup);
    settingsGroup->addTab(misc, QStringLiteral("Misc"));
    // The Menu Mod page works on the chat popup menu, which the constructor made before this
    // point.
    settingsGroup->addTab(new MenuModPage(client.menuMods(), *chatPopup, settingsGroup), QStringLiteral("Menu Mod"));
    return settingsGroup;
}

QWidget *MainWindow::buildStatusPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(3, 2, 3, 2);

    status = new QComboBox(panel);
    status->setObjectName(QStringLiteral("statusList"));
    // The combo box uses the status log directly as its model.
    status->setModel(&client.statusLog());
    status->setMaxVisibleItems(20);
    status->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    status->setMinimumContentsLength(20);
    // With an empty log, count() - 1 is -1, which leaves the box with no current entry.
    const auto showNewest = [this] { status->setCurrentIndex(status->count() - 1); };
    // The list always shows its newest entry; picking an older one snaps back.
    connect(&client.statusLog(), &StatusLog::added, status, showNewest);
    connect(status, &QComboBox::activated, status, showNewest);
    showNewest();

    // Beside the status line while the connection is encrypted: how, in its tool tip.
    auto *encryption = new QLabel(panel);
    encryption->setObjectName(QStringLiteral("encryptionLabel"));
    encryption->hide();
    // The label shows only the text before the first comma, and the tool tip shows the whole
    // description. For "TLS 1.3, AES" the label reads "Encrypted (TLS 1.3)". An empty description
    // hides the label.
    const auto showEncryption = [encryption](const QString &description) {
        encryption->setText(QStringLiteral("Encrypted (%1)").arg(description.section(u',', 0, 0)));
        encryption->setToolTip(QStringLiteral("Encrypted connection: ") + description);
        encryption->setVisible(!description.isEmpty());
    };
    connect(&client.connection(), &ServerConnection::encrypted, encryption, showEncryption);
    // The label is also refreshed from encryptionText whenever the connection's state changes, not
    // only on the encrypted signal.
    connect(&client.connection(), &ServerConnection::stateChanged, encryption, [this, showEncryption] {
        showEncryption(client.connection().encryptionText());
    });
    layout->addWidget(encryption);

    auto *clear = new QPushButton(Icons::named(QStringLiteral("edit-clear")), QStringLiteral("Clear Status List"), panel);
    connect(clear, &QPushButton::clicked, &client.statusLog(), &StatusLog::clear);
    auto *exit = new QPushButton(Icons::named(QStringLiteral("application-exit")), QStringLiteral("Exit Program"), panel);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    auto *keys = new QToolButton(panel);
    keys->setObjectName(QStringLiteral("keysButton"));
    keys->setIcon(Icons::named(QStringLiteral("help-contents")));
    keys->setToolTip(QStringLiteral("Keyboard Keys (F1)"));
    keys->setAccessibleName(QStringLiteral("Keyboard Keys"));
    connect(keys, &QToolButton::clicked, this, &MainWindow::showKeys);

    scrollUp = new QToolButton(panel);
    scrollUp->setArrowType(Qt::UpArrow);
    scrollUp->setToolTip(QStringLiteral("Scroll the window list up"));
    scrollDown = new QToolButton(panel);
    scrollDown->setArrowType(Qt::DownArrow);
    scrollDown->setToolTip(QStringLiteral("Scroll the window list down"));
    PickerState &picker = client.windows().picker();
    connect(scrollUp, &QToolButton::clicked, &picker, &PickerState::scrollUp);
    connect(scrollDown, &QToolButton::clicked, &picker, &PickerState::scrollDown);
    // Hidden until placeScroller finds the picker's scroller visible.
    scrollUp->hide();
    scrollDown->hide();

    layout->addWidget(scrollUp);
    layout->addWidget(scrollDown);
    layout->addWidget(status, 1);
    layout->addWidget(clear);
    layout->addWidget(exit);
    layout->addWidget(keys);
    return panel;
}

void MainWindow::showPlaced()
{
    const WindowPlacement &placement = client.settings().window;
    // The saved geometry is applied before maximising, so it becomes the normal geometry the
    // window returns to when it is restored.
    setGeometry(placement.x, placement.y, placement.width, placement.height);
    if (placement.maximised)
        showMaximized();
    else
        showNormal();
}

void MainWindow::rememberPlacement()
{
    WindowPlacement &placement = client.settings().window;
    // Any state other than plain normal, including minimised or full screen, is stored as
    // maximised, and the normal geometry is then saved instead of the current one. An invalid
    // rectangle leaves the stored placement untouched.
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
    // The placement is saved and the client shut down only while the client is running; in any
    // other phase the close is simply accepted.
    if (client.phase() == Client::Phase::Running) {
        rememberPlacement();
        client.shutDown();
    }
    event->accept();
}

} // namespace halyx
