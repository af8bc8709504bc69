#pragma once

#include <QHash>
#include <QWidget>

#include <array>
#include <functional>

class QFrame;

namespace halyx {

class ChatWindow;
class WindowList;
enum class Group;

// The main area beside the picker: shows the shown entry's panel alone, or the tiled panels side
// by side, and outlines the tiled panel whose picker row is under the pointer.
class MasterArea : public QWidget
{
    Q_OBJECT
public:
    using PanelFactory = std::function<QWidget *(ChatWindow *window, QWidget *parent)>;

    MasterArea(WindowList &windows, QWidget *parent = nullptr);
    ~MasterArea() override;

    void setGroupPanel(Group group, QWidget *panel);
    void setPanelFactory(PanelFactory factory) { makePanel = std::move(factory); }
    // The panel of a picker row or a chat. A chat's panel is made when it is first asked for
    // (shown, focused, looked up), not when the chat opens: a login that joins hundreds of
    // channels makes no widgets for chats nobody has looked at yet.
    QWidget *panelFor(int row);
    QWidget *panelOf(ChatWindow *window);

    void setFrameColour(const QColor &colour);
    // Outlines the panel of row (a tile), or hides the outline for -1.
    void frameRow(int row);

    // Places the visible panels again.
    void relayout();

    // The chat whose panel holds the keyboard focus (null for none): while tiles are displayed,
    // its tile is marked, so the user sees where typing goes.
    ChatWindow *focusedChat() const { return focused; }

Q_SIGNALS:
    // A displayed chat should take the keyboard focus (the focused one went away).
    void chatFocusWanted(halyx::ChatWindow *window);
    void focusedChatChanged(halyx::ChatWindow *window);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void focusMoved(QWidget *now);
    void markFocusedTile();
    // After a chat went away: focus stays where it is when that is a displayed chat, else it goes
    // to the first displayed chat.
    void keepFocusOnDisplayedChat();
    ChatWindow *chatHolding(const QWidget *widget) const;

    WindowList &windows;
    PanelFactory makePanel;
    QHash<int, QWidget *> groupPanels;
    // Every open chat, with its panel once made (null before).
    QHash<const ChatWindow *, QWidget *> chatPanels;
    std::array<QFrame *, 4> frameLines{};
    std::array<QFrame *, 4> focusLines{};
    ChatWindow *focused = nullptr;
};

} // namespace halyx
