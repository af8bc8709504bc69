#pragma once

#include <QPlainTextEdit>

namespace halyx {

// A multi-line field (the alias list) with the typing map: Ctrl+B, Ctrl+U, Ctrl+R, Ctrl+K and
// Ctrl+O store the format characters.
class FormatTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
};

} // namespace halyx
