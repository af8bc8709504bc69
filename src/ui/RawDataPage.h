#pragma once

#include "base/InputHistory.h"
#include "net/RawLog.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace halyx {

class Client;

// The "Raw Data" tab: the protocol traffic (sent lines bold), the show, log and clear buttons,
// and the raw input line that sends what is typed as it is ("|" becomes the CTCP byte).
class RawDataPage : public QWidget
{
    Q_OBJECT
public:
    // Lines kept on the page; the raw log file keeps everything.
    static constexpr int maxShownLines = 10000;

    explicit RawDataPage(Client &client, QWidget *parent = nullptr);

    QPlainTextEdit *view() const { return text; }
    QLineEdit *input() const { return rawInput; }
    QToolButton *showButton() const { return showToggle; }
    QToolButton *logButton() const { return log; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void addLine(const QString &line, RawDirection direction);
    void sendInput();

    Client &client;
    QPlainTextEdit *text = nullptr;
    QLineEdit *rawInput = nullptr;
    QToolButton *showToggle = nullptr;
    QToolButton *log = nullptr;
    InputHistory history;
};

} // namespace halyx
