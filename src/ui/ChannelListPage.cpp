/*
 * Builds the channel list page: a toolbar of actions, user-count and keyword filter inputs, a
 * progress gauge and a tree view over the client's ChannelList model. A local delegate paints the
 * topic column and renders the topic's formatting codes. Get Channel List copies the filter
 * widgets into the model through readFilter() and asks the client for a list. Re-Filter applies a
 * new filter to the list already held. The model's busyChanged, refused and progress signals and
 * the connection's stateChanged drive setBusy() and updateButtons(), which enable buttons from the
 * busy state, the login state and whether a list has arrived.
 */
#include "ui/ChannelListPage.h"

#include "app/Client.h"
#include "chat/TextFormat.h"
#include "net/ServerConnection.h"
#include "themes/Colour.h"
#include "themes/Theme.h"
#include "tools/ChannelList.h"
#include "tools/Favourites.h"
#include "chat/WindowList.h"
#include "ui/Icons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace halyx {

namespace {

// Draws a topic with its formatting codes as bold, underlined and coloured text.
class TopicDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A copy with its text cleared lets the style paint the background, selection and focus
        // without its own plain rendering of the topic.
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        const QWidget *widget = option.widget;
        // Without a widget there is no style to ask, so only the formatted runs below are drawn.
        QStyle *style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);

        const QString topic = index.data(ChannelList::FormattedTopicRole).toString();
        const bool selected = option.state & QStyle::State_Selected;
        const QColor normalText = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QColor background = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        // A palette reference of Colours::paletteSize or more falls back to the cell's own text or
        // background colour, so a selected row keeps its highlight colours.
        const auto colourOf = [&](quint8 ref, const QColor &fallback) {
            return ref < Colours::paletteSize ? Colours::toQColor(Colours::palette(ref)) : fallback;
        };

        painter->save();
        // Clipping keeps a long topic inside its cell, and the loop also stops once no width is
        // left.
        painter->setClipRect(option.rect);
        QRect area = option.rect.adjusted(3, 0, -3, 0);
        static const IgnoredCodes none;
        // The state is fresh for each paint, so formatting never carries over from one row to the
        // next.
        FormatState state(LineKind::Other, false, none);
        QStringView rest(topic);
        while (!rest.isEmpty() && area.width() > 0) {
            // A code character draws nothing: it only changes the state, and the text after it is
            // passed to apply() as well.
            if (IrcCodes::isCode(rest.front())) {
                const QChar code = rest.front();
                rest = rest.mid(1);
                state.apply(code, rest);
                continue;
            }
            // A run is the stretch up to the next code character, drawn with one font and one pair
            // of colours.
            qsizetype length = 0;
            while (length < rest.size() && !IrcCodes::isCode(rest.at(length)))
                ++length;
            const QString run = rest.left(length).toString();
            rest = rest.mid(length);
            const WordStyle look = state.style();
            QFont font = option.font;
            font.setBold(look.bold());
            font.setUnderline(look.underline());
            painter->setFont(font);
            const int width = QFontMetrics(font).horizontalAdvance(run);
            // The run's cell is exactly as wide as its advance, so runs abut. For example, a
            // 40-pixel run that starts at x=3 moves the next run to x=43.
            const QRect cell(area.left(), area.top(), width, area.height());
            // The background is filled only when the style is opaque; otherwise the background the
            // style drew shows through.
            if (look.opaque())
                painter->fillRect(cell, colourOf(look.backColour(), background));
            painter->setPen(colourOf(look.textColour(), normalText));
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, run);
            area.setLeft(area.left() + width);
        }
        painter->restore();
    }
};

} // namespace

ChannelListPage::ChannelListPage(Client &owner, QWidget *parent)
    : QWidget(parent)
    , client(owner)
{
    setObjectName(QStringLiteral("Channel List"));
    ChannelList &channels = client.channelList();

    auto *tools = new QToolBar(this);
    // addButton() only creates a button and records it in buttons; place() puts it on the toolbar.
    const auto place = [tools](QToolButton *button) { tools->addWidget(button); };
    getList = addButton(QStringLiteral("Get Channel List"), QStringLiteral("view-refresh"));
    shortList = addButton(QStringLiteral("Short List"), QStringLiteral("view-list-text"), true);
    joinSelected = addButton(QStringLiteral("Join Selected Channel"), QStringLiteral("go-jump"));
    addFavourite = addButton(QStringLiteral("Add Selected Channel to Favorite Channels List"), QStringLiteral("bookmark-new"));
    refilter = addButton(QStringLiteral("Re-Filter Channel List"), QStringLiteral("view-filter"));
    removeAdult = addButton(QStringLiteral("Remove Adult Themes"), QStringLiteral("security-high"), true);
    special = addButton(QStringLiteral("Use Special Channel List Processing"), QStringLiteral("configure"), true);
    // Buttons join the toolbar in the order they were created above.
    for (QToolButton *button : std::as_const(buttons))
        place(button);

    minimum = new QSpinBox(this);
    maximum = new QSpinBox(this);
    for (QSpinBox *box : {minimum, maximum})
        box->setRange(ChannelFilter::lowestUsers, ChannelFilter::highestUsers);
    // The starting bounds are 1 to 500 users, and both boxes share ChannelFilter's allowed range.
    minimum->setValue(1);
    maximum->setValue(500);
    minimum->setObjectName(QStringLiteral("minimumUsers"));
    maximum->setObjectName(QStringLiteral("maximumUsers"));
    keywordOn = new QCheckBox(QStringLiteral("Keyword"), this);
    // The field starts out holding the word "Keyword"; readFilter() passes both this text and the
    // checkbox state.
    keyword = new QLineEdit(QStringLiteral("Keyword"), this);
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("channelguage"));
    progress->setTextVisible(false);
    progress->setValue(0);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Users from"), this));
    filters->addWidget(minimum);
    filters->addWidget(new QLabel(QStringLiteral("to"), this));
    filters->addWidget(maximum);
    filters->addSpacing(12);
    filters->addWidget(keywordOn);
    filters->addWidget(keyword, 1);

    view = new QTreeView(this);
    view->setObjectName(QStringLiteral("channellist"));
    view->setModel(&channels);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only the topic column uses the formatting delegate; the name and user count columns are
    // drawn plainly.
    view->setItemDelegateForColumn(ChannelList::TopicColumn, new TopicDelegate(view));
    // The indicator is set before sorting is enabled, so the first sort is by name, ascending.
    view->header()->setSortIndicator(ChannelList::NameColumn, Qt::AscendingOrder);
    view->setSortingEnabled(true);
    view->setColumnWidth(ChannelList::NameColumn, 130);
    view->setColumnWidth(ChannelList::UsersColumn, 50);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addLayout(filters);
    layout->addWidget(progress);
    layout->addWidget(view, 1);

    // The filter is stored in the model before the request goes out, so the model holds the values
    // shown when the request was made.
    connect(getList, &QToolButton::clicked, this, [this] {
        client.channelList().setFilter(readFilter());
        // Whether Special is checked decides how the list is requested.
        client.requestChannelList(special->isChecked());
        // Buttons wait for the list (or the refusal) to come.
        for (QToolButton *button : {shortList, joinSelected, addFavourite, refilter, getList, removeAdult})
            button->setEnabled(false);
    });
    connect(refilter, &QToolButton::clicked, this, [this] {
        client.channelList().setFilter(readFilter());
        client.channelList().refilter();
    });
    connect(shortList, &QToolButton::toggled, this, [this](bool on) {
        // Short List hides the users column, the topic column and the header, leaving only names;
        // unchecking it restores them.
        view->setColumnHidden(ChannelList::UsersColumn, on);
        view->setColumnHidden(ChannelList::TopicColumn, on);
        view->setHeaderHidden(on);
    });
    // Both ways of joining go through joinRow(), which does nothing when channelAt() gives an
    // empty name.
    connect(joinSelected, &QToolButton::clicked, this, [this] { joinRow(view->currentIndex().row()); });
    connect(view, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) { joinRow(index.row()); });
    connect(addFavourite, &QToolButton::clicked, this, [this] {
        // This uses the current row, not the selection; an empty name adds nothing.
        const QString channel = client.channelList().channelAt(view->currentIndex().row());
        if (!channel.isEmpty())
            client.favourites().append(channel);
    });
    connect(&channels, &ChannelList::progress, progress, [this](int value, int most) {
        progress->setMaximum(most);
        // The value is capped at the maximum, so a count past the announced total shows a full
        // bar; for example, 700 of 500 shows 500.
        progress->setValue(qMin(value, most));
    });
    connect(&channels, &ChannelList::busyChanged, this, &ChannelListPage::setBusy);
    // A refusal ends the busy state too, which re-enables the view and, through setBusy(), marks
    // the page as listed.
    connect(&channels, &ChannelList::refused, this, [this] { setBusy(false); });
    connect(&client.connection(), &ServerConnection::stateChanged, this, &ChannelListPage::updateButtons);
    // Sets the starting enabled state before any signal has arrived.
    updateButtons();
}

// The hint serves as tooltip, object name and text, and button() later finds the button by that
// tooltip.
QToolButton *ChannelListPage::addButton(const QString &hint, const QString &icon, bool checkable)
{
    auto *button = new QToolButton(this);
    button->setToolTip(hint);
    button->setObjectName(hint);
    button->setIcon(Icons::named(icon));
    button->setText(hint);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    buttons << button;
    return button;
}

// Searches by tooltip in creation order and returns the first match, or nullptr for a hint that no
// button has.
QToolButton *ChannelListPage::button(const QString &hint) const
{
    for (QToolButton *candidate : buttons)
        if (candidate->toolTip() == hint)
            return candidate;
    return nullptr;
}

// Takes a snapshot of the filter widgets each time Get Channel List or Re-Filter is clicked.
ChannelFilter ChannelListPage::readFilter() const
{
    ChannelFilter filter;
    filter.minimumUsers = minimum->value();
    filter.maximumUsers = maximum->value();
    filter.keywordOn = keywordOn->isChecked();
    filter.keyword = keyword->text();
    filter.removeAdult = removeAdult->isChecked();
    return filter;
}

void ChannelListPage::setBusy(bool busy)
{
    // Any end of the busy state, a refusal included, sets listed; nothing here resets it, so the
    // list-dependent buttons stay unlocked from then on.
    if (!busy)
        listed = true;
    view->setEnabled(!busy);
    // While the list arrives it is drawn in the inactive colour.
    QPalette colours = view->palette();
    // The colour comes from the page's own palette, so leaving the busy state restores the normal
    // text colour.
    colours.setColor(QPalette::Text, palette().color(busy ? QPalette::PlaceholderText : QPalette::Text));
    view->setPalette(colours);
    updateButtons();
}

void ChannelListPage::updateButtons()
{
    // Get Channel List needs a login and no pending list. Remove Adult also works logged out once
    // a list has arrived. The other four need a received list. For example, after a list and a
    // logout, only Get Channel List is disabled. The Special button is not managed here.
    const bool busy = client.channelList().isBusy();
    const bool loggedIn = client.connection().state() == ConnectionState::LoggedIn;
    getList->setEnabled(loggedIn && !busy);
    removeAdult->setEnabled((loggedIn || listed) && !busy);
    for (QToolButton *button : {shortList, joinSelected, addFavourite, refilter})
        button->setEnabled(listed && !busy);
}

void ChannelListPage::joinRow(int row)
{
    const QString channel = client.channelList().channelAt(row);
    if (!channel.isEmpty())
        client.windows().joinByName(channel);
}

} // namespace halyx
