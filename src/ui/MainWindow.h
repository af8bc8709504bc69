#pragma once

#include <QMainWindow>

class QComboBox;
class QDialog;
class QTabWidget;
class QToolButton;

namespace halyx {

class ChatWindow;
class Client;
class FittingSplitter;
class MasterArea;
class MiscPage;
class ChatPopupMenu;
class WindowPicker;
class YouPage;

// The main window: the window picker on the left, one of the five groups beside it, the status
// list below. It only hosts pages; each feature builds its own page.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(Client &client, QWidget *parent = nullptr);

    // Sets the program's name and display name (before any window is shown).
    static void nameApplication();
    // "HalyxIRC v2.00b5", with the shown chat's name in front while a chat is shown.
    static QString titleFor(const QString &chatName);
    // The chat the title names: the one shown alone, or the focused tile.
    ChatWindow *shownChat() const;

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
    // The one pop-up menu of every chat.
    ChatPopupMenu *chatMenu() const { return chatPopup; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildSettingsGroup();
    QWidget *buildStatusPanel();
    void rememberPlacement();
    void placeScroller();
    void fitPickerWidth();
    void updateTitle();
    void buildShortcuts();
    void showKeys();
    // Shows the chat with that number (1 to 9) in the window list's order.
    void showChatNumber(int number);
    // Shows the next (step 1) or previous (step -1) chat, going round.
    void showNeighbourChat(int step);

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
    ChatPopupMenu *chatPopup = nullptr;
    QDialog *keysDialog = nullptr;
};

} // namespace halyx
