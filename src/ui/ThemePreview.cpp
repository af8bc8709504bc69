/*
 * Builds the preview as a splitter: on the left, the transcript view in a sunken frame above the
 * entry line; on the right, the nick list. The widget owns the Transcript and NickList models
 * through unique_ptr, and the views hold references into them. setTheme rebuilds the whole
 * transcript, while the two look setters touch only their own view. An event filter on the
 * transcript view turns right-button presses and drags into colour picks and keeps the margin
 * overlay the same size as the view.
 */
#include "ui/ThemePreview.h"

#include "chat/NickList.h"
#include "chat/Transcript.h"
#include "themes/PreviewSample.h"
#include "ui/ChatEntry.h"
#include "ui/ChatTextView.h"
#include "ui/NickListView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

namespace halyx {

namespace {

// The nick list's starting width in pixels, handed to the splitter.
constexpr int nickListWidth = 80;
// Children can't collapse, so the nick list can be dragged no narrower than this.
constexpr int splitterMinimum = 25;
constexpr int entryHeight = 20;

// Draws the dotted rectangle of the text area over the transcript while it is switched on.
class MarginFrame : public QWidget
{
public:
    // Holds a reference to the page's showMargins flag. Toggling that flag then needs only a
    // repaint, with no setter. As a child of the view, the frame sits on top of the transcript.
    MarginFrame(ChatTextView *view, const bool &shown)
        : QWidget(view)
        , transcript(view)
        , on(shown)
    {
        // Mouse events pass through the overlay, so right clicks still reach the view and its
        // event filter.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!on)
            return;
        QPainter painter(this);
        QPen pen(Qt::white, 1, Qt::DotLine);
        // XOR drawing keeps the dotted line visible on any background colour the theme sets.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(pen);
        painter.drawRect(transcript->state().textArea());
    }

private:
    ChatTextView *transcript;
    const bool &on;
};

} // namespace

// The transcript starts with Theme::newTheme(). The constructor ends by passing that theme to
// setTheme, which writes the sample lines.
ThemePreview::ThemePreview(QWidget *parent)
    : QWidget(parent)
    , lines(std::make_unique<Transcript>(Theme::newTheme()))
    , members(std::make_unique<NickList>())
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);

    auto *client = new QWidget(splitter);
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *frame = new QFrame(client);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    view = new ChatTextView(*lines, frame);
    view->setObjectName(QStringLiteral("themePreviewTranscript"));
    frameLayout->addWidget(view);
    column->addWidget(frame, 1);
    entry = new ChatEntry(client);
    entry->setObjectName(QStringLiteral("themePreviewEntry"));
    entry->setPlainText(entrySample());
    entry->setMinimumHeight(entryHeight);
    column->addWidget(entry);

    nicks = new NickListView(*members, lines->theme().nickList, splitter);
    nicks->setObjectName(QStringLiteral("themePreviewNickList"));
    nicks->setMinimumWidth(splitterMinimum);
    splitter->addWidget(client);
    splitter->addWidget(nicks);
    // Only the transcript side stretches. From 400 and 80 pixels, widening the preview by 100
    // pixels gives all 100 to the left side.
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({400, nickListWidth});

    // NickGroup is built from each sample member's group value.
    for (const PreviewSample::Member &member : PreviewSample::members())
        members->add(NickGroup(member.group), member.nick);

    // The overlay is a child of the view, so it is deleted together with the view.
    marginFrame = new MarginFrame(view, showMargins);
    view->installEventFilter(this);
    setTheme(lines->theme());
}

ThemePreview::~ThemePreview()
{
    // The views refer to the transcript and the member list: they go first.
    delete view;
    delete nicks;
    // The other child widgets are deleted later by QWidget; nulling these two keeps them from
    // pointing at freed views.
    view = nullptr;
    nicks = nullptr;
}

void ThemePreview::setTheme(const Theme &theme)
{
    // Errors are added first, as server lines, so they appear above the sample conversation.
    lines->clear();
    lines->setTheme(theme);
    for (const QString &error : theme.errors)
        lines->addLine(LineKind::Server, error);
    for (const auto &[kind, text] : PreviewSample::lines())
        lines->addLine(kind, text);
    // The nick list and entry looks are pushed too, because setTheme is a full redraw.
    setNickListLook(theme.nickList);
    setEntryLook(theme.entry);
}

void ThemePreview::setNickListLook(const NickListLook &look)
{
    nicks->setLook(look);
}

void ThemePreview::setEntryLook(const EntryLook &look)
{
    entry->setLook(look);
}

void ThemePreview::setOwnNickname(const QString &nick)
{
    // The old nick is removed only when it differs from the new one. An empty nick removes the old
    // one and adds nothing.
    if (!ownNick.isEmpty() && ownNick != nick)
        members->remove(ownNick);
    ownNick = nick;
    if (!nick.isEmpty())
        members->add(NickGroup::Other, nick);
    nicks->setOwnNickname(nick);
}

void ThemePreview::toggleMarginFrame()
{
    showMargins = !showMargins;
    marginFrame->setGeometry(view->rect());
    // Raised so it is drawn above the view's other children, such as the scroll bar.
    marginFrame->raise();
    marginFrame->update();
}

QSize ThemePreview::textRoom() const
{
    // The bar is subtracted only while it is visible. A 500x300 view with a visible 16-pixel bar
    // gives 484x300.
    const int bar = view->scrollBar()->isVisible() ? view->scrollBar()->width() : 0;
    return QSize(view->width() - bar, view->height());
}

void ThemePreview::pickAt(const QPoint &point)
{
    // Points outside the view are ignored, so a right drag that leaves the view picks nothing.
    if (!view->rect().contains(point))
        return;
    // Renders a single 1x1 pixel of the view at the point. Its only pixel is the colour reported.
    const QImage shot = view->grab(QRect(point, QSize(1, 1))).toImage();
    if (!shot.isNull())
        Q_EMIT colourPicked(shot.pixelColor(0, 0));
}

bool ThemePreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *press = static_cast<QMouseEvent *>(event);
            if (press->button() == Qt::RightButton)
                pickAt(press->position().toPoint());
        } else if (event->type() == QEvent::MouseMove) {
            auto *move = static_cast<QMouseEvent *>(event);
            // The test is equality, so the drag picks only while the right button is the only one
            // held.
            if (move->buttons() == Qt::RightButton)
                pickAt(move->position().toPoint());
        } else if (event->type() == QEvent::Resize) {
            marginFrame->setGeometry(view->rect());
        }
    }
    // The base result is returned, so the view still receives every event, including the ones that
    // picked a colour.
    return QWidget::eventFilter(watched, event);
}

} // namespace halyx
