#pragma once

#include "base/InputHistory.h"
#include "chat/TabCompletion.h"
#include "themes/Theme.h"

#include <QPlainTextEdit>

#include <functional>

namespace halyx {

// The entry line under a chat's transcript. One line high, but it keeps pasted line breaks so a
// pasted text is sent as one message per line. Ctrl+B, Ctrl+U, Ctrl+R, Ctrl+K and Ctrl+O store
// the format characters; Up and Down walk the lines sent before; Enter hands the text on. Tab
// never leaves the entry: it completes nicknames and channel names. A paste of many lines asks
// before it is sent.
class ChatEntry : public QPlainTextEdit
{
    Q_OBJECT
public:
    // Pastes of up to this many lines go into the entry as any text does.
    static constexpr int linesPastedWithoutAsking = 3;
    using Candidates = std::function<QStringList()>;

    explicit ChatEntry(QWidget *parent = nullptr);

    // Where Tab finds the chat's nicknames and the open channels' names.
    void setCompletionSources(Candidates nicknames, Candidates channels);
    // The lines a pasted text would send (empty lines are never sent).
    static int linesToSend(const QString &text);

    // The theme's font and colours; the entry is as high as one line of its font.
    void setLook(const EntryLook &look);

    QString text() const { return toPlainText(); }
    const InputHistory &history() const { return sent; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void submitted(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void replaceText(const QString &text);
    void submit();
    void completeWord(bool backwards);
    void askToSendPaste(const QString &pasted, int lines);

    InputHistory sent;
    TabCompletion completion;
    Candidates nicknameSource;
    Candidates channelSource;
};

} // namespace halyx
