#pragma once

#include "base/InputHistory.h"

#include <QPlainTextEdit>

namespace halyx {

// The entry line under a chat's transcript. One line high, but it keeps pasted line breaks so a
// pasted text is sent as one message per line. Ctrl+B, Ctrl+U, Ctrl+R, Ctrl+K and Ctrl+O store
// the format characters; Up and Down walk the lines sent before; Enter hands the text on.
class ChatEntry : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit ChatEntry(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    const InputHistory &history() const { return sent; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void submitted(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void replaceText(const QString &text);
    InputHistory sent;
};

} // namespace halyx
