#pragma once

#include "dcc/TransferRows.h"

#include <QDialog>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeView;

namespace halyx {

class Client;
class DccAddressBox;

// The "DCC Chat" group's page: what to do when a user offers a chat (kept in DCC /
// chatinboundaction) and "Start a DCC Chat with" a nickname with "Do".
class DccChatPage : public QWidget
{
    Q_OBJECT
public:
    explicit DccChatPage(Client &client, QWidget *parent = nullptr);

    QButtonGroup *inboundChoice() const { return choice; }
    QLineEdit *nickField() const { return nick; }
    QPushButton *doButton() const { return start; }
    // Where other users connect to: the offered address, the ports, passive offers.
    DccAddressBox *connections() const { return addressBox; }

private:
    QButtonGroup *choice;
    QLineEdit *nick;
    QPushButton *start;
    DccAddressBox *addressBox;
};

// "Select Files for DCC Send": a nickname, a folder, the files in it (several may be chosen,
// a filter narrows the list) and Send / Cancel.
class FileSelectDialog : public QDialog
{
    Q_OBJECT
public:
    FileSelectDialog(const QString &nick, const QString &folder, QWidget *parent = nullptr);

    QString nick() const;
    QString folder() const;
    // Full paths of the chosen files, in list order.
    QStringList chosenFiles() const;

    QLineEdit *nickField() const { return nickEdit; }
    QLineEdit *folderField() const { return folderEdit; }
    QLineEdit *filterField() const { return filterEdit; }
    QListWidget *fileList() const { return files; }
    QLabel *countLabel() const { return count; }
    QPushButton *sendButton() const { return send; }

private:
    void listFiles();

    QLineEdit *nickEdit;
    QLineEdit *folderEdit;
    QLineEdit *filterEdit;
    QListWidget *files;
    QLabel *count;
    QPushButton *send;
};

// The "Sending" or "Receiving" page under Files: the transfers' rows and their buttons; on
// "Receiving" also what to do with an offered file (DCC / fileinboundaction) and opening a file
// that has arrived.
class TransferPage : public QWidget
{
    Q_OBJECT
public:
    TransferPage(Client &client, TransferRows::Direction direction, QWidget *parent = nullptr);

    QTreeView *list() const { return view; }
    QPushButton *button(const QString &caption) const;
    QButtonGroup *inboundChoice() const { return choice; }
    // The inbound file filters' text (Receiving page only).
    QPlainTextEdit *filterField() const { return filterText; }
    // Opens the chosen row's file (Receiving page); false when no finished file is chosen.
    bool openChosenFile();

Q_SIGNALS:
    // The file selection dialog was opened (tests answer it).
    void fileDialogOpened(halyx::FileSelectDialog *dialog);

private:
    QList<int> selectedRows() const;
    void chooseFiles();
    QPushButton *buildFilterToggle();

    Client &client;
    TransferRows::Direction side;
    QTreeView *view;
    QButtonGroup *choice = nullptr;
    QWidget *filters = nullptr;
    QPlainTextEdit *filterText = nullptr;
    QString lastNick;
    QString lastFolder;
};

} // namespace halyx
