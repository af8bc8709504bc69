#include "ui/MasterArea.h"

#include "chat/ChatWindow.h"
#include "chat/PickerState.h"
#include "chat/WindowList.h"

#include <QFrame>

namespace halyx {

MasterArea::MasterArea(WindowList &windowList, QWidget *parent)
    : QWidget(parent)
    , windows(windowList)
{
    for (QFrame *&line : frameLines) {
        line = new QFrame(this);
        line->setAutoFillBackground(true);
        line->hide();
    }
    setFrameColour(Qt::black);
    connect(&windows.picker(), &PickerState::displayChanged, this, &MasterArea::relayout);
    connect(&windows, &WindowList::windowAdded, this, [this](int, ChatWindow *window) {
        if (!makePanel)
            return;
        QWidget *panel = makePanel(window, this);
        panel->hide();
        chatPanels.insert(window, panel);
    });
    connect(&windows, &WindowList::windowAboutToBeRemoved, this, [this](int, ChatWindow *window) {
        frameRow(-1);
        if (QWidget *panel = chatPanels.take(window))
            panel->deleteLater();
    });
    connect(&windows, &WindowList::windowRemoved, this, &MasterArea::relayout);
}

void MasterArea::setGroupPanel(Group group, QWidget *panel)
{
    panel->setParent(this);
    groupPanels.insert(int(group), panel);
    relayout();
}

QWidget *MasterArea::panelFor(int row) const
{
    if (row < 0 || row >= windows.count())
        return nullptr;
    const WindowEntry &entry = windows.at(row);
    return entry.isHeader() ? groupPanels.value(int(entry.group)) : chatPanels.value(entry.window);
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
    QWidget *panel = row >= 0 && windows.picker().tilesDisplayed() && PickerState::isTile(windows.picker().state(row))
                         ? panelFor(row)
                         : nullptr;
    if (!panel || !panel->isVisible()) {
        for (QFrame *line : frameLines)
            line->hide();
        return;
    }
    const QRect r = panel->geometry();
    frameLines[0]->setGeometry(r.left(), r.top(), 1, r.height());
    frameLines[1]->setGeometry(r.left(), r.top(), r.width(), 1);
    frameLines[2]->setGeometry(r.left() + r.width() - 1, r.top(), 1, r.height());
    frameLines[3]->setGeometry(r.left(), r.top() + r.height() - 1, r.width(), 1);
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
    if (picker.tilesDisplayed())
        places = PickerState::tileRects(int(displayed.size()), width(), height());
    else if (!displayed.isEmpty())
        places = {rect()};

    QList<QWidget *> visible;
    for (int i = 0; i < displayed.size() && i < places.size(); ++i) {
        if (QWidget *panel = panelFor(displayed[i])) {
            panel->setGeometry(places[i]);
            visible << panel;
        }
    }
    const auto hideUnlessVisible = [&visible](QWidget *panel) {
        if (!visible.contains(panel))
            panel->hide();
    };
    for (QWidget *panel : std::as_const(groupPanels))
        hideUnlessVisible(panel);
    for (QWidget *panel : std::as_const(chatPanels))
        hideUnlessVisible(panel);
    for (QWidget *panel : std::as_const(visible))
        panel->show();
    for (QFrame *line : frameLines)
        line->hide();
}

void MasterArea::resizeEvent(QResizeEvent *)
{
    relayout();
}

} // namespace halyx
