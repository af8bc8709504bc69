#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QMenu>

class QPoint;
class QWidget;

namespace halyx {

class ChatWindow;
class Client;

// The one pop-up menu of every chat: built afresh from the core's menu for the window it is
// opened from (and the nicknames selected in its nick list), with the user's own sub-menu put in
// before "Leave". Choosing an item hands it to the core's menu actions.
class ChatPopupMenu : public QObject
{
    Q_OBJECT
public:
    ChatPopupMenu(Client &client, QWidget *window);

    // Builds the menu for chat (null: the menu only looked at, as "Compile and View Menu" does).
    QMenu *build(ChatWindow *chat, const QStringList &selected);
    // Builds and pops the menu up at a screen position (above: with its bottom there).
    void popup(ChatWindow *chat, const QStringList &selected, const QPoint &position, bool above = false);
    // The menu last built (tests look at it); null before the first.
    QMenu *current() const { return menu; }

private:
    Client &client;
    QWidget *window;
    QPointer<QMenu> menu;
};

} // namespace halyx
