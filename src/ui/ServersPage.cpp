/*
 * Builds the Servers page around the ServerTree model: a tree view whose drag and drop moves the
 * model carries out, a tool bar of tree actions, Connect and Disconnect buttons, and the import
 * dialog. Selection lives in the model: the view reports its current index through setSelected,
 * the tool bar acts on tree.selected(), and after a reset the view shows that selection again.
 * updateButtons recomputes which buttons work from the model's actionsFor and from the connection
 * and reconnector state whenever one of them signals. Connect is a HoldButton whose long press
 * opens the recent servers menu that rebuildRecentMenu keeps filled.
 */
#include "ui/ServersPage.h"

#include "app/Client.h"
#include "app/ConnectActions.h"
#include "app/Reconnector.h"
#include "net/ServerConnection.h"
#include "tools/RecentServers.h"
#include "tools/ServerTree.h"
#include "ui/Icons.h"
#include "ui/ImportDialog.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace halyx {

namespace {

QString connectHint()
{
    return QStringLiteral("Connect to Server");
}

QIcon pictureIcon(ServerTree::Picture picture)
{
    // Empty and closed folders share one icon; a value outside the switch gets no icon.
    switch (picture) {
    case ServerTree::Picture::Root: return Icons::named(QStringLiteral("network-workgroup"));
    case ServerTree::Picture::EmptyFolder: return Icons::named(QStringLiteral("folder"));
    case ServerTree::Picture::ClosedFolder: return Icons::named(QStringLiteral("folder"));
    case ServerTree::Picture::OpenFolder: return Icons::named(QStringLiteral("folder-open"));
    case ServerTree::Picture::Server: return Icons::named(QStringLiteral("network-server"));
    case ServerTree::Picture::DataLine: return Icons::named(QStringLiteral("text-x-generic"));
    }
    return {};
}

// Draws each node with the picture of its kind; the model knows the kind, the view the icons.
class ServerTreeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The node's kind is read from PictureRole as an int and turned into an icon, and
        // HasDecoration makes the style draw it.
        QStyledItemDelegate::initStyleOption(option, index);
        option->icon = pictureIcon(ServerTree::Picture(index.data(ServerTree::PictureRole).toInt()));
        option->features |= QStyleOptionViewItem::HasDecoration;
    }
};

// The tree view with drag and drop of folders and servers: the model decides which drops are
// allowed, and a refused drop leaves the tree as it was.
class ServerTreeView : public QTreeView
{
public:
    ServerTreeView(ServerTree &model, QWidget *parent)
        : QTreeView(parent)
        , tree(model)
    {
    }

protected:
    void startDrag(Qt::DropActions actions) override
    {
        // Held as a persistent index so it follows the node if the model changes during the drag;
        // cleared once the base startDrag returns.
        dragged = currentIndex();
        QTreeView::startDrag(actions);
        dragged = QPersistentModelIndex();
    }

    void dragMoveEvent(QDragMoveEvent *event) override
    {
        QTreeView::dragMoveEvent(event); // keeps the auto-scroll near the edges
        // Only drags started in this view are accepted, and only where the model allows moving
        // onto the node under the cursor; this overrides whatever the base call decided.
        if (event->source() == this && tree.canMove(dragged, indexAt(event->position().toPoint())))
            event->acceptProposedAction();
        else
            event->ignore();
    }

    void dropEvent(QDropEvent *event) override
    {
        // The node under the drop point is the target; empty space gives an invalid index, which
        // canMove judges like any other.
        const QModelIndex target = indexAt(event->position().toPoint());
        if (event->source() != this || !tree.canMove(dragged, target)) {
            event->ignore();
            return;
        }
        // The model moves the node and returns its new index, which becomes current with the
        // target expanded.
        const QModelIndex moved = tree.move(dragged, target);
        expand(target);
        setCurrentIndex(moved);
        // The move is done here; telling the drag "copy" keeps the view from removing the source.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // The base dropEvent is skipped, so the auto-scroll and view state it would reset are
        // reset here.
        stopAutoScroll();
        setState(NoState);
    }

private:
    ServerTree &tree;
    // Valid only while a drag from this view is under way.
    QPersistentModelIndex dragged;
};

QToolButton *makeToolButton(QWidget *parent, const QString &name, const QString &icon, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(Icons::named(icon));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

} // namespace

HoldButton::HoldButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    // Pressing starts the hold timer and releasing stops it, so the timeout fires only for a press
    // held holdMs long.
    holdTimer.setSingleShot(true);
    holdTimer.setInterval(holdMs);
    connect(this, &QPushButton::pressed, &holdTimer, qOverload<>(&QTimer::start));
    connect(this, &QPushButton::released, &holdTimer, &QTimer::stop);
    connect(&holdTimer, &QTimer::timeout, this, &HoldButton::holdElapsed);
}

void HoldButton::holdElapsed()
{
    // A button no longer down when the timer fires gets no hold.
    if (!isDown())
        return;
    // Released here, so letting go of the mouse later is no click.
    setDown(false);
    Q_EMIT held();
    // The menu opens just below the button's lower left corner, and only when it has entries.
    if (holdMenu && !holdMenu->actions().isEmpty())
        holdMenu->popup(mapToGlobal(QPoint(0, height())));
}

ServersPage::ServersPage(Client &owner, QWidget *parent)
    : QWidget(parent)
    , client(owner)
    , tree(owner.serverTree())
    , home(QDir::homePath())
{
    setObjectName(QStringLiteral("Servers"));
    view = new ServerTreeView(tree, this);
    view->setObjectName(QStringLiteral("servertree"));
    view->setModel(&tree);
    view->setItemDelegate(new ServerTreeDelegate(view));
    view->setHeaderHidden(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers); // editing starts from the Edit button
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setDragEnabled(true);
    view->setAcceptDrops(true);
    view->setDropIndicatorShown(false);
    // Overwrite mode makes a drop land on a node rather than between nodes, matching the target
    // node that canMove and move receive.
    view->setDragDropOverwriteMode(true);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    view->setDefaultDropAction(Qt::MoveAction);
    view->setAutoScroll(true);
    // Lets eventFilter turn the Delete key into a removal.
    view->installEventFilter(this);

    connectNow = new HoldButton(QStringLiteral("Connect"), this);
    connectNow->setObjectName(QStringLiteral("connectbuttonconnect"));
    connectNow->setIcon(Icons::named(QStringLiteral("network-connect")));
    disconnectNow = new QPushButton(Icons::named(QStringLiteral("network-disconnect")), QStringLiteral("Disconnect"), this);
    disconnectNow->setObjectName(QStringLiteral("connectbuttondisconnect"));
    disconnectNow->setToolTip(QStringLiteral("Disconnect from Server"));
    recent = new QMenu(this);
    // A long press on Connect opens the recent servers menu instead of connecting.
    connectNow->setHoldMenu(recent);

    importSettings = new QPushButton(Icons::named(QStringLiteral("document-import")), QStringLiteral("Import"), this);
    importSettings->setObjectName(QStringLiteral("import"));
    importSettings->setToolTip(QStringLiteral("Import servers and settings from other IRC Clients"));
    connect(importSettings, &QPushButton::clicked, this, &ServersPage::openImport);

    auto *connectRow = new QHBoxLayout;
    connectRow->addWidget(connectNow);
    connectRow->addWidget(disconnectNow);
    connectRow->addStretch(1);
    connectRow->addWidget(importSettings);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildToolBar());
    layout->addWidget(view, 1);
    layout->addLayout(connectRow);

    ConnectActions &actions = client.connectActions();
    // Connecting and disconnecting are done by ConnectActions; this page only enables the buttons.
    connect(connectNow, &QPushButton::clicked, &actions, &ConnectActions::connectToSelected);
    connect(disconnectNow, &QPushButton::clicked, &actions, &ConnectActions::disconnectFromServer);
    connect(&client.connection(), &ServerConnection::stateChanged, this, &ServersPage::updateButtons);
    connect(&client.reconnector(), &Reconnector::activeChanged, this, &ServersPage::updateButtons);
    connect(&tree, &ServerTree::actionsChanged, this, &ServersPage::updateButtons);
    connect(&client.recentServers(), &RecentServers::changed, this, &ServersPage::rebuildRecentMenu);
    // Expanding and collapsing in the view are stored in the model, except that collapsing the
    // root is undone.
    connect(view, &QTreeView::expanded, &tree, [this](const QModelIndex &index) { tree.setExpanded(index, true); });
    connect(view, &QTreeView::collapsed, &tree, [this](const QModelIndex &index) {
        // The root stays open.
        if (index == tree.rootIndex())
            view->expand(index);
        else
            tree.setExpanded(index, false);
    });
    // A reset leaves the view without its expansion and current index, so the root is opened and
    // the model's selection shown again.
    connect(&tree, &QAbstractItemModel::modelReset, this, [this] {
        view->expand(tree.rootIndex());
        select(tree.selected());
    });
    // The view's current index is what the tool bar and updateButtons read back through
    // tree.selected().
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { tree.setSelected(current); });

    // The same start as after a reset, then the menu and buttons are brought up to date.
    view->expand(tree.rootIndex());
    select(tree.selected());
    rebuildRecentMenu();
    updateButtons();
}

QWidget *ServersPage::buildToolBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    addFolder = makeToolButton(bar, QStringLiteral("addfolder"), QStringLiteral("folder-new"), QStringLiteral("Add New Folder"));
    addServer = makeToolButton(bar, QStringLiteral("addserver"), QStringLiteral("list-add"), QStringLiteral("Add New Server"));
    edit = makeToolButton(bar, QStringLiteral("edit"), QStringLiteral("document-edit"),
                          QStringLiteral("Edit Folder, Server Description or Server Data"));
    moveDown = makeToolButton(bar, QStringLiteral("movedown"), QStringLiteral("go-down"), QStringLiteral("Move Folder or Server Down"));
    moveUp = makeToolButton(bar, QStringLiteral("moveup"), QStringLiteral("go-up"), QStringLiteral("Move Server or Folder Up"));
    remove = makeToolButton(bar, QStringLiteral("delete"), QStringLiteral("edit-delete"), QStringLiteral("Delete Server or Folder"));
    clearRecent = makeToolButton(bar, QStringLiteral("clearrecent"), QStringLiteral("edit-clear-history"),
                                 QStringLiteral("Clear Recently Used Server List"));
    addCommand = makeToolButton(bar, QStringLiteral("addcommand"), QStringLiteral("utilities-terminal"),
                                QStringLiteral("Add a Command to run after Connecting to this Server"));
    for (QToolButton *button : {addFolder, addServer, edit, moveDown, moveUp, remove, clearRecent, addCommand})
        row->addWidget(button);
    row->addStretch(1);

    // A new folder, server or command becomes current and goes straight into editing, at whatever
    // index the model returns.
    connect(addFolder, &QToolButton::clicked, this, [this] { select(tree.addFolder(tree.selected()), true); });
    connect(addServer, &QToolButton::clicked, this, [this] { select(tree.addServer(tree.selected()), true); });
    connect(edit, &QToolButton::clicked, this, [this] { view->edit(tree.selected()); });
    // A moved node is reselected at its new index; an invalid result leaves the selection as it
    // was.
    connect(moveDown, &QToolButton::clicked, this, [this] { select(tree.moveDown(tree.selected())); });
    connect(moveUp, &QToolButton::clicked, this, [this] { select(tree.moveUp(tree.selected())); });
    connect(remove, &QToolButton::clicked, this, [this] { tree.remove(tree.selected(), client.prompts()); });
    connect(clearRecent, &QToolButton::clicked, &client.recentServers(), &RecentServers::clear);
    connect(addCommand, &QToolButton::clicked, this, [this] { select(tree.addCommand(tree.selected()), true); });
    return bar;
}

QToolButton *ServersPage::toolButton(const QString &objectName) const
{
    // Finds a tool bar button by the object name makeToolButton gave it, such as "addfolder"; null
    // when none matches.
    return findChild<QToolButton *>(objectName);
}

void ServersPage::select(const QModelIndex &index, bool startEditing)
{
    // An invalid index, as from an action that produced nothing, is ignored.
    if (!index.isValid())
        return;
    view->setCurrentIndex(index);
    view->scrollTo(index);
    // Editing starts only when asked, because the view's own edit triggers are off.
    if (startEditing)
        view->edit(index);
}

void ServersPage::updateButtons()
{
    const ServerTreeActions actions = tree.actionsFor(tree.selected());
    addFolder->setEnabled(actions.addFolder);
    addServer->setEnabled(actions.addServer);
    edit->setEnabled(actions.edit);
    moveDown->setEnabled(actions.moveDown);
    moveUp->setEnabled(actions.moveUp);
    remove->setEnabled(actions.remove);
    addCommand->setEnabled(actions.addCommand);
    // Connect and Disconnect are always opposite: Connect needs a disconnected state with no
    // pending retry, and Disconnect's condition is its exact negation, so disconnected with a
    // retry pending enables only Disconnect.
    const bool disconnected = client.connection().state() == ConnectionState::Disconnected;
    // While a lost connection waits to be tried again, Disconnect is what stops it.
    const bool reconnecting = client.reconnector().isActive();
    connectNow->setEnabled(disconnected && !reconnecting);
    disconnectNow->setEnabled(!disconnected || reconnecting);
}

void ServersPage::rebuildRecentMenu()
{
    recent->clear();
    const RecentServers &servers = client.recentServers();
    // Walks every recent slot; empty slots get no entry, and each entry is named recN after its
    // slot and connects to that same slot.
    for (int n = 0; n < RecentServers::count; ++n) {
        if (servers.at(n).isEmpty())
            continue;
        QAction *item = recent->addAction(servers.at(n).description);
        item->setObjectName(QStringLiteral("rec%1").arg(n));
        connect(item, &QAction::triggered, &client.connectActions(), [this, n] { client.connectActions().connectToRecent(n); });
    }
    // The hint appears only when the recent list asks for it; otherwise the tooltip is cleared.
    connectNow->setToolTip(servers.connectHintVisible() ? connectHint() : QString());
}

void ServersPage::openImport()
{
    // The import dialog is made once and kept; later presses bring the same window to the front.
    if (!importer) {
        importer = new ImportDialog(client, home, this);
        connect(importer, &ImportDialog::imported, this, &ServersPage::showImported);
    }
    importer->show();
    importer->raise();
    importer->activateWindow();
}

void ServersPage::showImported(const QString &nodeName)
{
    // The new branch is the last one under the root (none when every server was known).
    const QModelIndex root = tree.rootIndex();
    // With three branches under the root the last is row 2; with none the row is -1 and the index
    // invalid, so nothing is selected, and a last branch with another name is left alone too.
    const QModelIndex branch = tree.index(tree.rowCount(root) - 1, 0, root);
    if (!branch.isValid() || branch.data().toString() != nodeName)
        return;
    view->expand(branch);
    select(branch);
}

bool ServersPage::eventFilter(QObject *watched, QEvent *event)
{
    // Delete in the tree does what the Delete button does, only while that button is enabled, and
    // the key goes no further.
    if (watched == view && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete
        && remove->isEnabled()) {
        tree.remove(tree.selected(), client.prompts());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace halyx
