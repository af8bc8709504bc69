/*
 * Implements the entry line under a chat: a plain-text edit fixed to one line's height that hands
 * typed text on through submitted(). It keeps a history of sent lines for Up and Down and routes
 * Tab to word completion. event() takes shortcuts and Tab before the base class sees them, and
 * keyPressEvent() handles the format keys, Enter and the history. Pastes go through
 * insertFromMimeData(), which either inserts the text as usual or asks first and then submits the
 * whole paste.
 */
#include "ui/ChatEntry.h"

#include "themes/Colour.h"

#include "ui/TypingMap.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>

namespace halyx {

ChatEntry::ChatEntry(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // No wrapping and no scroll bars, so a single line shows, while pasted line breaks stay in the
    // text.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    document()->setDocumentMargin(1);
}

// One line of the entry's own font (at least the classic 20 pixels), so a large theme font keeps
// its descenders.
void ChatEntry::setLook(const EntryLook &look)
{
    setFont(look.font());
    // As high as one line of the theme's entry font, so large fonts are not cut off.
    setFixedHeight(sizeHint().height());
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Colours::toQColor(look.backColour));
    colours.setColor(QPalette::Text, Colours::toQColor(look.textColour));
    setPalette(colours);
}

QSize ChatEntry::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Takes the taller of height and line spacing, then adds twice the document margin, twice the
    // frame and 2. For example, a spacing of 17, a margin of 1 and a frame of 1 give 17+2+2+2 =
    // 23, never less than 20.
    const int line = qMax(metrics.height(), metrics.lineSpacing());
    const int height = line + 2 * int(document()->documentMargin()) + 2 * frameWidth() + 2;
    return QSize(QPlainTextEdit::sizeHint().width(), qMax(20, height));
}

void ChatEntry::setCompletionSources(Candidates nicknames, Candidates channels)
{
    nicknameSource = std::move(nicknames);
    channelSource = std::move(channels);
}

bool ChatEntry::event(QEvent *event)
{
    // A shortcut that TypingMap claims is consumed here, before the base class handles the event.
    if (TypingMap::claimShortcut(event))
        return true;
    // Tab would move the focus out of the entry (and a blank typed next would press whatever
    // button it reached): here it completes the word instead.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool otherModifiers = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // Backtab, or Tab with Shift, completes backwards; combinations with Ctrl, Alt or Meta are
        // left to the base class.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !otherModifiers) {
            completeWord(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void ChatEntry::completeWord(bool backwards)
{
    // A source that is not set gives no candidates instead of being called.
    const QStringList nicknames = nicknameSource ? nicknameSource() : QStringList();
    const QStringList channels = channelSource ? channelSource() : QStringList();
    const std::optional<TabCompletion::Edit> edit =
        completion.complete(text(), textCursor().position(), nicknames, channels, backwards);
    // With no edit, the text and the cursor stay as they were.
    if (!edit)
        return;
    // The whole text is replaced, then the cursor goes where the completion puts it.
    setPlainText(edit->text);
    QTextCursor cursor = textCursor();
    cursor.setPosition(edit->cursor);
    setTextCursor(cursor);
}

namespace {

QString withLineFeeds(const QString &text)
{
    QString normalised = text;
    // CRLF is replaced first so that it yields one break, not two: "a\r\nb\rc" becomes "a\nb\nc".
    return normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

} // namespace

int ChatEntry::linesToSend(const QString &text)
{
    int lines = 0;
    // Blank lines are not counted, so "a\n\nb\n" gives 2.
    for (const QString &line : withLineFeeds(text).split(u'\n'))
        if (!line.isEmpty())
            ++lines;
    return lines;
}

void ChatEntry::insertFromMimeData(const QMimeData *source)
{
    // A paste without text counts as zero lines and takes the usual path.
    const QString pasted = source && source->hasText() ? source->text() : QString();
    const int lines = linesToSend(pasted);
    // Pastes of up to three lines go in as usual; from four lines on, the user is asked first.
    if (lines <= linesPastedWithoutAsking) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    askToSendPaste(pasted, lines);
}

void ChatEntry::askToSendPaste(const QString &pasted, int lines)
{
    // Asked without a nested event loop: the answer arrives through finished().
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Paste"),
                                QStringLiteral("Send these %1 lines to the chat?").arg(lines), QMessageBox::NoButton, this);
    box->setInformativeText(QStringLiteral("They are sent one after another, a little apart, so the server does not "
                                           "disconnect you for flooding."));
    QPushButton *send = box->addButton(QStringLiteral("Send %1 Lines").arg(lines), QMessageBox::AcceptRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(send);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &QMessageBox::finished, this, [this, box, send, pasted] {
        // Cancel or closing the box drops the paste; only the Send button inserts it.
        if (box->clickedButton() != send)
            return;
        // The paste goes in at the cursor with its breaks normalised, and the whole entry is then
        // submitted at once.
        insertPlainText(withLineFeeds(pasted));
        submit();
    });
    box->open();
}

void ChatEntry::submit()
{
    const QString typed = text();
    // Text that is only whitespace is neither cleared nor recorded in the history.
    if (typed.trimmed().isEmpty())
        return;
    // The entry is cleared and the line recorded before submitted() is emitted, so receivers see
    // an empty entry.
    clear();
    sent.add(typed);
    Q_EMIT submitted(typed);
}

void ChatEntry::replaceText(const QString &text)
{
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

void ChatEntry::keyPressEvent(QKeyEvent *event)
{
    // A format key inserts its control character instead of being handled as an ordinary key.
    const QChar format = TypingMap::formatCharacterFor(event);
    if (!format.isNull()) {
        insertPlainText(QString(format));
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        submit();
        return;
    case Qt::Key_Up: {
        // When up() gives nothing, the text stays as it is.
        if (const std::optional<QString> previous = sent.up())
            replaceText(*previous);
        return;
    }
    case Qt::Key_Down:
        // down() always yields a text, and that text replaces the entry.
        replaceText(sent.down());
        return;
    default:
        QPlainTextEdit::keyPressEvent(event);
    }
}

} // namespace halyx
