#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace halyx {

class ObjectEditorDialog;
class ScriptLibrary;

// The "Scripting" page: the current script's objects in order, each ticked when switched on,
// with the buttons that make, load and save scripts, add, edit, rename, delete and move
// objects, and "Disable", which stops every object while it is down. Dialogs open
// window-modally and answer through callbacks.
class ScriptingPage : public QWidget
{
    Q_OBJECT
public:
    explicit ScriptingPage(ScriptLibrary &library, QWidget *parent = nullptr);

    QListWidget *objectList() const { return list; }
    QLabel *caption() const { return label; }
    QPushButton *button(const QString &text) const;

    // The page's actions, also what its buttons and dialogs call.
    void loadScript(const QString &filePath);
    void saveScript(const QString &filePath);
    void addObject(const QString &objectFilePath);
    void renameSelected(const QString &newName);
    // Opens the editor of the selected object; null when it has none.
    ObjectEditorDialog *editSelected();

private:
    void refill();
    int selectedRow() const;
    void inform(const QString &text);
    void chooseObjectToAdd();
    void askForNewName();

    ScriptLibrary &library;
    QListWidget *list = nullptr;
    QLabel *label = nullptr;
    QPushButton *disable = nullptr;
    bool refilling = false;
};

} // namespace halyx
