/*
 * Gives every handle of a FittingSplitter a double-click hook. createHandle makes a
 * DoubleClickHandle, which reports its own index through the owner's handleDoubleClicked signal.
 */
#include "ui/FittingSplitter.h"

#include <QMouseEvent>

namespace halyx {

namespace {

class DoubleClickHandle : public QSplitterHandle
{
public:
    DoubleClickHandle(Qt::Orientation orientation, FittingSplitter *parent)
        : QSplitterHandle(orientation, parent)
        , owner(parent)
    {
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // Only the left button counts, and indexOf gives the handle's position among the
        // splitter's handles.
        if (event->button() == Qt::LeftButton)
            Q_EMIT owner->handleDoubleClicked(owner->indexOf(this));
    }

private:
    FittingSplitter *owner;
};

} // namespace

QSplitterHandle *FittingSplitter::createHandle()
{
    return new DoubleClickHandle(orientation(), this);
}

} // namespace halyx
