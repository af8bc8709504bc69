#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListView;
class QPushButton;

namespace halyx {

class Client;

// The "Favorite Channels" page of Public Chat: the favourite list (join or remove the selected
// ones, double-click to join one), joining by name with an optional key, adding an entry,
// inviting a user, and the switch that joins a channel when someone invites the user.
class FavouritesPage : public QWidget
{
    Q_OBJECT
public:
    explicit FavouritesPage(Client &client, QWidget *parent = nullptr);

    QListView *list() const { return view; }
    QLineEdit *field(const QString &caption) const;
    QPushButton *button(const QString &caption) const;
    QCheckBox *joinOnInviteBox() const { return joinOnInvite; }

private:
    QLineEdit *addField(const QString &caption);
    QPushButton *addButton(const QString &caption);
    QList<int> selectedRows() const;

    Client &client;
    QListView *view = nullptr;
    QList<QLineEdit *> fields;
    QList<QPushButton *> buttons;
    QCheckBox *joinOnInvite = nullptr;
};

} // namespace halyx
