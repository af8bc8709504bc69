#pragma once

#include <QMainWindow>

class QComboBox;
class QTabWidget;
class QToolButton;

namespace halyx {

class Client;
class FittingSplitter;
class MasterArea;
class MiscPage;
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
    MasterArea *masterArea() const { return master; }
    // The panel of a group header ("Settings", "Public Chat", ...).
    QWidget *groupPanel(int group) const;
    WindowPicker *picker() const { return windowPicker; }
    QComboBox *statusList() const { return status; }
    YouPage *youPage() const { return you; }
    MiscPage *miscPage() const { return misc; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildSettingsGroup();
    QWidget *buildStatusPanel();
    void rememberPlacement();
    void placeScroller();
    void fitPickerWidth();

    Client &client;
    WindowPicker *windowPicker = nullptr;
    FittingSplitter *splitter = nullptr;
    MasterArea *master = nullptr;
    QToolButton *scrollUp = nullptr;
    QToolButton *scrollDown = nullptr;
    QTabWidget *settingsGroup = nullptr;
    QComboBox *status = nullptr;
    YouPage *you = nullptr;
    MiscPage *misc = nullptr;
};

} // namespace halyx
