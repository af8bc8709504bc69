/*
 * Shows the Client's NotifyList in a tree view through a proxy that adds an on-line or off-line
 * icon to the nickname column. Above it, a tool bar holds actions on the selected row and one
 * checkable action for each detail column. Which columns are shown is kept in the NotifyList.
 * fitColumns gives hidden columns zero width and reruns on every data, row, reset or visibility
 * change. updateButtons enables the actions from the selection and from the selected user's
 * on-line state, and runs when the current row or the data changes.
 */
#include "ui/NotifyPage.h"

#include "app/Client.h"
#include "chat/PickerState.h"
#include "chat/WindowList.h"
#include "dcc/DccChats.h"
#include "irc/NotifyList.h"
#include "ui/Icons.h"

#include <QAction>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMessageBox>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace halyx {

namespace {

// Shows each entry's on-line mark as the picture of its row.
class OnlineMarks : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // The on-line flag is read from the source's Qt::UserRole. Only the nickname column's
    // decoration is replaced, and every other role and column passes through unchanged.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DecorationRole && index.column() == NotifyList::NicknameColumn)
            return Icons::named(QIdentityProxyModel::data(index, Qt::UserRole).toBool() ? QStringLiteral("user-available")
                                                                                          : QStringLiteral("user-offline"));
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

NotifyPage::NotifyPage(Client &owner, QWidget *parent)
    : QWidget(parent)
    , client(owner)
{
    NotifyList &notify = client.notifyList();
    auto *marks = new OnlineMarks(this);
    marks->setSourceModel(&notify);
    view = new QTreeView(this);
    view->setObjectName(QStringLiteral("notifyList"));
    view->setModel(marks);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The last column is not stretched, so the widths set by fitColumns are kept as given.
    view->header()->setStretchLastSection(false);

    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addUser = tools->addAction(Icons::named(QStringLiteral("list-add")), QStringLiteral("Add User"));
    deleteUser = tools->addAction(Icons::named(QStringLiteral("list-remove")), QStringLiteral("Delete User"));
    editUser = tools->addAction(Icons::named(QStringLiteral("document-edit")), QStringLiteral("Edit User"));
    refreshUser = tools->addAction(Icons::named(QStringLiteral("view-refresh")), QStringLiteral("Refresh User"));
    dccChat = tools->addAction(Icons::named(QStringLiteral("network-connect")), QStringLiteral("Request DCC Chat"));
    privateChat = tools->addAction(Icons::named(QStringLiteral("user-available")), QStringLiteral("Request Private Chat"));
    tools->addSeparator();
    // These eight labels and the eight slots of showColumn limit NotifyList::detailCount to eight.
    // The loop treats the detail columns as consecutive, starting at NameColumn.
    static const char *const columnButtons[] = {"Show Name", "Show Address", "Show Server", "Show Idle",
                                                "Show Ping", "Show Time",    "Show Version", "Show Channels"};
    for (int n = 0; n < NotifyList::detailCount; ++n) {
        const auto column = NotifyList::Column(NotifyList::NameColumn + n);
        QAction *toggle = tools->addAction(QLatin1String(columnButtons[n]));
        toggle->setCheckable(true);
        toggle->setChecked(notify.columnShown(column));
        // The toggle writes straight to the list. Its columnsShownChanged signal then refits the
        // columns.
        connect(toggle, &QAction::toggled, this, [&notify, column](bool on) { notify.setColumnShown(column, on); });
        showColumn[std::size_t(n)] = toggle;
    }

    connect(addUser, &QAction::triggered, this, [this, &notify] {
        // A negative row means nothing was added. Otherwise the new row is selected and given
        // focus; the identity proxy keeps the row numbers the same in the view and the list.
        const int row = notify.addUser();
        if (row < 0)
            return;
        view->setCurrentIndex(view->model()->index(row, 0));
        view->setFocus();
    });
    connect(deleteUser, &QAction::triggered, this, [this, &notify] {
        // After the removal the last row is selected, not the row next to the deleted one. The
        // buttons are updated explicitly afterwards.
        notify.removeUser(selectedRow());
        if (notify.count() > 0)
            view->setCurrentIndex(view->model()->index(notify.count() - 1, 0));
        updateButtons();
    });
    connect(editUser, &QAction::triggered, this, [this] {
        const QModelIndex current = view->currentIndex();
        if (current.isValid())
            view->edit(current.siblingAtColumn(NotifyList::NicknameColumn));
    });
    connect(refreshUser, &QAction::triggered, this, [this, &notify] {
        const int row = selectedRow();
        if (row < 0)
            return;
        // The old details are cleared before the refresh is requested, so they do not stay on
        // screen while the new ones are awaited.
        notify.clearDetails(row);
        Q_EMIT notify.refreshRequested(notify.nicknameAt(row));
    });
    connect(dccChat, &QAction::triggered, this, [this, &notify] {
        const int row = selectedRow();
        if (row >= 0)
            client.dccChats().offer(notify.nicknameAt(row));
    });
    connect(privateChat, &QAction::triggered, this, [this, &notify] {
        const int row = selectedRow();
        if (row < 0)
            return;
        // After opening the chat, the window is looked up again and its row is pressed in the
        // window list's picker. If no chat is found, the picker is left as it is.
        client.windows().openPrivateChat(notify.nicknameAt(row));
        if (ChatWindow *chat = client.windows().findPrivateChat(notify.nicknameAt(row)))
            client.windows().picker().leftPress(client.windows().rowOf(chat));
    });
    connect(&notify, &NotifyList::renameRefused, this, [this](const QString &message) {
        auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Notify List"), message, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    // The selection model exists at this point because the model was set on the view above.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, &NotifyPage::updateButtons);
    connect(&notify, &QAbstractItemModel::dataChanged, this, [this] {
        fitColumns();
        updateButtons();
    });
    connect(&notify, &QAbstractItemModel::rowsInserted, this, &NotifyPage::fitColumns);
    connect(&notify, &QAbstractItemModel::rowsRemoved, this, &NotifyPage::fitColumns);
    connect(&notify, &QAbstractItemModel::modelReset, this, &NotifyPage::fitColumns);
    connect(&notify, &NotifyList::columnsShownChanged, this, &NotifyPage::fitColumns);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(view, 1);
    fitColumns();
    updateButtons();
}

// Returns the first child action whose text matches exactly, or nullptr if none does.
QAction *NotifyPage::action(const QString &text) const
{
    for (QAction *candidate : findChildren<QAction *>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

int NotifyPage::selectedRow() const
{
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    // With single selection there is at most one selected row; -1 means none is selected.
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Example: a nickname column with a 60 px title, a 90 px longest nick and 16 px icons is set to
// 90+16+8 = 114, raised to the column's minimum if that is larger, plus 15. The nickname column is
// always sized; a hidden column gets width 0. The text is read through the view's model.
void NotifyPage::fitColumns()
{
    const NotifyList &notify = client.notifyList();
    const QFontMetrics metrics(view->font());
    for (int column = 0; column < NotifyList::ColumnCount; ++column) {
        if (column != NotifyList::NicknameColumn && !notify.columnShown(NotifyList::Column(column))) {
            view->setColumnWidth(column, 0);
            continue;
        }
        int widest = metrics.horizontalAdvance(NotifyList::columnTitle(column));
        for (int row = 0; row < notify.count(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(view->model()->index(row, column).data().toString()));
        if (column == NotifyList::NicknameColumn)
            widest += view->iconSize().width() + 8;
        view->setColumnWidth(column, std::max(widest, NotifyList::minimumColumnWidth(column)) + 15);
    }
}

void NotifyPage::updateButtons()
{
    const NotifyList &notify = client.notifyList();
    const int row = selectedRow();
    const bool selected = row >= 0;
    // Add stays enabled while nothing is selected. With a row selected, it needs the list to be
    // under capacity.
    addUser->setEnabled(!selected || notify.count() < NotifyList::capacity);
    deleteUser->setEnabled(selected);
    editUser->setEnabled(selected);
    // Refresh, DCC chat and private chat all need the selected user to be on line.
    const bool online = selected && notify.isOnline(row);
    refreshUser->setEnabled(online);
    dccChat->setEnabled(online);
    privateChat->setEnabled(online);
}

} // namespace halyx
