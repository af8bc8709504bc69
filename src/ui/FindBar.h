#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

namespace halyx {

// The bar that finds text in a transcript, shown over its top right corner: a field (every change
// searches again), how many matches there are and which one is current, previous and next
// buttons, and a close button. Enter goes to the next match, Shift+Enter to the previous one,
// Escape closes the bar.
class FindBar : public QFrame
{
    Q_OBJECT
public:
    explicit FindBar(QWidget *parent = nullptr);

    QLineEdit *field() const { return text; }
    QString positionText() const;
    // Shows and focuses the bar with its text selected.
    void open();
    void showPosition(int current, int count);

Q_SIGNALS:
    void textChanged(const QString &text);
    void nextRequested();
    void previousRequested();
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void close();

    QLineEdit *text;
    QLabel *position;
};

} // namespace halyx
