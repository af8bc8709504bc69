#pragma once

#include <QPushButton>
#include <QTimer>
#include <QWidget>

class QMenu;
class QToolButton;
class QTreeView;

namespace halyx {

class Client;
class ImportDialog;
class ServerTree;

// The Connect button: a click connects; pressing and holding it for 300 ms opens the menu of
// recently used servers instead.
class HoldButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr int holdMs = 300;

    explicit HoldButton(const QString &text, QWidget *parent = nullptr);
    void setHoldMenu(QMenu *menu) { holdMenu = menu; }

Q_SIGNALS:
    void held();

private:
    void holdElapsed();

    QTimer holdTimer;
    QMenu *holdMenu = nullptr;
};

// The "Servers" settings page: the server tree with its tool bar, Connect (with the recent
// servers under a press and hold), Disconnect, and clearing the recent list.
class ServersPage : public QWidget
{
    Q_OBJECT
public:
    explicit ServersPage(Client &client, QWidget *parent = nullptr);

    QTreeView *treeView() const { return view; }
    HoldButton *connectButton() const { return connectNow; }
    QPushButton *disconnectButton() const { return disconnectNow; }
    QMenu *recentMenu() const { return recent; }
    QPushButton *importButton() const { return importSettings; }
    // The Import dialog, made the first time it is opened.
    ImportDialog *importDialog() const { return importer; }
    // Where the Import dialog looks for other clients' usual folders (the user's home).
    void setHomeFolder(const QString &folder) { home = folder; }
    QToolButton *toolButton(const QString &objectName) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildToolBar();
    void select(const QModelIndex &index, bool startEditing = false);
    void updateButtons();
    void rebuildRecentMenu();
    void openImport();
    void showImported(const QString &nodeName);

    Client &client;
    ServerTree &tree;
    QTreeView *view = nullptr;
    QToolButton *addFolder = nullptr;
    QToolButton *addServer = nullptr;
    QToolButton *edit = nullptr;
    QToolButton *moveDown = nullptr;
    QToolButton *moveUp = nullptr;
    QToolButton *remove = nullptr;
    QToolButton *clearRecent = nullptr;
    QToolButton *addCommand = nullptr;
    HoldButton *connectNow = nullptr;
    QPushButton *disconnectNow = nullptr;
    QMenu *recent = nullptr;
    QPushButton *importSettings = nullptr;
    ImportDialog *importer = nullptr;
    QString home;
};

} // namespace halyx
