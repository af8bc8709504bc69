/*
 * Builds a chat's pop-up menu afresh on each opening from the core's menu entries, or from the
 * standard list when no chat window is given, and adds the user's own sub-menu when one is
 * compiled. Each action carries a copy of its item or command, the selected nicknames and a
 * guarded pointer to the window. When triggered, it hands these to the client's chat menu only if
 * that window still exists.
 */
#include "ui/ChatPopupMenu.h"

#include "app/Client.h"
#include "chat/ChatWindow.h"
#include "commands/ChatMenu.h"
#include "commands/ChatMenuActions.h"
#include "tools/MenuMods.h"

#include <QMenu>
#include <QPointer>

#include <functional>

namespace halyx {

namespace {

// Menus show "&" as a mnemonic mark; captions are shown as written.
QString shown(const QString &caption)
{
    // The copy is needed because QString::replace works in place and the caption is const; each
    // "&" is doubled so Qt shows it literally, e.g. "Q&A" becomes "Q&&A".
    QString text = caption;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

ChatPopupMenu::ChatPopupMenu(Client &owner, QWidget *parentWindow)
    : QObject(parentWindow)
    , client(owner)
    , window(parentWindow)
{
}

QMenu *ChatPopupMenu::build(ChatWindow *chat, const QStringList &selected)
{
    // The menu from the previous build is deleted later rather than at once, so it is not
    // destroyed while one of its own events may still be running.
    if (menu)
        menu->deleteLater();
    menu = new QMenu(window);
    // A closed menu deletes itself, and the QPointer member then reads null.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Collapsible separators hide leading, trailing and doubled separators, which appear when
    // every entry between two of them is invisible.
    menu->setSeparatorsCollapsible(true);
    // Guards against a chat window that closes while the menu is open: the slots below check it
    // before acting.
    QPointer<ChatWindow> target(chat);
    const std::vector<ChatMenuEntry> entries = chat ? ChatMenu::prepare(*chat, int(selected.size())) : ChatMenu::standard();

    // A std::function rather than a plain lambda, because a lambda cannot call itself to fill
    // nested sub-menus.
    const std::function<void(QMenu *, const std::vector<ChatMenuEntry> &)> fill = [&](QMenu *into,
                                                                                     const std::vector<ChatMenuEntry> &list) {
        for (const ChatMenuEntry &entry : list) {
            if (entry.isSeparator()) {
                into->addSeparator();
                continue;
            }
            // Separators are added before this check, so hidden entries still leave their
            // separators, which the collapsing above tidies.
            if (!entry.visible)
                continue;
            if (entry.isSubmenu()) {
                QMenu *sub = into->addMenu(shown(entry.caption));
                sub->setSeparatorsCollapsible(true);
                sub->setEnabled(entry.enabled);
                fill(sub, entry.children);
                continue;
            }
            QAction *action = into->addAction(shown(entry.caption));
            action->setCheckable(entry.checkable);
            action->setChecked(entry.checked);
            action->setEnabled(entry.enabled);
            // The item is copied into the slot, because the entries vector is gone once build
            // returns.
            const MenuItem item = entry.item;
            connect(action, &QAction::triggered, this, [this, target, item, selected] {
                if (target)
                    client.chatMenu().choose(target, item, selected);
            });
        }
    };
    fill(menu, entries);

    // The user's own sub-menu goes between the last separator and "Leave".
    const CompiledMenuMod &own = client.menuMods().compiled();
    if (own.hasMenu()) {
        QAction *before = nullptr;
        const QList<QAction *> actions = menu->actions();
        for (qsizetype i = actions.size() - 1; i >= 0; --i) {
            if (actions.at(i)->isSeparator()) {
                before = actions.at(i);
                break;
            }
        }
        // When no separator was found, before stays null and both inserts below append to the end
        // of the menu.
        QMenu *sub = new QMenu(shown(own.caption), menu);
        const std::function<void(QMenu *, const std::vector<MenuModNode> &)> fillOwn = [&](QMenu *into,
                                                                                         const std::vector<MenuModNode> &nodes) {
            for (const MenuModNode &node : nodes) {
                // An entry holding deeper ones opens them; like any sub-menu it is not chosen itself.
                if (!node.children.empty()) {
                    fillOwn(into->addMenu(shown(node.caption)), node.children);
                    continue;
                }
                QAction *action = into->addAction(shown(node.caption));
                const QString command = node.command;
                // An entry with no command is still shown, but choosing it does nothing.
                if (command.isEmpty())
                    continue;
                connect(action, &QAction::triggered, this, [this, target, command, selected] {
                    if (target)
                        client.chatMenu().runMenuMod(target, command, selected);
                });
            }
        };
        fillOwn(sub, own.items);
        // The new separator and the sub-menu both go before the last separator, so that separator
        // still divides the sub-menu from the entries after it.
        menu->insertSeparator(before);
        menu->insertMenu(before, sub);
    }
    return menu;
}

void ChatPopupMenu::popup(ChatWindow *chat, const QStringList &selected, const QPoint &position, bool above)
{
    QMenu *built = build(chat, selected);
    QPoint at = position;
    // The menu has not been shown yet, so its size hint gives the height; subtracting it makes the
    // menu's bottom edge sit at the given point.
    if (above)
        at.ry() -= built->sizeHint().height();
    built->popup(at);
}

} // namespace halyx
