/*
 * Builds the two DCC prompt dialogs. Each answer button ends its dialog through done() with its
 * choice as the result code, so answer() only converts result() back into the enum. The file
 * dialog keeps the save folder in its line edit and nowhere else. folder() normalises that text,
 * and every change to it re-checks whether the folder already holds a shorter file of the offered
 * name, which decides whether Resume is enabled.
 */
#include "ui/DccPromptDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace halyx {

namespace {

// The dialog is the button's parent, so the button is deleted with it. A click ends the dialog
// with `result`, which answer() later reads back through result().
QPushButton *resultButton(const QString &caption, int result, QDialog *dialog)
{
    auto *button = new QPushButton(caption, dialog);
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, result] { dialog->done(result); });
    return button;
}

} // namespace

ChatRequestDialog::ChatRequestDialog(const QString &nick, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("DCC Chat Request"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(nick + QStringLiteral(" has requested a DCC Chat"), this));
    auto *buttons = new QHBoxLayout;
    // As the default button, Accept is pressed by Enter.
    QPushButton *accept = resultButton(QStringLiteral("Accept"), int(ChatRequestAnswer::Accept), this);
    accept->setDefault(true);
    buttons->addWidget(accept);
    buttons->addWidget(resultButton(QStringLiteral("Reject"), int(ChatRequestAnswer::Reject), this));
    // Closing the dialog with Escape or the title bar ends it with QDialog::Rejected (0), and
    // answer() converts that value like any other.
    buttons->addWidget(resultButton(QStringLiteral("Ignore this User"), int(ChatRequestAnswer::IgnoreUser), this));
    layout->addLayout(buttons);
}

ReceiveFileDialog::ReceiveFileDialog(const FileOfferQuestion &question, QWidget *parent)
    : QDialog(parent)
    , offer(question)
{
    setWindowTitle(QStringLiteral("Receiving File"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(offer.nick + QStringLiteral(" wants to send you"), this));
    layout->addWidget(new QLabel(QStringLiteral("Filename: ") + offer.fileName, this));
    layout->addWidget(new QLabel(QStringLiteral("Size: ") + QString::number(offer.size), this));
    if (offer.theme)
        layout->addWidget(new QLabel(QStringLiteral("This is a Theme file and should be placed in the 'Themes' folder."), this));
    layout->addWidget(new QLabel(QStringLiteral("Save Location"), this));
    auto *where = new QHBoxLayout;
    // The folder is shown with native separators; folder() turns them back into '/'.
    folderEdit = new QLineEdit(QDir::toNativeSeparators(offer.folder), this);
    folderEdit->setObjectName(QStringLiteral("saveFolder"));
    auto *browse = new QPushButton(QStringLiteral("Browse..."), this);
    where->addWidget(folderEdit, 1);
    where->addWidget(browse);
    layout->addLayout(where);
    // textChanged also fires for setText(), so a folder picked through Browse refreshes Resume
    // too.
    connect(folderEdit, &QLineEdit::textChanged, this, &ReceiveFileDialog::updateResume);
    connect(browse, &QPushButton::clicked, this, [this] {
        // The chooser starts in the current folder. open() makes it window-modal without blocking,
        // and it deletes itself once closed.
        auto *chooser = new QFileDialog(this, QStringLiteral("Save Location"), folder());
        chooser->setFileMode(QFileDialog::Directory);
        chooser->setOption(QFileDialog::ShowDirsOnly);
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        // setFolder() ignores a chosen path that is not an existing directory.
        connect(chooser, &QFileDialog::fileSelected, this, [this](const QString &chosen) { setFolder(chosen); });
        chooser->open();
    });

    auto *buttons = new QHBoxLayout;
    QPushButton *accept = resultButton(QStringLiteral("Accept"), int(FileOfferAnswer::Choice::Accept), this);
    accept->setDefault(true);
    // Kept as a member so that updateResume() can enable and relabel it.
    resume = resultButton(QStringLiteral("Resume"), int(FileOfferAnswer::Choice::Resume), this);
    buttons->addWidget(accept);
    buttons->addWidget(resume);
    buttons->addWidget(resultButton(QStringLiteral("Ignore"), int(FileOfferAnswer::Choice::IgnoreUser), this));
    buttons->addWidget(resultButton(QStringLiteral("Reject"), int(FileOfferAnswer::Choice::Reject), this));
    layout->addLayout(buttons);
    // updateResume() dereferences `resume`, so it may only run once the button exists. The edit
    // got its text before the connection above was made, so no earlier signal reached it.
    updateResume();
}

QString ReceiveFileDialog::folder() const
{
    // Example: " C:\Downloads " gives "C:/Downloads/". An empty field stays empty, and the later
    // path is then just the file name, resolved against the current directory.
    QString text = QDir::fromNativeSeparators(folderEdit->text().trimmed());
    if (!text.isEmpty() && !text.endsWith(u'/'))
        text += u'/';
    return text;
}

void ReceiveFileDialog::setFolder(const QString &chosen)
{
    // A folder that does not exist is not taken.
    if (QFileInfo(chosen).isDir())
        folderEdit->setText(QDir::toNativeSeparators(chosen));
}

void ReceiveFileDialog::updateResume()
{
    // Resume is offered only for a regular file that is strictly smaller than the offer. Example:
    // 4000 bytes on disk against an offer of 10000 enables the button with "Resume from 4000
    // bytes.". A missing file, or one of equal or larger size, disables it.
    const QFileInfo existing(folder() + offer.fileName);
    const bool shorter = existing.isFile() && existing.size() < offer.size;
    resume->setEnabled(shorter);
    resume->setText(shorter ? QStringLiteral("Resume from ") + QString::number(existing.size()) + QStringLiteral(" bytes.")
                            : QStringLiteral("Resume"));
}

FileOfferAnswer ReceiveFileDialog::answer() const
{
    // The answer carries the normalised folder, with its trailing '/'.
    return {FileOfferAnswer::Choice(result()), folder()};
}

} // namespace halyx
