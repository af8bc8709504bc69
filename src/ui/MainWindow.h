#pragma once

#include <QMainWindow>

class QComboBox;
class QStackedWidget;
class QTabWidget;

namespace halyx {

class Client;
class WindowPicker;
class YouPage;

// The main window: the window picker on the left, one of the five groups beside it, the status
// list below. It only hosts pages; each feature builds its own page.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(Client &client, QWidget *parent = nullptr);

    // Shows the window placed and sized as the settings say.
    void showPlaced();

    QTabWidget *settingsTabs() const { return settingsGroup; }
    QStackedWidget *groups() const { return master; }
    WindowPicker *picker() const { return windowPicker; }
    QComboBox *statusList() const { return status; }
    YouPage *youPage() const { return you; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildSettingsGroup();
    QWidget *buildStatusPanel();
    void showEntry(int row);
    void rememberPlacement();

    Client &client;
    WindowPicker *windowPicker = nullptr;
    QStackedWidget *master = nullptr;
    QTabWidget *settingsGroup = nullptr;
    QComboBox *status = nullptr;
    YouPage *you = nullptr;
};

} // namespace halyx
