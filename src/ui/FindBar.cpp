/*
 * Builds a hidden search bar: a field, a match counter and previous, next and close buttons. It
 * searches nothing itself. It re-emits the text and the navigation requests as signals, and
 * whatever does the searching reports back through showPosition(). An event filter on the field
 * maps Enter, Shift+Enter and Escape to next, previous and close.
 */
#include "ui/FindBar.h"

#include "ui/Icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace halyx {

namespace {

QToolButton *barButton(QWidget *parent, const QString &icon, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setIcon(Icons::named(icon));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setAutoRaise(true);
    // NoFocus keeps the keyboard focus in the field while the buttons are clicked.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

FindBar::FindBar(QWidget *parent)
    : QFrame(parent)
    , text(new QLineEdit(this))
    , position(new QLabel(this))
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    text->setPlaceholderText(QStringLiteral("Find"));
    text->setAccessibleName(QStringLiteral("Find"));
    text->setClearButtonEnabled(true);
    text->installEventFilter(this);
    // Reserves room for four-digit counts, so the label does not resize while matches are counted.
    position->setMinimumWidth(position->fontMetrics().horizontalAdvance(QStringLiteral("0000 of 0000")));
    position->setAccessibleName(QStringLiteral("Matches"));
    QToolButton *previous = barButton(this, QStringLiteral("go-up"), QStringLiteral("Previous Match (Shift+Enter)"));
    QToolButton *next = barButton(this, QStringLiteral("go-down"), QStringLiteral("Next Match (Enter)"));
    QToolButton *closer = barButton(this, QStringLiteral("window-close"), QStringLiteral("Close (Escape)"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(text, 1);
    layout->addWidget(position);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(closer);
    setMinimumWidth(280);

    // The counter is cleared before textChanged is emitted, so a receiver that calls
    // showPosition() at once sets it again. If nothing did and the text is not empty, "No matches"
    // is shown; empty text leaves the counter blank.
    connect(text, &QLineEdit::textChanged, this, [this](const QString &value) {
        position->clear();
        Q_EMIT textChanged(value);
        if (!value.isEmpty() && position->text().isEmpty())
            position->setText(QStringLiteral("No matches"));
    });
    connect(previous, &QToolButton::clicked, this, &FindBar::previousRequested);
    connect(next, &QToolButton::clicked, this, &FindBar::nextRequested);
    connect(closer, &QToolButton::clicked, this, &FindBar::close);
    // The bar starts hidden until open() is called.
    hide();
}

QString FindBar::positionText() const
{
    return position->text();
}

void FindBar::open()
{
    show();
    raise();
    text->setFocus(Qt::ShortcutFocusReason);
    // Selecting all lets new typing replace the previous search.
    text->selectAll();
}

void FindBar::showPosition(int current, int count)
{
    // `current` is zero-based. Example: current 0 with count 5 gives "1 of 5".
    position->setText(count == 0 ? QStringLiteral("No matches") : QStringLiteral("%1 of %2").arg(current + 1).arg(count));
}

void FindBar::close()
{
    hide();
    position->clear();
    {
        // The blocker keeps clearing the field from emitting textChanged; receivers get closed()
        // instead.
        const QSignalBlocker quiet(text);
        text->clear();
    }
    Q_EMIT closed();
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    // Return and keypad Enter act alike. Returning true keeps the key from reaching the field.
    if (watched == text && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (key->modifiers() & Qt::ShiftModifier)
                Q_EMIT previousRequested();
            else
                Q_EMIT nextRequested();
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        default:
            break;
        }
    }
    // Every other event goes on to the base filter.
    return QFrame::eventFilter(watched, event);
}

} // namespace halyx
