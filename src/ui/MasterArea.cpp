/*
 * Lays out the main area's panels: on each display change, resize or window removal it asks the
 * picker which rows are displayed and gives them either the whole area or tile rectangles, hiding
 * every other panel. Chat panels live in chatPanels keyed by chat, holding a null entry from
 * windowAdded until panelOf first builds one through the factory. Two sets of four thin frames are
 * drawn on top: one outlines the tile named by frameRow, the other marks the tile holding keyboard
 * focus. Application focus changes feed focusMoved, which tracks the focused chat, and when a chat
 * goes away chatFocusWanted asks for focus on a displayed chat.
 */
#include "ui/MasterArea.h"

#include "base/StallWatch.h"
#include "chat/ChatWindow.h"
#include "chat/PickerState.h"
#include "chat/WindowList.h"

#include <QApplication>
#include <QFrame>

namespace halyx {

MasterArea::MasterArea(WindowList &windowList, QWidget *parent)
    : QWidget(parent)
    , windows(windowList)
{
    // Four lines for the left, top, right and bottom edges, created hidden; their colour is the
    // Window palette role that setFrameColour sets.
    for (QFrame *&line : frameLines) {
        line = new QFrame(this);
        line->setAutoFillBackground(true);
        line->hide();
    }
    setFrameColour(Qt::black);
    // The focus mark uses the Highlight role, so it follows the palette instead of a set colour.
    for (QFrame *&line : focusLines) {
        line = new QFrame(this);
        line->setAutoFillBackground(true);
        line->setBackgroundRole(QPalette::Highlight);
        line->hide();
    }
    // Every focus change in the application comes here; only a widget inside a chat panel changes
    // the focused chat.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
    connect(&windows.picker(), &PickerState::displayChanged, this, &MasterArea::relayout);
    // Only a null placeholder is stored; the widget is built later by panelOf, on first use.
    connect(&windows, &WindowList::windowAdded, this, [this](int, ChatWindow *window) { chatPanels.insert(window, nullptr); });
    connect(&windows, &WindowList::windowAboutToBeRemoved, this, [this](int, ChatWindow *window) {
        // The outline is cleared first, so it never stays drawn over the tile being removed.
        frameRow(-1);
        // The focused chat is cleared and announced while the chat still exists, so listeners
        // never keep a chat that is being removed.
        if (focused == window) {
            focused = nullptr;
            Q_EMIT focusedChatChanged(nullptr);
        }
        // take drops the entry; a chat whose panel was never made yields null and nothing is
        // deleted.
        if (QWidget *panel = chatPanels.take(window))
            panel->deleteLater();
    });
    // Layout and focus are redone only once the list has dropped the window, so displayedRows no
    // longer counts it.
    connect(&windows, &WindowList::windowRemoved, this, [this] {
        relayout();
        keepFocusOnDisplayedChat();
    });
}

MasterArea::~MasterArea()
{
    // Focus moves while the child widgets go; by then this is no longer a whole MasterArea.
    disconnect(qApp, nullptr, this, nullptr);
}

void MasterArea::setGroupPanel(Group group, QWidget *panel)
{
    // Reparenting makes the area own the panel and lets relayout place it.
    panel->setParent(this);
    groupPanels.insert(int(group), panel);
    relayout();
}

QWidget *MasterArea::panelFor(int row)
{
    // Rows out of range, including -1, give null.
    if (row < 0 || row >= windows.count())
        return nullptr;
    const WindowEntry &entry = windows.at(row);
    // Header rows map to their group's panel (null if none was set), chat rows to the chat's
    // panel, made on demand.
    return entry.isHeader() ? groupPanels.value(int(entry.group)) : panelOf(entry.window);
}

QWidget *MasterArea::panelOf(ChatWindow *window)
{
    const auto known = chatPanels.find(window);
    // A chat never announced by windowAdded has no entry, so it gets null and no panel is made.
    if (known == chatPanels.end())
        return nullptr;
    // Without a factory the entry stays null and every caller gets null.
    if (!known.value() && makePanel) {
        const StallWatch::Activity watched("make a chat panel");
        QWidget *panel = makePanel(window, this);
        // A new panel starts hidden, so it appears only when relayout places it.
        panel->hide();
        known.value() = panel;
    }
    return known.value();
}

void MasterArea::setFrameColour(const QColor &colour)
{
    for (QFrame *line : frameLines) {
        QPalette lineColours = line->palette();
        lineColours.setColor(QPalette::Window, colour);
        line->setPalette(lineColours);
    }
}

void MasterArea::frameRow(int row)
{
    // Only tile mode outlines anything, and only a row whose picker state is a tile.
    QWidget *panel = row >= 0 && windows.picker().tilesDisplayed() && PickerState::isTile(windows.picker().state(row))
                         ? panelFor(row)
                         : nullptr;
    if (!panel || !panel->isVisible()) {
        for (QFrame *line : frameLines)
            line->hide();
        return;
    }
    const QRect r = panel->geometry();
    // One-pixel lines along each edge: a panel at (10, 20) sized 100 by 50 gets its right line at
    // x 109 and its bottom line at y 69.
    frameLines[0]->setGeometry(r.left(), r.top(), 1, r.height());
    frameLines[1]->setGeometry(r.left(), r.top(), r.width(), 1);
    frameLines[2]->setGeometry(r.left() + r.width() - 1, r.top(), 1, r.height());
    frameLines[3]->setGeometry(r.left(), r.top() + r.height() - 1, r.width(), 1);
    // The lines are siblings of the panels; raise puts them above the panels.
    for (QFrame *line : frameLines) {
        line->raise();
        line->show();
    }
}

void MasterArea::relayout()
{
    const PickerState &picker = windows.picker();
    const QList<int> displayed = picker.displayedRows();
    QList<QRect> places;
    // Tile mode asks for one rectangle per displayed row; otherwise a single displayed entry fills
    // the area, and with none displayed every panel ends up hidden.
    if (picker.tilesDisplayed())
        places = PickerState::tileRects(int(displayed.size()), width(), height());
    else if (!displayed.isEmpty())
        places = {rect()};

    QList<QWidget *> visible;
    // Rows and rectangles pair by index; rows beyond the rectangles are skipped, and a row without
    // a panel leaves its place empty.
    for (int i = 0; i < displayed.size() && i < places.size(); ++i) {
        if (QWidget *panel = panelFor(displayed[i])) {
            panel->setGeometry(places[i]);
            visible << panel;
        }
    }
    // Panels are hidden first and shown afterwards; a panel that stays visible is never hidden in
    // between.
    const auto hideUnlessVisible = [&visible](QWidget *panel) {
        if (!visible.contains(panel))
            panel->hide();
    };
    for (QWidget *panel : std::as_const(groupPanels))
        hideUnlessVisible(panel);
    // Null placeholders of chats without panels are skipped.
    for (QWidget *panel : std::as_const(chatPanels))
        if (panel)
            hideUnlessVisible(panel);
    for (QWidget *panel : std::as_const(visible))
        panel->show();
    // Geometry may have changed, so the hover outline is dropped while the focus mark is redrawn
    // at the new places.
    for (QFrame *line : frameLines)
        line->hide();
    markFocusedTile();
}

void MasterArea::resizeEvent(QResizeEvent *)
{
    relayout();
}

ChatWindow *MasterArea::chatHolding(const QWidget *widget) const
{
    // Linear search over every chat for the panel that is the widget or one of its ancestors; a
    // null widget gives null.
    for (auto panel = chatPanels.cbegin(); panel != chatPanels.cend(); ++panel)
        if (widget && panel.value() && (widget == panel.value() || panel.value()->isAncestorOf(widget)))
            return const_cast<ChatWindow *>(panel.key());
    return nullptr;
}

void MasterArea::focusMoved(QWidget *now)
{
    ChatWindow *holder = chatHolding(now);
    // Focus leaving for the picker or a dialog keeps the last chat marked: typing returns there.
    if (!holder || holder == focused)
        return;
    focused = holder;
    markFocusedTile();
    Q_EMIT focusedChatChanged(focused);
}

void MasterArea::keepFocusOnDisplayedChat()
{
    const QList<int> displayed = windows.picker().displayedRows();
    QList<ChatWindow *> chats;
    for (int row : displayed)
        if (ChatWindow *window = windows.at(row).window)
            chats << window;
    if (chats.isEmpty())
        return;
    // When focus already sits in a displayed chat it stays there, and focusMoved records that chat
    // as focused.
    ChatWindow *holder = chatHolding(QApplication::focusWidget());
    if (holder && chats.contains(holder)) {
        focusMoved(QApplication::focusWidget());
        return;
    }
    // Otherwise the last focused chat is asked for if it is still displayed, else the first
    // displayed chat.
    Q_EMIT chatFocusWanted(chats.contains(focused) ? focused : chats.constFirst());
}

// A two-pixel line in the highlight colour inside the focused tile's edges.
void MasterArea::markFocusedTile()
{
    QWidget *panel = focused ? chatPanels.value(focused) : nullptr;
    const PickerState &picker = windows.picker();
    const int row = focused ? windows.rowOf(focused) : -1;
    // The mark is hidden when no chat is focused, its panel was never made, tiles are not
    // displayed, its row is not displayed or its panel is hidden.
    if (!panel || !picker.tilesDisplayed() || !picker.displayedRows().contains(row) || !panel->isVisibleTo(this)) {
        for (QFrame *line : focusLines)
            line->hide();
        return;
    }
    const QRect r = panel->geometry();
    constexpr int thickness = 2;
    focusLines[0]->setGeometry(r.left(), r.top(), thickness, r.height());
    focusLines[1]->setGeometry(r.left(), r.top(), r.width(), thickness);
    // right() + 1 is left + width, so a panel 100 wide at x 10 gets its right strip over x 108 and
    // 109.
    focusLines[2]->setGeometry(r.right() + 1 - thickness, r.top(), thickness, r.height());
    focusLines[3]->setGeometry(r.left(), r.bottom() + 1 - thickness, r.width(), thickness);
    for (QFrame *line : focusLines) {
        line->raise();
        line->show();
    }
}

} // namespace halyx
