/*
 * Shows the raw log's lines in a list view through RawLinesModel, which reads the shared RawLines
 * store directly and only learns of dropped and new lines when syncNow calls its sync. Each new
 * line starts a single-shot frame timer, but only while the page is visible, so a flood costs at
 * most one sync per frame; showEvent catches up after the page was hidden. The tool buttons and
 * the RawLog keep each other in step through signals, with QSignalBlocker stopping the echo. Typed
 * lines go to the server connection, and Up and Down in the input walk the InputHistory.
 */
#include "ui/RawDataPage.h"

#include "app/Client.h"
#include "base/OutgoingLines.h"
#include "net/ServerConnection.h"
#include "ui/Icons.h"

#include <QAbstractListModel>
#include <QAction>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace halyx {

namespace {

// Longest text the raw input line accepts, applied through setMaxLength.
constexpr int rawInputLength = 250;
// Every row is as wide as the longest line a server may send, so the horizontal scroll bar
// reaches the end of any line without measuring each one.
constexpr int widestLine = 512;

// Builds a tool button with its icon beside its caption; checkable ones serve as on/off toggles.
QToolButton *toolButton(QWidget *parent, const QString &icon, const QString &caption, const QString &hint, bool checkable)
{
    auto *button = new QToolButton(parent);
    button->setIcon(Icons::named(icon));
    button->setText(caption);
    button->setToolTip(hint);
    button->setCheckable(checkable);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

// Control characters drawn as their visible symbols, so NUL and the CTCP byte show up.
QString visible(const QString &line)
{
    QString shown = line;
    // Each code below 0x20 except tab is moved into the Unicode control pictures block by adding
    // 0x2400, so 0x00 becomes U+2400 and 0x01 becomes U+2401; tabs and all other characters stay
    // as they are.
    for (QChar &c : shown)
        if (c.unicode() < 0x20 && c != u'\t')
            c = QChar(0x2400 + c.unicode());
    return shown;
}

} // namespace

// The lines of a RawLines store as rows, up to the last sync: the store runs ahead while the
// page is hidden or between two frames, and sync() tells the view what changed in one step.
class RawLinesModel : public QAbstractListModel
{
public:
    // rowSize is the width of widestLine 'M' characters in this font by one text line's height.
    // The shown range starts empty at the store's first index.
    RawLinesModel(const RawLines &store, const QFont &font, QObject *parent)
        : QAbstractListModel(parent)
        , lines(store)
        , boldFont(font)
        , italicFont(font)
        , rowSize(QFontMetrics(font).horizontalAdvance(QString(widestLine, u'M')), QFontMetrics(font).height())
    {
        boldFont.setBold(true);
        italicFont.setItalic(true);
        shownFirst = shownEnd = lines.first();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // Rows stand for the absolute line numbers from shownFirst up to, but not including,
        // shownEnd; a valid parent has no children because this is a flat list.
        return parent.isValid() ? 0 : int(shownEnd - shownFirst);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        // A row whose line the store dropped since the last sync shows nothing until then.
        const qsizetype at = qsizetype(shownFirst + index.row() - lines.first());
        if (at < 0 || at >= lines.size())
            return {};
        switch (role) {
        case Qt::DisplayRole: return visible(lines.text(at));
        case Qt::FontRole:
            // Sent lines are bold, notes italic, and server lines return no font, so they keep the
            // view's fixed font.
            switch (lines.direction(at)) {
            case RawDirection::User: return boldFont;
            case RawDirection::Note: return italicFont;
            case RawDirection::Server: return {};
            }
            return {};
        // Every row gives the same precomputed size, which the view's uniform item sizes rely on.
        case Qt::SizeHintRole: return rowSize;
        default: return {};
        }
    }

    // Takes the store's dropped and new lines into the rows; returns how many rows left the top.
    int sync()
    {
        // Rows whose lines the store dropped are removed from the top first, then rows for new
        // lines are appended, each inside its begin/end pair. Example: shown 10 to 20, store 15 to
        // 25: rows 0 to 4 go, shownFirst becomes 15, rows 5 to 9 are inserted and 5 is returned.
        int removed = 0;
        const qint64 first = lines.first();
        if (first > shownFirst) {
            const qint64 gone = std::min(first, shownEnd) - shownFirst;
            if (gone > 0) {
                beginRemoveRows(QModelIndex(), 0, int(gone - 1));
                shownFirst += gone;
                removed = int(gone);
                endRemoveRows();
            }
            // The store dropped past every shown line, as after a clear: with shown 10 to 20 and
            // store first 30, all ten rows go and both ends jump to 30, so no rows for the gap are
            // inserted.
            if (shownEnd < first)
                shownFirst = shownEnd = first;
        }
        if (lines.end() > shownEnd) {
            const int count = rowCount();
            beginInsertRows(QModelIndex(), count, count + int(lines.end() - shownEnd) - 1);
            shownEnd = lines.end();
            endInsertRows();
        }
        return removed;
    }

private:
    // The model keeps only this reference, so the store must outlive it.
    const RawLines &lines;
    QFont boldFont;
    QFont italicFont;
    QSize rowSize;
    // Absolute line numbers of the shown range, counted the same way as the store's first() and
    // end().
    qint64 shownFirst = 0;
    qint64 shownEnd = 0;
};

RawDataPage::RawDataPage(Client &owner, QWidget *parent)
    : QWidget(parent)
    , client(owner)
{
    setObjectName(QStringLiteral("Raw Data"));
    RawLog &raw = client.rawLog();

    // Both toggles start from the raw log's current state.
    showToggle = toolButton(this, QStringLiteral("view-visible"), QStringLiteral("Show"), QStringLiteral("Show Raw Data"), true);
    showToggle->setObjectName(QStringLiteral("rawbuttonshow"));
    showToggle->setChecked(raw.isShowing());
    log = toolButton(this, QStringLiteral("document-save"), QStringLiteral("Log"), QStringLiteral("Log Raw Data to File"), true);
    log->setObjectName(QStringLiteral("rawbuttonlog"));
    log->setChecked(raw.isLogging());
    auto *clear = toolButton(this, QStringLiteral("edit-clear"), QStringLiteral("Clear"), QStringLiteral("Clear"), false);
    clear->setObjectName(QStringLiteral("rawbuttonclear"));

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    list = new QListView(this);
    list->setObjectName(QStringLiteral("rawtext"));
    list->setFont(fixed);
    // Uniform sizes, no wrapping and no eliding keep every row a single line of the size the model
    // reports.
    list->setUniformItemSizes(true);
    list->setWordWrap(false);
    list->setTextElideMode(Qt::ElideNone);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Per-item vertical scrolling makes the scroll bar count rows, which syncNow relies on when it
    // subtracts removed rows.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    model = new RawLinesModel(raw.lines(), fixed, this);
    list->setModel(model);
    // The standard Copy shortcut, active only while the list itself has focus because of the
    // widget shortcut context.
    auto *copy = new QAction(list);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    list->addAction(copy);
    connect(copy, &QAction::triggered, this, &RawDataPage::copySelection);

    rawInput = new QLineEdit(this);
    rawInput->setObjectName(QStringLiteral("rawinput"));
    rawInput->setMaxLength(rawInputLength);
    // Raw input works only while connected; the stateChanged connection below keeps this in step.
    rawInput->setEnabled(client.connection().isConnected());
    rawInput->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(showToggle);
    buttons->addWidget(log);
    buttons->addWidget(clear);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(list, 1);
    layout->addWidget(rawInput);

    // Single-shot: lineArrived starts it at most once per frame and syncNow stops it, so lines
    // arriving in between share one sync.
    syncTimer.setSingleShot(true);
    syncTimer.setInterval(frameMilliseconds);
    connect(&syncTimer, &QTimer::timeout, this, &RawDataPage::syncNow);

    connect(showToggle, &QToolButton::toggled, &raw, &RawLog::setShowing);
    connect(log, &QToolButton::toggled, &raw, [&raw](bool on) {
        if (on)
            raw.startLogging();
        else
            raw.stopLogging();
    });
    // The log can end without the button (a cleanup, a file that can't be written).
    connect(&raw, &RawLog::loggingChanged, log, [this](bool on) {
        const QSignalBlocker quiet(log);
        log->setChecked(on);
    });
    connect(&raw, &RawLog::showingChanged, showToggle, [this](bool on) {
        const QSignalBlocker quiet(showToggle);
        showToggle->setChecked(on);
    });
    // Clearing goes through the RawLog, whose pageCleared then syncs the view at once instead of
    // at the next frame.
    connect(clear, &QToolButton::clicked, &raw, &RawLog::clearPage);
    connect(&raw, &RawLog::pageCleared, this, &RawDataPage::syncNow);
    connect(&raw, &RawLog::lineAdded, this, &RawDataPage::lineArrived);
    connect(rawInput, &QLineEdit::returnPressed, this, &RawDataPage::sendInput);
    connect(&client.connection(), &ServerConnection::stateChanged, rawInput,
            [this] { rawInput->setEnabled(client.connection().isConnected()); });
}

RawDataPage::~RawDataPage() = default;

void RawDataPage::lineArrived()
{
    // A hidden page starts no timer, since showEvent syncs it; a running timer already covers this
    // line.
    if (!syncTimer.isActive() && isVisible())
        syncTimer.start();
}

void RawDataPage::syncNow()
{
    // Stopping the timer lets a direct call take the place of a pending frame sync.
    syncTimer.stop();
    QScrollBar *bar = list->verticalScrollBar();
    // Scrolled back: the reader is looking at something, so the same lines stay in sight.
    const bool follow = bar->value() >= bar->maximum();
    const int keep = bar->value();
    const int removed = model->sync();
    if (follow)
        list->scrollToBottom();
    else if (removed > 0)
        bar->setValue(qMax(0, keep - removed));
}

void RawDataPage::copySelection()
{
    // selectedRows comes in selection order, so rows are sorted to copy the lines top to bottom,
    // one per line, as displayed with control pictures.
    QModelIndexList rows = list->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList text;
    for (const QModelIndex &row : std::as_const(rows))
        text << row.data().toString();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text.join(u'\n'));
}

void RawDataPage::sendInput()
{
    const QString typed = rawInput->text().trimmed();
    if (typed.isEmpty())
        return;
    // The history keeps the typed form with "|", so recalling an entry shows what was typed.
    history.add(typed);
    // "|" stands for the CTCP marker, which a line edit cannot take.
    QString line = typed;
    line.replace(u'|', OutgoingLines::ctcpMarker);
    client.connection().sendLine(line);
    rawInput->clear();
}

bool RawDataPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == rawInput && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Up and Down are consumed even when the history has nothing to give; Up leaves the text
        // unchanged when there is no older entry, Down always replaces it.
        if (key == Qt::Key_Up) {
            if (const std::optional<QString> entry = history.up())
                rawInput->setText(*entry);
            return true;
        }
        if (key == Qt::Key_Down) {
            rawInput->setText(history.down());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RawDataPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Catches up on the lines that arrived while hidden, then focuses the input if it is usable.
    syncNow();
    if (rawInput->isEnabled())
        rawInput->setFocus();
}

} // namespace halyx
