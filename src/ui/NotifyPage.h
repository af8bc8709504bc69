#pragma once

#include <QWidget>

#include <array>

class QAction;
class QTreeView;

namespace halyx {

class Client;

// The "Notify List" settings page: the watched nicknames with their on-line mark and details,
// and the tool bar that adds, deletes, renames, refreshes and offers a DCC chat or opens a private chat.
class NotifyPage : public QWidget
{
    Q_OBJECT
public:
    explicit NotifyPage(Client &client, QWidget *parent = nullptr);

    QTreeView *list() const { return view; }
    QAction *action(const QString &text) const;
    // Fits every shown column to its widest text (or its minimum), plus 15 pixels.
    void fitColumns();

private:
    int selectedRow() const;
    void updateButtons();

    Client &client;
    QTreeView *view = nullptr;
    QAction *addUser = nullptr;
    QAction *deleteUser = nullptr;
    QAction *editUser = nullptr;
    QAction *refreshUser = nullptr;
    QAction *dccChat = nullptr;
    QAction *privateChat = nullptr;
    std::array<QAction *, 8> showColumn{};
};

} // namespace halyx
