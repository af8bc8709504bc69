/*
 * Lists the ScriptLibrary's objects as checkable rows and turns button presses and dialog answers
 * into library calls; the library's entriesChanged then makes refill rebuild the list. The
 * refilling flag tells the check changes refill makes from the user's, which alone are written
 * back through setEnabled. Dialogs are created on demand and opened with open(), so the call
 * returns at once, and they answer through signals to the public actions, which act on the list's
 * current row at the moment the answer arrives.
 */
#include "ui/ScriptingPage.h"

#include "scripting/ObjectForm.h"
#include "scripting/ScriptLibrary.h"
#include "ui/ObjectEditorDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace halyx {

ScriptingPage::ScriptingPage(ScriptLibrary &scripts, QWidget *parent)
    : QWidget(parent)
    , library(scripts)
{
    setObjectName(QStringLiteral("Scripting"));
    auto *layout = new QVBoxLayout(this);
    label = new QLabel(this);
    layout->addWidget(label);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("objectlistbox"));
    layout->addWidget(list);

    auto *buttons = new QGridLayout;
    layout->addLayout(buttons);
    // Creates a page button and places it in the grid at the given row and column.
    const auto make = [this, buttons](const QString &text, int row, int column) {
        auto *b = new QPushButton(text, this);
        buttons->addWidget(b, row, column);
        return b;
    };
    disable = make(QStringLiteral("Disable"), 0, 0);
    disable->setCheckable(true);
    // Button and library are linked both ways below; setting the button to the value it already
    // has emits no toggled, so the round trip stops there.
    disable->setChecked(library.isDisabled());
    QPushButton *create = make(QStringLiteral("Create New Script"), 0, 1);
    QPushButton *load = make(QStringLiteral("Load a Script"), 0, 2);
    QPushButton *save = make(QStringLiteral("Save this Script"), 0, 3);
    QPushButton *add = make(QStringLiteral("Add Script Object"), 1, 0);
    QPushButton *edit = make(QStringLiteral("Edit Object"), 1, 1);
    QPushButton *rename = make(QStringLiteral("Rename this Object"), 1, 2);
    QPushButton *remove = make(QStringLiteral("Delete Object"), 1, 3);
    QPushButton *down = make(QStringLiteral("Move Object Down"), 2, 0);
    QPushButton *up = make(QStringLiteral("Move Object Up"), 2, 1);

    connect(disable, &QPushButton::toggled, &library, &ScriptLibrary::setDisabled);
    connect(&library, &ScriptLibrary::disabledChanged, disable, &QPushButton::setChecked);
    connect(&library, &ScriptLibrary::entriesChanged, this, &ScriptingPage::refill);
    connect(create, &QPushButton::clicked, &library, &ScriptLibrary::newScript);
    connect(load, &QPushButton::clicked, this, [this] {
        // Opens in the scripts folder showing only .sct files; the chosen path goes to loadScript.
        auto *chooser = new QFileDialog(this, QStringLiteral("Load Script"), library.scriptsFolder(),
                                        QStringLiteral("HalyxIRC Script File (*.sct)"));
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        chooser->setFileMode(QFileDialog::ExistingFile);
        connect(chooser, &QFileDialog::fileSelected, this, &ScriptingPage::loadScript);
        chooser->open();
    });
    connect(save, &QPushButton::clicked, this, [this] {
        // Starts in the scripts folder with the current script's name filled in; the default
        // suffix adds .sct to a name typed without one.
        auto *chooser = new QFileDialog(this, QStringLiteral("Save Script"), library.scriptsFolder() + library.currentName(),
                                        QStringLiteral("HalyxIRC Script File (*.sct)"));
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        chooser->setAcceptMode(QFileDialog::AcceptSave);
        chooser->setDefaultSuffix(QStringLiteral("sct"));
        connect(chooser, &QFileDialog::fileSelected, this, &ScriptingPage::saveScript);
        chooser->open();
    });
    connect(add, &QPushButton::clicked, this, &ScriptingPage::chooseObjectToAdd);
    connect(edit, &QPushButton::clicked, this, &ScriptingPage::editSelected);
    connect(list, &QListWidget::itemDoubleClicked, this, &ScriptingPage::editSelected);
    connect(rename, &QPushButton::clicked, this, &ScriptingPage::askForNewName);
    // Deletes the current row; with no selection the row passed is -1.
    connect(remove, &QPushButton::clicked, this, [this] { library.removeObject(selectedRow()); });
    // Builds a slot moving the current row by step, 1 for down and -1 for up, which selects the
    // object at its new row only when the library made the move, so repeated presses keep moving
    // the same object.
    const auto mover = [this](int step) {
        return [this, step] {
            const int row = selectedRow();
            if (library.move(row, step))
                list->setCurrentRow(row + step);
        };
    };
    connect(down, &QPushButton::clicked, this, mover(1));
    connect(up, &QPushButton::clicked, this, mover(-1));
    connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // Only ticks the user changes reach the library; refill sets every check state too and
        // would otherwise write each entry back.
        if (!refilling)
            library.setEnabled(list->row(item), item->checkState() == Qt::Checked);
    });
    refill();
}

QPushButton *ScriptingPage::button(const QString &text) const
{
    const QList<QPushButton *> all = findChildren<QPushButton *>();
    for (QPushButton *b : all)
        if (b->text() == text)
            return b;
    return nullptr;
}

void ScriptingPage::refill()
{
    // The current row is remembered by position, since clear() drops it; if the list is now
    // shorter than that row, nothing is selected.
    const int row = selectedRow();
    refilling = true;
    list->clear();
    for (const ScriptEntry &entry : library.entries()) {
        auto *item = new QListWidgetItem(entry.name, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.enabled ? Qt::Checked : Qt::Unchecked);
    }
    refilling = false;
    if (row >= 0 && row < list->count())
        list->setCurrentRow(row);
    label->setText(library.caption());
}

int ScriptingPage::selectedRow() const
{
    // The list's current row, -1 when none; every action on the selected object goes through this.
    return list->currentRow();
}

void ScriptingPage::inform(const QString &text)
{
    // Shown window-modally without waiting, and deleted when closed.
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Scripting"), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void ScriptingPage::loadScript(const QString &filePath)
{
    // Only the file name is passed, so the library finds the script in its own folder; an empty
    // path does nothing.
    if (!filePath.isEmpty())
        library.load(QFileInfo(filePath).fileName());
}

void ScriptingPage::saveScript(const QString &filePath)
{
    if (filePath.isEmpty())
        return;
    // Scripts live in the scripts folder; a file chosen elsewhere is saved there by its name.
    QString error;
    // On failure the library fills error, which is then shown in a message box.
    if (!library.save(QFileInfo(filePath).fileName(), &error))
        inform(error);
}

void ScriptingPage::addObject(const QString &objectFilePath)
{
    // The object name is the file name up to its first dot: "Greeter.obj" gives "Greeter",
    // "a.b.obj" gives "a". An empty name, as from ".obj", is ignored, and an empty result from
    // addObject counts as failure.
    const QString name = QFileInfo(objectFilePath).fileName().section(QLatin1Char('.'), 0, 0);
    if (!name.isEmpty() && library.addObject(name).isEmpty())
        inform(QStringLiteral("Unable to add the object ") + name);
}

void ScriptingPage::chooseObjectToAdd()
{
    auto *dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Add Scripting Object"));
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Select a Scripting Object to be added your Script"), dialog));
    auto *files = new QListWidget(dialog);
    // Offers the objects folder's .obj files, sorted by name.
    files->addItems(QDir(library.objectsFolder()).entryList({QStringLiteral("*.obj")}, QDir::Files, QDir::Name));
    layout->addWidget(files);
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("Okay"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // Okay and a double click both add the current file, if any, and close the dialog; with
    // nothing chosen Okay only closes it.
    const auto take = [this, dialog, files] {
        if (QListWidgetItem *item = files->currentItem())
            addObject(item->text());
        dialog->accept();
    };
    connect(buttons, &QDialogButtonBox::accepted, dialog, take);
    connect(files, &QListWidget::itemDoubleClicked, dialog, take);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    dialog->open();
}

void ScriptingPage::askForNewName()
{
    const int row = selectedRow();
    // With no selection no dialog opens.
    if (row < 0)
        return;
    auto *ask = new QInputDialog(this);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    ask->setWindowTitle(QStringLiteral("Rename Script Object"));
    ask->setLabelText(QStringLiteral("Selected Object Name is: ") + library.entries().at(row).name
                      + QStringLiteral("\nEnter New Object name:\nUse only the characters 0-9 and A-Z"));
    // The answer arrives later, so renameSelected reads the current row again when it does.
    connect(ask, &QInputDialog::textValueSelected, this, &ScriptingPage::renameSelected);
    ask->open();
}

void ScriptingPage::renameSelected(const QString &newName)
{
    // Only the two refusals are reported; any other result shows nothing here.
    switch (library.rename(selectedRow(), newName)) {
    case ScriptLibrary::RenameResult::NameTaken:
        inform(QStringLiteral("That Script Object Name is already exists.  Select another Name."));
        break;
    case ScriptLibrary::RenameResult::Invalid:
        inform(QStringLiteral("Invalid Name.  Select another Name."));
        break;
    default:
        break;
    }
}

ObjectEditorDialog *ScriptingPage::editSelected()
{
    const int row = selectedRow();
    if (row < 0)
        return nullptr;
    // The path comes from the object's name; the form is read before the existence check, and a
    // missing file or a form that can't be read opens no editor.
    const QString path = library.objectPath(library.entries().at(row).name);
    const std::optional<ObjectForm> form = ObjectForm::read(path);
    if (!QFileInfo::exists(path) || !form)
        return nullptr;
    auto *editor = new ObjectEditorDialog(path, *form, this);
    // A save in the editor makes the library rebuild.
    connect(editor, &ObjectEditorDialog::saved, &library, &ScriptLibrary::rebuild);
    editor->open();
    return editor;
}

} // namespace halyx
