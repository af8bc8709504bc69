/*
 * Answers the client's prompts with dialogs parented to the window and shown through open(), which
 * is window-modal but does not block. Each method creates its dialog, sets it to delete itself on
 * close, and passes the outcome to the caller's callback from the finished signal. The reply
 * therefore comes later, never as a return value. The object registers itself with the client when
 * built and unregisters when destroyed.
 */
#include "ui/DialogPrompts.h"

#include "app/Client.h"
#include "ui/BanListDialog.h"
#include "ui/DccPromptDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

namespace halyx {

DialogPrompts::DialogPrompts(Client &owner, QWidget *parentWindow)
    : QObject(parentWindow)
    , client(owner)
    , window(parentWindow)
{
    // The client reference is held for this object's lifetime, so the client must outlive it.
    client.setPrompts(this);
}

DialogPrompts::~DialogPrompts()
{
    // After unregistering, the client holds no dangling pointer to these prompts.
    client.setPrompts(nullptr);
}

void DialogPrompts::inform(const QString &message, std::function<void()> done)
{
    auto *box = new QMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(), message,
                                QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The box is the connection context, so the lambda is dropped with the box. `done` defaults to
    // empty and is called only if set.
    connect(box, &QMessageBox::finished, box, [done](int) {
        if (done)
            done();
    });
    box->open();
}

void DialogPrompts::ask(const QString &question, std::function<void(bool)> answered)
{
    auto *box = new QMessageBox(QMessageBox::Question, QApplication::applicationDisplayName(), question,
                                QMessageBox::Yes | QMessageBox::No, window);
    // Any result other than Yes, including closing the box, reaches the callback as false.
    box->setDefaultButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, box, [answered](int result) { answered(result == QMessageBox::Yes); });
    box->open();
}

void DialogPrompts::askSecret(const QString &question, std::function<void(std::optional<QString>)> answered)
{
    auto *dialog = new QInputDialog(window);
    dialog->setWindowTitle(QApplication::applicationDisplayName());
    dialog->setLabelText(question);
    dialog->setTextEchoMode(QLineEdit::Password);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // WA_DeleteOnClose deletes the dialog only later through deleteLater, so its text can still be
    // read while finished is handled.
    connect(dialog, &QDialog::finished, dialog, [dialog, answered](int result) {
        // A cancel gives nullopt, which keeps it apart from an accepted empty string.
        answered(result == QDialog::Accepted ? std::optional<QString>(dialog->textValue()) : std::nullopt);
    });
    dialog->open();
}

void DialogPrompts::showBanList(const QString &title, const QStringList &masks,
                                std::function<void(const QString &)> chosen)
{
    auto *dialog = new BanListDialog(title, masks, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, dialog, [dialog, chosen](int result) {
        // A cancel reaches the callback as an empty mask.
        chosen(result == QDialog::Accepted ? dialog->selectedMask() : QString());
    });
    dialog->open();
}

void DialogPrompts::askDccChat(const QString &nick, std::function<void(ChatRequestAnswer)> answered)
{
    auto *dialog = new ChatRequestDialog(nick, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The result code is ignored here because answer() reads result() itself.
    connect(dialog, &QDialog::finished, dialog, [dialog, answered](int) { answered(dialog->answer()); });
    dialog->open();
}

void DialogPrompts::askReceiveFile(const FileOfferQuestion &offer, std::function<void(const FileOfferAnswer &)> answered)
{
    auto *dialog = new ReceiveFileDialog(offer, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The callback gets both the choice and the folder as normalised by folder().
    connect(dialog, &QDialog::finished, dialog, [dialog, answered](int) { answered(dialog->answer()); });
    dialog->open();
}

} // namespace halyx
