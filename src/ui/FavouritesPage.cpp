/*
 * Builds a page that views the client's Favourites model directly, so entries added or removed
 * show up at once. Buttons and fields are created through addField() and addButton(), which record
 * them under their captions for later lookup by field() and button(). The list buttons turn the
 * selection into row numbers, which the model maps to channels or removes. The Join, Add and
 * Invite controls pass their field text on. The auto-join box writes straight into the client's
 * settings and is reloaded when the client starts.
 */
#include "ui/FavouritesPage.h"

#include "app/Client.h"
#include "chat/WindowList.h"
#include "tools/Favourites.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace halyx {

FavouritesPage::FavouritesPage(Client &owner, QWidget *parent)
    : QWidget(parent)
    , client(owner)
{
    setObjectName(QStringLiteral("Favorite Channels"));
    Favourites &favourites = client.favourites();
    view = new QListView(this);
    view->setObjectName(QStringLiteral("favchannels"));
    // The model belongs to the client; the view does not own it.
    view->setModel(&favourites);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Selects the first entry if the list is already loaded; otherwise the started handler below
    // does it.
    if (favourites.rowCount() > 0)
        view->setCurrentIndex(favourites.index(0));

    QPushButton *joinSelected = addButton(QStringLiteral("Join Selected Channels"));
    QPushButton *removeSelected = addButton(QStringLiteral("Remove Selected Channels from List"));
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(joinSelected);
    listButtons->addWidget(removeSelected);
    listButtons->addStretch(1);

    auto *joinBox = new QGroupBox(QStringLiteral("Join or Add a Channel"), this);
    auto *joinForm = new QFormLayout(joinBox);
    // Each field's object name is its caption, and field() finds it by that name.
    QLineEdit *name = addField(QStringLiteral("Channel Name"));
    QLineEdit *description = addField(QStringLiteral("Description"));
    QLineEdit *password = addField(QStringLiteral("Password"));
    joinForm->addRow(QStringLiteral("Channel Name"), name);
    joinForm->addRow(QStringLiteral("Description"), description);
    joinForm->addRow(QStringLiteral("Password"), password);
    QPushButton *join = addButton(QStringLiteral("Join"));
    QPushButton *add = addButton(QStringLiteral("Add to Favorites"));
    auto *joinButtons = new QHBoxLayout;
    joinButtons->addWidget(join);
    joinButtons->addWidget(add);
    joinButtons->addStretch(1);
    joinForm->addRow(joinButtons);

    auto *inviteBox = new QGroupBox(QStringLiteral("Invite a User"), this);
    auto *inviteForm = new QFormLayout(inviteBox);
    QLineEdit *channel = addField(QStringLiteral("Channel"));
    QLineEdit *nickname = addField(QStringLiteral("Nickname"));
    inviteForm->addRow(QStringLiteral("Channel"), channel);
    inviteForm->addRow(QStringLiteral("Nickname"), nickname);
    QPushButton *invite = addButton(QStringLiteral("Invite"));
    inviteForm->addRow(invite);

    joinOnInvite = new QCheckBox(QStringLiteral("Auto-Join when you are Invited to a Channel"), this);
    joinOnInvite->setChecked(client.settings().joinOnInvite);

    auto *side = new QVBoxLayout;
    side->addWidget(joinBox);
    side->addWidget(inviteBox);
    side->addWidget(joinOnInvite);
    side->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addWidget(view, 1);
    left->addLayout(listButtons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);

    WindowList &windows = client.windows();
    // `windows` and `favourites` are captured by reference, so the client must outlive the page.
    // The row's shown text goes through Favourites::channelOf() to get the channel before joining.
    connect(view, &QListView::doubleClicked, this, [&windows](const QModelIndex &index) {
        windows.joinByName(Favourites::channelOf(index.data().toString()));
    });
    connect(joinSelected, &QPushButton::clicked, this, [this, &windows, &favourites] {
        // The model maps the selected rows to channel names, which are joined one by one.
        for (const QString &chosen : favourites.channelsOf(selectedRows()))
            windows.joinByName(chosen);
    });
    // The rows come in the selection model's order, which need not be ascending.
    connect(removeSelected, &QPushButton::clicked, this, [this, &favourites] { favourites.removeEntries(selectedRows()); });
    connect(join, &QPushButton::clicked, this, [&windows, name, password] {
        // joinTarget() splits the two fields into a channel and a key; an empty channel joins
        // nothing.
        const Favourites::JoinTarget target = Favourites::joinTarget(name->text(), password->text());
        if (!target.channel.isEmpty())
            windows.joinByName(target.channel, target.key);
    });
    connect(add, &QPushButton::clicked, this, [&favourites, name, description] { favourites.add(name->text(), description->text()); });
    // client.invite() takes the nickname first and then the channel.
    connect(invite, &QPushButton::clicked, this, [this, channel, nickname] { client.invite(nickname->text(), channel->text()); });
    connect(joinOnInvite, &QCheckBox::toggled, this, [this](bool on) { client.settings().joinOnInvite = on; });
    // The list arrives with the settings; the first entry is then selected.
    connect(&client, &Client::started, this, [this, &favourites] {
        if (favourites.rowCount() > 0)
            view->setCurrentIndex(favourites.index(0));
        // setChecked() emits toggled only when the state changes, and the handler then writes back
        // the same value.
        joinOnInvite->setChecked(client.settings().joinOnInvite);
    });
}

QLineEdit *FavouritesPage::addField(const QString &caption)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(caption);
    // Recorded so that field() can look it up by caption.
    fields << edit;
    return edit;
}

QPushButton *FavouritesPage::addButton(const QString &caption)
{
    auto *push = new QPushButton(caption, this);
    push->setObjectName(caption);
    // Enter in a field never presses a button.
    push->setAutoDefault(false);
    // Recorded so that button() can look it up by caption.
    buttons << push;
    return push;
}

QLineEdit *FavouritesPage::field(const QString &caption) const
{
    // A linear search by object name. With duplicate captions only the first match is returned,
    // and an unknown caption gives nullptr.
    for (QLineEdit *edit : fields)
        if (edit->objectName() == caption)
            return edit;
    return nullptr;
}

QPushButton *FavouritesPage::button(const QString &caption) const
{
    for (QPushButton *push : buttons)
        if (push->objectName() == caption)
            return push;
    return nullptr;
}

QList<int> FavouritesPage::selectedRows() const
{
    QList<int> rows;
    // The view has one column, so every selected item counts as a selected row.
    const QModelIndexList chosen = view->selectionModel()->selectedRows();
    for (const QModelIndex &index : chosen)
        rows << index.row();
    return rows;
}

} // namespace halyx
