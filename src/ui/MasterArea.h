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

    void setGroupPanel(Group group, QWidget *panel);
    void setPanelFactory(PanelFactory factory) { makePanel = std::move(factory); }
    QWidget *panelFor(int row) const;
    QWidget *panelOf(const ChatWindow *window) const { return chatPanels.value(window); }

    void setFrameColour(const QColor &colour);
    // Outlines the panel of row (a tile), or hides the outline for -1.
    void frameRow(int row);

    // Places the visible panels again.
    void relayout();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    WindowList &windows;
    PanelFactory makePanel;
    QHash<int, QWidget *> groupPanels;
    QHash<const ChatWindow *, QWidget *> chatPanels;
    std::array<QFrame *, 4> frameLines{};
};

} // namespace halyx
