/*
 * Builds the panel for one chat window in one of two layouts, chosen once in the constructor by
 * whether the chat is a channel. A channel gets a splitter with a chat side (topic bar, transcript
 * and entry line) and a nick side (nick list over the Control button). Any other chat gets its
 * transcript over a row holding the entry line and the Control button. After either layout, the
 * constructor wires the parts that both share: submitted text, nickname and channel completion,
 * key scrolling, menu requests and theme changes. In non-channel chats nicks, topic and splitter
 * stay null, so the methods that touch the nick list test nicks first.
 */
#include "ui/ChatWindowView.h"

#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "ui/ChatTextView.h"
#include "ui/ElidedLabel.h"
#include "ui/FittingSplitter.h"
#include "ui/ChatEntry.h"
#include "ui/FormatMarks.h"
#include "ui/Icons.h"
#include "ui/NickListView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace halyx {

namespace {

// Starting width of the nick side, and the floor that the splitter and fitNickList both keep it
// above.
constexpr int nickSideWidth = 80;
constexpr int nickSideMinimum = 65;
// Height of the Control button under the nick list; the topic bar below uses its own fixed height.
constexpr int controlStripHeight = 22;
constexpr int topicBarHeight = 15;
constexpr int controlPanelWidth = 70;

} // namespace

ChatWindowView::ChatWindowView(ChatWindow &window, WindowList &windowList, QWidget *parent)
    : QFrame(parent)
    , chat(window)
    , windows(windowList)
{
    setFrameShape(QFrame::NoFrame);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(0);

    // Non-channel branch: the Control button sits right of the entry line at a fixed width, and
    // applyEntryAndListLooks later matches its height to the entry's.
    if (!chat.isChannel()) {
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        transcript = new ChatTextView(chat.transcript(), this);
        column->addWidget(transcript, 1);
        auto *strip = new QHBoxLayout;
        strip->setSpacing(2);
        entry = new ChatEntry(this);
        strip->addWidget(entry, 1);
        control = buildControlButton(this);
        control->setFixedWidth(controlPanelWidth);
        strip->addWidget(control);
        column->addLayout(strip);
        layout->addLayout(column);
    } else {
        // Channels split the chat side from the nick side; neither pane can be collapsed to
        // nothing.
        splitter = new FittingSplitter(Qt::Horizontal, this);
        splitter->setHandleWidth(3);
        splitter->setChildrenCollapsible(false);
        // buildChatSide sets topic, transcript and entry, which the shared wiring after this
        // branch needs.
        splitter->addWidget(buildChatSide(splitter));

        auto *side = new QWidget(splitter);
        side->setMinimumWidth(nickSideMinimum);
        auto *sideLayout = new QVBoxLayout(side);
        sideLayout->setContentsMargins(0, 0, 0, 0);
        sideLayout->setSpacing(0);
        // The nick list shows the chat's member model in the list look of the transcript's theme.
        nicks = new NickListView(*chat.nickList(), chat.transcript().theme().nickList, side);
        sideLayout->addWidget(nicks, 1);
        control = buildControlButton(side);
        control->setFixedHeight(controlStripHeight);
        sideLayout->addWidget(control);
        splitter->addWidget(side);
        // Stretch factor 1 on the chat side sends width gained or lost on a resize there, so the
        // nick side keeps its size. 600 : 80 is only the starting split.
        splitter->setStretchFactor(0, 1);
        splitter->setSizes({600, nickSideWidth});
        connect(splitter, &FittingSplitter::handleDoubleClicked, this, &ChatWindowView::fitNickList);
        layout->addWidget(splitter);
    }

    // Both branches have created entry and transcript by this point. Submitted text is passed on
    // with this chat attached, so a receiver knows its window.
    connect(entry, &ChatEntry::submitted, this, [this](const QString &text) { Q_EMIT textEntered(&chat, text); });
    // Both lambdas run each time completion asks, so they read the current state rather than a
    // snapshot. The first gives the channel's nicknames in row order, or only the chat's nick when
    // there is no list. The second gives the names of every open channel window.
    entry->setCompletionSources(
        [this] {
            QStringList nicknames;
            if (NickList *members = chat.nickList()) {
                for (int row = 0; row < members->count(); ++row)
                    nicknames << members->nickAt(row);
            } else {
                nicknames << chat.nick();
            }
            return nicknames;
        },
        [this] {
            QStringList channels;
            for (ChatWindow *open : windows.chatWindows())
                if (open->isChannel())
                    channels << open->channelName();
            return channels;
        });
    // Scrolling keys pressed in the entry line or the nick list scroll the transcript.
    entry->installEventFilter(this);
    FormatMarks::install(entry);
    entry->setAccessibleName(QStringLiteral("Message to ") + chat.label());
    transcript->setAccessibleName(QStringLiteral("Transcript of ") + chat.label());
    if (nicks)
        nicks->setAccessibleName(QStringLiteral("Members of ") + chat.label());
    if (nicks) {
        nicks->installEventFilter(this);
        // A right press with an entry selected opens the chat menu at the side panel's corner.
        nicks->setContextMenuPolicy(Qt::CustomContextMenu);
        // Asks for the menu with above false, at the top left corner of the nick side panel. With
        // nothing selected, a right press does nothing.
        connect(nicks, &QWidget::customContextMenuRequested, this, [this] {
            if (!selectedNicks().isEmpty())
                Q_EMIT menuRequested(&chat, nicks->parentWidget()->mapToGlobal(QPoint(0, 0)), false);
        });
        // Double-clicking a nickname opens or raises a private chat with that person.
        connect(nicks, &QAbstractItemView::doubleClicked, this, &ChatWindowView::openPrivateChatWith);
    }
    // Closing the transcript's find bar hands focus back to the entry line.
    connect(transcript, &ChatTextView::findClosed, this, &ChatWindowView::focusEntry);
    // Applied once here so the looks are right before any themeChanged arrives.
    applyEntryAndListLooks();
    // A chat may be given another theme while open (the uses table changed).
    connect(&chat.transcript(), &Transcript::themeChanged, this, &ChatWindowView::applyEntryAndListLooks);
}

// Reads the theme anew on each call, so the same method serves construction and later theme
// changes. Only a non-channel chat resizes Control, to the entry's current height, so the two line
// up in their row.
void ChatWindowView::applyEntryAndListLooks()
{
    const Theme &theme = chat.transcript().theme();
    entry->setLook(theme.entry);
    if (!chat.isChannel())
        control->setFixedHeight(entry->height());
    if (nicks)
        nicks->setLook(theme.nickList);
}

QWidget *ChatWindowView::buildChatSide(QWidget *parent)
{
    auto *side = new QWidget(parent);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // A long topic is cut to the window's width (whole in its tooltip); it never widens the window.
    topic = new ElidedLabel(chat.topicBarText(), side);
    topic->setFixedHeight(topicBarHeight);
    topic->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(&chat, &ChatWindow::topicChanged, topic, &ElidedLabel::setText);
    transcript = new ChatTextView(chat.transcript(), side);
    entry = new ChatEntry(side);
    column->addWidget(topic);
    column->addWidget(transcript, 1);
    column->addWidget(entry);
    return side;
}

QPushButton *ChatWindowView::buildControlButton(QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("Control"), parent);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    const char *icon = chat.kind() == ChatKind::Channel ? "system-users"
                       : chat.kind() == ChatKind::PrivateChat ? "user-available"
                                                                : "network-transmit-receive";
    button->setIcon(Icons::named(QLatin1String(icon)));
    connect(button, &QPushButton::clicked, this,
            [this] { Q_EMIT menuRequested(&chat, control->mapToGlobal(QPoint(0, 0)), true); });
    return button;
}

QStringList ChatWindowView::selectedNicks() const
{
    QStringList selected;
    if (!nicks)
        return selected;
    QModelIndexList rows = nicks->selectionModel()->selectedRows();
    // Selected rows arrive in the order they were picked. Sorting by row gives list order: picking
    // row 5 and then row 2 yields the nicknames of rows 2 and 5.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &row : rows)
        selected << row.data(NickList::NickRole).toString();
    return selected;
}

// Looks the partner up again after opening, so a window is raised only if one now exists. A chat
// that is already open is raised, not opened a second time.
void ChatWindowView::openPrivateChatWith(const QModelIndex &index)
{
    const QString nick = index.data(NickList::NickRole).toString();
    // A row without a nickname does nothing.
    if (nick.isEmpty())
        return;
    if (!windows.findPrivateChat(nick))
        windows.openPrivateChat(nick);
    if (ChatWindow *partner = windows.findPrivateChat(nick))
        windows.bringToFront(partner);
}

void ChatWindowView::setOwnNickname(const QString &nick)
{
    if (nicks)
        nicks->setOwnNickname(nick);
}

void ChatWindowView::focusEntry()
{
    entry->setFocus();
}

// Gets key presses from the entry line and the nick list, both installed in the constructor. When
// scrollForKey maps the key to a step, the transcript scrolls and the event is consumed, so
// neither widget sees that key. Every other event is passed on.
bool ChatWindowView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == entry || (nicks && watched == nicks))) {
        if (const auto step = ChatTextView::scrollForKey(static_cast<QKeyEvent *>(event))) {
            transcript->scroll(*step);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// nicks and splitter are built together for channels, so the nicks test covers both. The two pane
// sizes are summed and split again. With 600 + 80 = 680 and a fitting width of 120, the panes
// become 560 and 120; a fitting width of 40 is raised to 65, giving 615 and 65.
void ChatWindowView::fitNickList()
{
    if (!nicks)
        return;
    const QList<int> sizes = splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int width = std::max(nickSideMinimum, nicks->fittingWidth());
    splitter->setSizes({total - width, width});
}

} // namespace halyx
