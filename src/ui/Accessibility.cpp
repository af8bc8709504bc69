/*
 * Makes two widgets that draw their own contents appear to assistive tools as lists of rows, and
 * gives names to unnamed fields. A factory registered once with QAccessible matches the window
 * picker and the chat text view by class name and wraps each in a DrawnList subclass. DrawnList
 * builds a RowInterface for a row only when one is asked for, registers it and caches its id by
 * position. Each RowInterface stores no text of its own: it calls lambdas supplied by its list, so
 * it reports the current data. The subclasses drop the cached rows when their source adds,
 * removes, clears or drops lines.
 */
#include "ui/Accessibility.h"

#include "chat/ChatWindow.h"
#include "chat/PickerState.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "ui/ChatTextView.h"
#include "ui/WindowPicker.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QHeaderView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

namespace halyx::Accessibility {

namespace {

// One row of a list the client draws itself: what it says and how it stands come from its list.
class RowInterface : public QAccessibleInterface
{
public:
    using Describe = std::function<QString(int row, QAccessible::Text kind)>;
    using StateOf = std::function<QAccessible::State(int row)>;
    using RectOf = std::function<QRect(int row)>;

    // The row position is fixed for the life of the interface; owner is the list interface that
    // made it, and parent() returns it.
    RowInterface(QAccessibleInterface *owner, int row, QAccessible::Role role, Describe describeRow, StateOf stateOfRow,
                 RectOf rectOfRow)
        : list(owner), index(row), rowRole(role), describe(std::move(describeRow)), stateOf(std::move(stateOfRow)),
          rectOf(std::move(rectOfRow))
    {
    }

    // A row is only as valid as its list, and it takes its window from the list.
    bool isValid() const override { return list && list->isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return list->window(); }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return list; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    // Text, rect and state are computed on every call from the stored row, through the list's
    // lambdas.
    QString text(QAccessible::Text kind) const override { return describe(index, kind); }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return rectOf(index); }
    QAccessible::Role role() const override { return rowRole; }
    QAccessible::State state() const override { return stateOf(index); }

private:
    QAccessibleInterface *list;
    int index;
    QAccessible::Role rowRole;
    Describe describe;
    StateOf stateOf;
    RectOf rectOf;
};

// A widget shown to assistive tools as a list of rows it draws itself. Row interfaces are made
// when asked for and dropped when the rows change.
class DrawnList : public QAccessibleWidget
{
public:
    // fallbackName: the name while the widget has no accessible name of its own.
    DrawnList(QWidget *widget, const QString &fallbackName)
        : QAccessibleWidget(widget, QAccessible::List)
        , fallback(fallbackName)
    {
    }
    // Deletes every row interface registered for this list, since each holds a raw pointer back to
    // it.
    ~DrawnList() override { forgetRows(); }

    QString text(QAccessible::Text kind) const override
    {
        const QString own = QAccessibleWidget::text(kind);
        // The fallback replaces only an empty Name; every other kind of text passes through
        // unchanged.
        return kind == QAccessible::Name && own.isEmpty() ? fallback : own;
    }

    int childCount() const override { return rowCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= rowCount())
            return nullptr;
        // An index with no cached entry yields a default id, so a new row is made, registered and
        // its id cached for later calls.
        if (const auto id = rows.value(index))
            return QAccessible::accessibleInterface(id);
        auto *row = makeRow(index);
        rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    // Only rows already made are searched, so a row that was never requested gives -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto row = rows.cbegin(); row != rows.cend(); ++row)
            if (QAccessible::accessibleInterface(row.value()) == child)
                return row.key();
        return -1;
    }
    // The hit test walks rows from the top and creates an interface for each row it passes. It
    // compares against each row's global rect.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int index = 0; index < rowCount(); ++index)
            if (QAccessibleInterface *row = child(index); row && row->rect().contains(x, y))
                return row;
        return nullptr;
    }
    // Const because rows is mutable. Deleting the ids invalidates any row pointer handed out
    // earlier, so no cached interface outlives the positions it was made for.
    void forgetRows() const
    {
        for (const QAccessible::Id id : std::as_const(rows))
            QAccessible::deleteAccessibleInterface(id);
        rows.clear();
    }

protected:
    // Each subclass supplies the row count and builds one row interface for a position.
    virtual int rowCount() const = 0;
    virtual QAccessibleInterface *makeRow(int index) const = 0;

private:
    QString fallback;
    mutable QHash<int, QAccessible::Id> rows;
};

class PickerInterface : public DrawnList
{
public:
    explicit PickerInterface(WindowPicker *picker)
        : DrawnList(picker, QStringLiteral("Window List"))
    {
        // The picker is the context object, so these connections end when the picker is destroyed.
        // Adding or removing a window shifts later positions.
        WindowList &windows = picker->windowList();
        QObject::connect(&windows, &WindowList::windowAdded, picker, [this] { forgetRows(); });
        QObject::connect(&windows, &WindowList::windowRemoved, picker, [this] { forgetRows(); });
    }

protected:
    WindowPicker *picker() const { return static_cast<WindowPicker *>(widget()); }
    int rowCount() const override { return picker()->windowList().count(); }
    QAccessibleInterface *makeRow(int index) const override
    {
        // The window list may have shrunk since the row was made, so an out-of-range row reads as
        // empty. Name is the list's caption. Description says "New text" only for a non-header
        // entry whose window has activity.
        const auto describe = [this](int row, QAccessible::Text kind) -> QString {
            const WindowList &windows = picker()->windowList();
            if (row >= windows.count())
                return {};
            const WindowEntry &entry = windows.at(row);
            if (kind == QAccessible::Name)
                return windows.caption(row);
            if (kind == QAccessible::Description && !entry.isHeader() && entry.window->hasActivity())
                return QStringLiteral("New text");
            return {};
        };
        // The picker's per-row value maps as follows: Shown becomes selected, a tile value becomes
        // checked, and Hovered becomes hot-tracked. Visibility comes from the scroll window. For
        // example, with firstRow 5 and visibleRows 10, row 4 gives shownAt -1 and row 15 gives 10,
        // so both are invisible, while rows 5 to 14 are visible.
        const auto stateOf = [this](int row) {
            const PickerState &model = picker()->windowList().picker();
            QAccessible::State state;
            state.selectable = true;
            state.focusable = true;
            const int value = model.state(row);
            state.selected = value == PickerState::Shown;
            state.checkable = true;
            state.checked = PickerState::isTile(value);
            state.hotTracked = value == PickerState::Hovered;
            const int shownAt = row - model.firstRow();
            state.invisible = shownAt < 0 || shownAt >= model.visibleRows();
            state.offscreen = state.invisible;
            return state;
        };
        // The y offset counts whole rows from the first shown row: row firstRow+2 sits at 2 ×
        // rowHeight. Rows above the scroll window get a negative y. The point is then mapped to
        // global coordinates.
        const auto rectOf = [this](int row) {
            const int y = (row - picker()->windowList().picker().firstRow()) * WindowPicker::rowHeight;
            return QRect(picker()->mapToGlobal(QPoint(0, y)), QSize(picker()->width(), WindowPicker::rowHeight));
        };
        // makeRow is const but the row needs a non-const parent pointer, hence the cast.
        return new RowInterface(const_cast<PickerInterface *>(this), index, QAccessible::ListItem, describe, stateOf, rectOf);
    }
};

class TranscriptInterface : public DrawnList
{
public:
    explicit TranscriptInterface(ChatTextView *view)
        : DrawnList(view, QStringLiteral("Transcript"))
    {
        Transcript &text = view->transcript();
        // Clearing the transcript or dropping its oldest lines renumbers the lines, so cached rows
        // are discarded.
        QObject::connect(&text, &Transcript::cleared, view, [this] { forgetRows(); });
        QObject::connect(&text, &Transcript::linesDropped, view, [this] { forgetRows(); });
    }

protected:
    ChatTextView *view() const { return static_cast<ChatTextView *>(widget()); }
    // lineCount is a qsizetype but accessible child indices are int, so the count is clamped to
    // INT_MAX.
    int rowCount() const override { return int(qMin<qsizetype>(view()->transcript().lineCount(), INT_MAX)); }
    QAccessibleInterface *makeRow(int index) const override
    {
        // Only Name and Value carry the line. Its stored bytes are decoded as UTF-8.
        const auto describe = [this](int line, QAccessible::Text kind) -> QString {
            if (kind != QAccessible::Name && kind != QAccessible::Value)
                return {};
            return QString::fromUtf8(view()->transcript().lineText(line));
        };
        // Visibility is judged by the line's first wrapped row against the viewport's top and last
        // visible rows. A line whose first row has scrolled above the top counts as invisible even
        // if later rows still show.
        const auto stateOf = [this](int line) {
            QAccessible::State state;
            state.readOnly = true;
            const TranscriptViewport &shown = view()->state();
            const qsizetype row = view()->transcript().firstRowOfLine(line);
            state.invisible = row < shown.topRow() || row > shown.lastVisibleRow();
            state.offscreen = state.invisible;
            return state;
        };
        // The rect starts at the line's first wrapped row, converted to view coordinates, and
        // takes that row's height and the usable width. A wrapped line therefore reports only its
        // first row's area.
        const auto rectOf = [this](int line) {
            const Transcript &text = view()->transcript();
            const TranscriptViewport &shown = view()->state();
            const Transcript::RowInfo row = text.row(text.firstRowOfLine(line));
            return QRect(view()->mapToGlobal(QPoint(0, shown.viewY(row.y))), QSize(shown.usableWidth(), row.height));
        };
        return new RowInterface(const_cast<TranscriptInterface *>(this), index, QAccessible::StaticText, describe, stateOf,
                                rectOf);
    }
};

// Matches the fully qualified class name. Returning nullptr leaves every other object to Qt's own
// interfaces.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("halyx::WindowPicker"))
        return new PickerInterface(static_cast<WindowPicker *>(object));
    if (className == QLatin1String("halyx::ChatTextView"))
        return new TranscriptInterface(static_cast<ChatTextView *>(object));
    return nullptr;
}

// The text of the label placed before a field in a form or grid layout, if any.
QString labelBefore(QWidget *field)
{
    // Scans every layout under the parent, nested ones included, and the first label found wins. A
    // form layout's label for the field is checked first. Next comes the item just before the
    // field in a box layout. Last is the cell directly to its left in the same row of a grid.
    QWidget *parent = field->parentWidget();
    if (!parent)
        return {};
    for (QLayout *layout : parent->findChildren<QLayout *>()) {
        if (auto *form = qobject_cast<QFormLayout *>(layout)) {
            if (QWidget *label = form->labelForField(field))
                if (auto *text = qobject_cast<QLabel *>(label))
                    return text->text();
        }
        if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
            const int at = box->indexOf(field);
            if (at > 0)
                if (auto *text = qobject_cast<QLabel *>(box->itemAt(at - 1)->widget()))
                    return text->text();
        }
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            const int at = grid->indexOf(field);
            // The field is not in this grid, so the next layout is tried.
            if (at < 0)
                continue;
            int row, column, rows, columns;
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            if (column > 0)
                if (QLayoutItem *item = grid->itemAtPosition(row, column - 1))
                    if (auto *text = qobject_cast<QLabel *>(item->widget()))
                        return text->text();
        }
    }
    return {};
}

// Strips mnemonic ampersands, then one trailing colon, then surrounding space: "&Nickname:"
// becomes "Nickname". The colon check runs before trimming, so "Port: " becomes "Port:".
QString cleaned(QString text)
{
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

} // namespace

void install()
{
    // A function-local static is initialised only once, so the factory is installed once however
    // often install() is called.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void nameUnnamed(QWidget *root)
{
    // Skips widgets that already have a name and Qt's internal "qt_" children. A button qualifies
    // only when its text, without ampersands, is blank. Header views are skipped. Otherwise only
    // line edits, spin boxes, combo boxes, plain text edits and item views qualify.
    const auto needsName = [](QWidget *widget) {
        if (!widget->accessibleName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_")))
            return false;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return button->text().remove(QLatin1Char('&')).trimmed().isEmpty();
        if (qobject_cast<QHeaderView *>(widget))
            return false; // read through its table
        return qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QComboBox *>(widget)
            || qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QAbstractItemView *>(widget);
    };
    // findChildren is recursive, so every descendant of root is visited.
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        // A combo box's own line edit is named through the combo box.
        if (qobject_cast<QLineEdit *>(widget) && qobject_cast<QComboBox *>(widget->parentWidget()))
            continue;
        if (!needsName(widget))
            continue;
        // Sources are tried in order: tooltip, then placeholder text (line edit or plain text
        // edit), then the neighbouring label.
        QString name = widget->toolTip();
        if (name.isEmpty())
            if (auto *line = qobject_cast<QLineEdit *>(widget))
                name = line->placeholderText();
        if (name.isEmpty())
            if (auto *text = qobject_cast<QPlainTextEdit *>(widget))
                name = text->placeholderText();
        if (name.isEmpty())
            name = labelBefore(widget);
        // Else the box or the tab page it sits in names it.
        for (QWidget *above = widget->parentWidget(); name.isEmpty() && above && above != root; above = above->parentWidget()) {
            // Climbing stops at root. A group box supplies its title. An ancestor whose parent is
            // the stacked widget inside a QTabWidget is a tab page, so its tab text is used.
            if (auto *group = qobject_cast<QGroupBox *>(above))
                name = group->title();
            else if (auto *pages = qobject_cast<QStackedWidget *>(above->parentWidget()))
                if (auto *tabs = qobject_cast<QTabWidget *>(pages->parentWidget()))
                    name = tabs->tabText(tabs->indexOf(above));
        }
        // A widget with no source found stays unnamed. Any name found is cleaned first.
        if (!name.isEmpty())
            widget->setAccessibleName(cleaned(name));
    }
}

} // namespace halyx::Accessibility
