// The main window's keyboard keys: switching, leaving and searching chats, and the keys' help page.
#include "ui/MainWindow.h"

#include "app/Client.h"
#include "chat/ChatWindow.h"
#include "chat/PickerState.h"
#include "chat/WindowList.h"
#include "ui/ChatTextView.h"
#include "ui/ChatWindowView.h"
#include "ui/KeysHelp.h"
#include "ui/MasterArea.h"

#include <QShortcut>

namespace halyx {

namespace {

// Rows of the chats in the window list's order.
QList<int> chatRows(const WindowList &windows)
{
    // Header rows are skipped, so the list holds only chat rows, in ascending order;
    // showNeighbourChat's binary searches rely on that order.
    QList<int> rows;
    for (int row = 0; row < windows.count(); ++row)
        if (!windows.at(row).isHeader())
            rows << row;
    return rows;
}

} // namespace

void MainWindow::buildShortcuts()
{
    // Each shortcut belongs to the main window and fires while that window is active; activated
    // runs the given lambda or member function on this.
    const auto add = [this](const QKeySequence &keys, auto action) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    for (int n = 1; n <= 9; ++n)
        add(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + n)), [this, n] { showChatNumber(n); });
    add(QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { showNeighbourChat(1); });
    add(QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { showNeighbourChat(-1); });
    add(QKeySequence(Qt::CTRL | Qt::Key_W), [this] {
        if (ChatWindow *chat = shownChat())
            client.windows().leave(chat);
    });
    add(QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
        // Nothing happens when no chat is shown or the chat's panel is not a ChatWindowView.
        if (auto *view = qobject_cast<ChatWindowView *>(shownChat() ? master->panelOf(shownChat()) : nullptr))
            view->transcriptView()->openFindBar();
    });
    add(QKeySequence(Qt::Key_F1), &MainWindow::showKeys);
}

void MainWindow::showKeys()
{
    // The dialog is made once and kept; later presses show and raise the same one.
    if (!keysDialog)
        keysDialog = new KeysDialog(this);
    keysDialog->show();
    keysDialog->raise();
}

void MainWindow::showChatNumber(int number)
{
    const QList<int> rows = chatRows(client.windows());
    // With chats at rows 1, 2 and 4, Alt+3 presses row 4; numbers past the chat count do nothing.
    if (number >= 1 && number <= rows.size())
        client.windows().picker().leftPress(rows.at(number - 1));
}

void MainWindow::showNeighbourChat(int step)
{
    const WindowList &windows = client.windows();
    const QList<int> rows = chatRows(windows);
    if (rows.isEmpty())
        return;
    ChatWindow *chat = shownChat();
    // The starting row is the shown chat's row, else the picker's shown row, which may be a
    // header.
    const int from = chat ? windows.rowOf(chat) : windows.picker().shownRow();
    int target;
    if (step > 0) {
        // Forward takes the first chat row after from, wrapping to the first: with rows 1, 2, 4,
        // from 4 gives 1 and from 3 gives 4.
        const auto after = std::upper_bound(rows.cbegin(), rows.cend(), from);
        target = after == rows.cend() ? rows.constFirst() : *after;
    } else {
        const auto before = std::lower_bound(rows.cbegin(), rows.cend(), from);
        // Backward takes the last chat row before from, wrapping to the last: with rows 1, 2, 4,
        // from 1 gives 4.
        target = before == rows.cbegin() ? rows.constLast() : *(before - 1);
    }
    // With one chat the wrap lands back on from, and nothing is pressed.
    if (target != from)
        client.windows().picker().leftPress(target);
}

} // namespace halyx
