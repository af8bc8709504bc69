#include "ui/RawDataPage.h"

#include "app/Client.h"
#include "base/OutgoingLines.h"
#include "net/ServerConnection.h"
#include "ui/Icons.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace halyx {

namespace {

constexpr int rawInputLength = 250;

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
    for (QChar &c : shown)
        if (c.unicode() < 0x20 && c != u'\t')
            c = QChar(0x2400 + c.unicode());
    return shown;
}

} // namespace

RawDataPage::RawDataPage(Client &owner, QWidget *parent)
    : QWidget(parent)
    , client(owner)
{
    setObjectName(QStringLiteral("Raw Data"));
    RawLog &raw = client.rawLog();

    showToggle = toolButton(this, QStringLiteral("view-visible"), QStringLiteral("Show"), QStringLiteral("Show Raw Data"), true);
    showToggle->setObjectName(QStringLiteral("rawbuttonshow"));
    showToggle->setChecked(raw.isShowing());
    log = toolButton(this, QStringLiteral("document-save"), QStringLiteral("Log"), QStringLiteral("Log Raw Data to File"), true);
    log->setObjectName(QStringLiteral("rawbuttonlog"));
    log->setChecked(raw.isLogging());
    auto *clear = toolButton(this, QStringLiteral("edit-clear"), QStringLiteral("Clear"), QStringLiteral("Clear"), false);
    clear->setObjectName(QStringLiteral("rawbuttonclear"));

    text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("rawtext"));
    text->setReadOnly(true);
    text->setMaximumBlockCount(maxShownLines);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    rawInput = new QLineEdit(this);
    rawInput->setObjectName(QStringLiteral("rawinput"));
    rawInput->setMaxLength(rawInputLength);
    rawInput->setEnabled(client.connection().isConnected());
    rawInput->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(showToggle);
    buttons->addWidget(log);
    buttons->addWidget(clear);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(text, 1);
    layout->addWidget(rawInput);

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
    connect(clear, &QToolButton::clicked, &raw, &RawLog::clearPage);
    connect(&raw, &RawLog::pageCleared, text, &QPlainTextEdit::clear);
    connect(&raw, &RawLog::lineAdded, this, &RawDataPage::addLine);
    connect(rawInput, &QLineEdit::returnPressed, this, &RawDataPage::sendInput);
    connect(&client.connection(), &ServerConnection::stateChanged, rawInput,
            [this] { rawInput->setEnabled(client.connection().isConnected()); });
}

void RawDataPage::addLine(const QString &line, RawDirection direction)
{
    QScrollBar *bar = text->verticalScrollBar();
    // Scrolled back by more than a page: the reader is looking at something; don't move.
    const bool follow = bar->maximum() - bar->value() <= bar->pageStep();
    const int keep = bar->value();

    QTextCharFormat format;
    format.setFontWeight(direction == RawDirection::User ? QFont::Bold : QFont::Normal);
    format.setFontItalic(direction == RawDirection::Note);
    QTextCursor cursor(text->document());
    cursor.movePosition(QTextCursor::End);
    if (!text->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(visible(line), format);

    if (follow)
        bar->setValue(bar->maximum());
    else
        bar->setValue(keep);
}

void RawDataPage::sendInput()
{
    const QString typed = rawInput->text().trimmed();
    if (typed.isEmpty())
        return;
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
    if (rawInput->isEnabled())
        rawInput->setFocus();
}

} // namespace halyx
