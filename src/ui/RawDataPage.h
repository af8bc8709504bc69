#pragma once

#include "base/InputHistory.h"
#include "net/RawLog.h"

#include <QTimer>
#include <QWidget>

class QLineEdit;
class QListView;
class QToolButton;

namespace halyx {

class Client;
class RawLinesModel;

// The "Raw Data" tab: the protocol traffic (sent lines bold), the show, log and clear buttons,
// and the raw input line that sends what is typed as it is ("|" becomes the CTCP byte).
// The page draws the raw log's newest lines (RawLines) through a list view of uniform rows, so
// a line costs nothing to lay out; while the page is hidden nothing is drawn, and while it is
// shown new lines reach the view a few dozen times a second, however fast they arrive.
class RawDataPage : public QWidget
{
    Q_OBJECT
public:
    explicit RawDataPage(Client &client, QWidget *parent = nullptr);
    ~RawDataPage() override;

    QListView *view() const { return list; }
    QLineEdit *input() const { return rawInput; }
    QToolButton *showButton() const { return showToggle; }
    QToolButton *logButton() const { return log; }
    // Brings the view up to the raw log's lines now instead of at the next frame.
    void syncNow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Shortest time between two updates of the view during a flood (about thirty a second).
    static constexpr int frameMilliseconds = 33;

    void lineArrived();
    void copySelection();
    void sendInput();

    Client &client;
    RawLinesModel *model = nullptr;
    QListView *list = nullptr;
    QLineEdit *rawInput = nullptr;
    QToolButton *showToggle = nullptr;
    QToolButton *log = nullptr;
    QTimer syncTimer;
    InputHistory history;
};

} // namespace halyx
