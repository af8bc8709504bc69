/*
 * Builds a confirmation dialog with ThemeSending's notice, the theme name and the recipient, plus
 * a static helper that opens it without blocking and offers the chat's theme over DCC only after
 * "Send".
 */
#include "ui/SendThemeDialog.h"

#include "app/Client.h"
#include "chat/ChatWindow.h"
#include "chat/Transcript.h"
#include "dcc/ThemeSending.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace halyx {

SendThemeDialog::SendThemeDialog(const QString &themeName, const QString &nick, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Send Theme"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(notice(), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addWidget(new QLabel(QStringLiteral("Theme Name: ") + themeName, this));
    layout->addWidget(new QLabel(QStringLiteral("Sending to: ") + nick, this));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Send"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void SendThemeDialog::sendChatTheme(Client &client, ChatWindow &chat, const QString &nick, QWidget *parent)
{
    // A nick of only spaces counts as empty; it is trimmed again for the offer, though the dialog
    // shows it as given.
    if (nick.trimmed().isEmpty())
        return;
    // The theme is copied here and captured by value, so what is sent is the theme at the time the
    // dialog opened.
    const Theme theme = chat.transcript().theme();
    auto *dialog = new SendThemeDialog(theme.name, nick, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The client may be destroyed before "Send" is pressed; the QPointer is then null and the
    // offer is skipped.
    QPointer<Client> owner(&client);
    connect(dialog, &QDialog::accepted, dialog, [owner, theme, nick] {
        if (owner)
            ThemeSending::offerTheme(owner->dccTransfers(), owner->folder(), theme, nick.trimmed());
    });
    dialog->open();
}

} // namespace halyx
