/*
 * A dialog asking for a nickname to add to a list. ask() clears and focuses the field, then opens
 * the dialog without blocking. Okay accepts only when the trimmed text is non-empty, and
 * acceptance emits nicknameChosen with that text, so callers connect to the signal.
 */
#include "ui/AddNicknameDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace halyx {

AddNicknameDialog::AddNicknameDialog(QWidget *parent)
    : QDialog(parent)
    , field(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Add a Nickname to the List"));
    auto *explanation = new QLabel(QStringLiteral(
        "Type in a Nickname to add it to the List.  Most Servers allow a max of 9 characters for Nicknames.  "
        "To use the Nickname later, double-click on it in the List.  Do not use any of these characters : "
        "',.+<>!@#$%*:;"), this);
    explanation->setWordWrap(true);
    field->setMaxLength(30);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *okay = buttons->addButton(QStringLiteral("Okay"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    okay->setDefault(true);
    // Empty or whitespace-only input makes Okay do nothing, and the dialog stays open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!nickname().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Emitting from accepted means any path through accept() reports the trimmed nickname.
    connect(this, &QDialog::accepted, this, [this] { Q_EMIT nicknameChosen(nickname()); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(field);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

void AddNicknameDialog::ask()
{
    field->clear();
    field->setFocus();
    // open() returns at once; the result arrives only through nicknameChosen.
    open();
}

QString AddNicknameDialog::nickname() const
{
    return field->text().trimmed();
}

} // namespace halyx
