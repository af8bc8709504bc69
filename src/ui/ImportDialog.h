#pragma once

#include <QDialog>

class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace halyx {

class Client;

// The "Import" dialog: takes over the identity, nicknames, notify list, favourites and servers of
// another IRC client (or of the built-in list of public networks). It is modeless; the import
// itself reads a few small files and fills the client's lists, which are saved at shutdown.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    // home: where the usual folders of installed clients are looked for.
    ImportDialog(Client &client, const QString &home, QWidget *parent = nullptr);

    static QString successText() { return QStringLiteral("Successfully Imported"); }
    static QString failureText() { return QStringLiteral("Cannot find settings in this Folder"); }

    QListWidget *sourceList() const { return sources; }
    QLineEdit *folderField() const { return folder; }
    QLabel *resultLabel() const { return result; }
    QPushButton *importButton() const { return importNow; }
    QPushButton *chooseButton() const { return choose; }
    QProgressBar *progressBar() const { return progress; }

    // Runs the import for the selected source and folder (what "Import Now" does).
    void runImport();

Q_SIGNALS:
    // An import succeeded and added nodeName to the server tree.
    void imported(const QString &nodeName);

private:
    void sourceChanged();
    void chooseFolder();
    void resetResult();

    Client &client;
    QString homeFolder;
    QListWidget *sources = nullptr;
    QLineEdit *folder = nullptr;
    QPushButton *choose = nullptr;
    QLabel *result = nullptr;
    QProgressBar *progress = nullptr;
    QPushButton *importNow = nullptr;
    QFileDialog *chooser = nullptr;
};

} // namespace halyx
