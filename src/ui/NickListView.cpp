/*
 * Paints the members of a NickList with a private delegate that takes its colours, font and row
 * height from the view's own copy of a NickListLook. setLook replaces that copy, sets the
 * empty-area colour through the palette and forces a new layout, because uniform item sizes cache
 * the row size. fittingWidth measures the display text of every row in the look's font to suggest
 * a width for the list.
 */
#include "ui/NickListView.h"

#include "chat/NickList.h"
#include "themes/Colour.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace halyx {

namespace {

class NickDelegate : public QStyledItemDelegate
{
public:
    explicit NickDelegate(NickListView *owner)
        : QStyledItemDelegate(owner)
        , view(owner)
    {
    }

    // Every row is as wide as the viewport and as tall as the look's row height, whatever the item
    // holds.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(view->viewport()->width(), view->look().rowHeight());
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const NickListLook &look = view->look();
        const auto group = NickGroup(index.data(NickList::GroupRole).toInt());
        const bool selected = option.state & QStyle::State_Selected;
        ColourValue back = look.slimeBackColour;
        ColourValue text = look.slimeTextColour;
        // Colours are picked in layers. The group sets both colours, the user's own nick then
        // replaces only the text colour, and selection replaces both last. So a selected operator
        // row with the user's own nick is drawn in the selection colours.
        if (group == NickGroup::Operator) {
            back = look.opBackColour;
            text = look.opTextColour;
        } else if (group == NickGroup::Voiced) {
            back = look.voiceBackColour;
            text = look.voiceTextColour;
        }
        // The nick is compared without regard to case, so "Bob" matches an own nickname of "bob".
        if (index.data(NickList::NickRole).toString().compare(view->ownNickname(), Qt::CaseInsensitive) == 0)
            text = look.meTextColour;
        if (selected) {
            back = look.selectBackColour;
            text = look.selectTextColour;
        }
        painter->fillRect(option.rect, Colours::toQColor(back));
        painter->setFont(look.font());
        painter->setPen(Colours::toQColor(text));
        const QFontMetrics metrics(look.font());
        // Draws the display text, not NickRole, 3 px in from the left, with its baseline at 2 px
        // below the row's top plus the font's ascent.
        painter->drawText(option.rect.left() + 3, option.rect.top() + 2 + metrics.ascent(), index.data().toString());
    }

private:
    NickListView *view;
};

} // namespace

NickListView::NickListView(NickList &members, const NickListLook &look, QWidget *parent)
    : QListView(parent)
    , colours(look)
{
    setModel(&members);
    setItemDelegate(new NickDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLook(look);
}

void NickListView::setLook(const NickListLook &look)
{
    colours = look;
    QPalette background = palette();
    background.setColor(QPalette::Base, Colours::toQColor(look.backColour));
    setPalette(background);
    // Rows are sized by the delegate from the look; uniform sizes are cached until told.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void NickListView::setOwnNickname(const QString &nick)
{
    ownNick = nick;
    viewport()->update();
}

// Example: if the widest nick measures 80 px, the width is 95. If the rows at their full height
// would be taller than the viewport, 12 more is added for the scroll bar, giving 107.
int NickListView::fittingWidth() const
{
    const QFontMetrics metrics(colours.font());
    int widest = 0;
    for (int row = 0; row < model()->rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(model()->index(row, 0).data().toString()));
    int width = widest + 15;
    if (colours.rowHeight() * model()->rowCount() > viewport()->height())
        width += 12;
    return width;
}

} // namespace halyx
