#pragma once

#include <QLineEdit>

namespace halyx {

// A one-line field for texts that are sent later (reply messages, topics): Ctrl+B, Ctrl+U, Ctrl+R,
// Ctrl+K and Ctrl+O store the user's format characters, and Enter is swallowed.
class FormatLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
};

} // namespace halyx
