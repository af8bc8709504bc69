/*
 * Implements the topic, channel password and user limit dialogs, and ChatMenuDialogs, which is
 * registered with the client as its chat menu prompts while it lives. ChatMenuDialogs answers each
 * request by opening a dialog that does not block. Each ask or choose method creates a dialog that
 * deletes itself on close and connects finished() to the caller's callback with the dialog's
 * answer. It then opens the dialog and emits dialogOpened, which confirmSendTheme does not do. The
 * file selection for sending remembers the folder of the last accepted choice, so the next
 * selection starts there.
 */
#include "ui/ChatMenuDialogs.h"

#include "app/Client.h"
#include "ui/DccPages.h"
#include "ui/FormatLineEdit.h"
#include "ui/SendThemeDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace halyx {

namespace {

// Enter belongs to the field, never to a button.
QPushButton *plainButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    // Both flags are cleared because inside a QDialog a push button otherwise becomes the default
    // when it has focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

TopicDialog::TopicDialog(const QString &channel, const QString &topic, QWidget *parent)
    : QDialog(parent)
    , edit(new FormatLineEdit(topic, this))
{
    setWindowTitle(QStringLiteral("Enter Topic for ") + channel);
    auto *layout = new QVBoxLayout(this);
    edit->setMinimumWidth(360);
    layout->addWidget(edit);
    auto *buttons = new QHBoxLayout;
    QPushButton *okay = plainButton(QStringLiteral("Okay"), this);
    QPushButton *cancel = plainButton(QStringLiteral("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(okay);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(okay, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TopicDialog::text() const
{
    // A rejected dialog gives an empty text, the same as an accepted empty topic; an accepted text
    // is trimmed.
    return result() == Accepted ? edit->text().trimmed() : QString();
}

ChannelKeyDialog::ChannelKeyDialog(const QString &channel, const QString &key, QWidget *parent)
    : QDialog(parent)
    , edit(new FormatLineEdit(key, this))
    , noPassword(plainButton(QStringLiteral("No Password Required"), this))
{
    setWindowTitle(QStringLiteral("Enter Password for ") + channel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(edit);
    auto *buttons = new QHBoxLayout;
    QPushButton *okay = plainButton(QStringLiteral("Okay"), this);
    QPushButton *cancel = plainButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(okay);
    buttons->addWidget(noPassword);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(okay, &QPushButton::clicked, this, [this] {
        // Okay and No Password Required both accept, so the choice is kept in chosen; the trimmed
        // key text goes along with Remove as well.
        chosen = {ChannelKeyAnswer::Choice::Set, edit->text().trimmed()};
        accept();
    });
    connect(noPassword, &QPushButton::clicked, this, [this] {
        chosen = {ChannelKeyAnswer::Choice::Remove, edit->text().trimmed()};
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

UserLimitDialog::UserLimitDialog(const QString &channel, int limit, QWidget *parent)
    : QDialog(parent)
    , slider(new QSlider(Qt::Horizontal, this))
    , number(new QLabel(this))
    , noLimit(plainButton(QStringLiteral("No User Limit"), this))
{
    setWindowTitle(QStringLiteral("Enter User Limit for ") + channel);
    // The range clamps the starting limit, so 0 shows 1 and 5000 shows 1000.
    slider->setRange(1, 1000);
    slider->setMinimumWidth(300);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(slider, 1);
    row->addWidget(number);
    layout->addLayout(row);
    // The signal is connected before the starting value is set so that the label follows it. The
    // setNum() below covers a value the slider already had, such as a limit of 1, which emits
    // nothing.
    connect(slider, &QSlider::valueChanged, number, [this](int value) { number->setNum(value); });
    slider->setValue(limit);
    number->setNum(slider->value());
    auto *buttons = new QHBoxLayout;
    QPushButton *okay = plainButton(QStringLiteral("Okay"), this);
    QPushButton *cancel = plainButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(okay);
    buttons->addWidget(noLimit);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(okay, &QPushButton::clicked, this, [this] {
        chosen = slider->value();
        accept();
    });
    connect(noLimit, &QPushButton::clicked, this, [this] {
        // Okay and No User Limit both accept, so the answer tells them apart; Cancel leaves chosen
        // at limitCancelled.
        chosen = ChatMenuPrompts::limitRemoved;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

ChatMenuDialogs::ChatMenuDialogs(Client &owner, QWidget *parentWindow)
    : QObject(parentWindow)
    , client(owner)
    , window(parentWindow)
    , sendFolder(owner.folder().path())
{
    // The dialogs are registered with the client here, and the destructor clears the registration.
    client.setChatMenuPrompts(this);
}

ChatMenuDialogs::~ChatMenuDialogs()
{
    client.setChatMenuPrompts(nullptr);
}

void ChatMenuDialogs::askTopic(const QString &channel, const QString &current, std::function<void(const QString &)> done)
{
    auto *dialog = new TopicDialog(channel, current, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The lambda copies the dialog pointer and the callback, and the answer is read in finished()
    // while the dialog still exists.
    connect(dialog, &QDialog::finished, this, [dialog, done] { done(dialog->text()); });
    dialog->open();
    Q_EMIT dialogOpened(dialog);
}

void ChatMenuDialogs::askChannelKey(const QString &channel, const QString &currentKey,
                                    std::function<void(const ChannelKeyAnswer &)> done)
{
    auto *dialog = new ChannelKeyDialog(channel, currentKey, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [dialog, done] { done(dialog->answer()); });
    dialog->open();
    Q_EMIT dialogOpened(dialog);
}

void ChatMenuDialogs::askUserLimit(const QString &channel, int current, std::function<void(int)> done)
{
    auto *dialog = new UserLimitDialog(channel, current, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [dialog, done] { done(dialog->answer()); });
    dialog->open();
    Q_EMIT dialogOpened(dialog);
}

void ChatMenuDialogs::chooseSoundFile(const QString &title, const QString &folder, std::function<void(const QString &)> done)
{
    auto *chooser = new QFileDialog(window, title, folder, QStringLiteral("Sound Files (*.wav *.mid *.midi *.mp3 *.ogg);;All Files (*)"));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::ExistingFile);
    // Either way the answer comes once: the chosen file, or nothing when the dialog is dismissed.
    auto answered = std::make_shared<bool>(false);
    // On acceptance fileSelected comes before finished, so the shared flag is already set when
    // finished checks it.
    connect(chooser, &QFileDialog::fileSelected, this, [done, answered](const QString &path) {
        *answered = true;
        done(path);
    });
    connect(chooser, &QDialog::finished, this, [done, answered] {
        if (!*answered)
            done({});
    });
    chooser->open();
    Q_EMIT dialogOpened(chooser);
}

void ChatMenuDialogs::chooseFilesToSend(const QString &nick,
                                        std::function<void(const QString &nick, const QStringList &files)> done)
{
    auto *dialog = new FileSelectDialog(nick, sendFolder, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog, done](int result) {
        // A cancelled selection still reports the nick, with no files, and leaves sendFolder
        // unchanged.
        if (result != QDialog::Accepted) {
            done(dialog->nick(), {});
            return;
        }
        // Only an accepted selection moves sendFolder to the dialog's folder.
        sendFolder = dialog->folder();
        done(dialog->nick(), dialog->chosenFiles());
    });
    dialog->open();
    Q_EMIT dialogOpened(dialog);
}

void ChatMenuDialogs::confirmSendTheme(const QString &themeName, const QString &nick, std::function<void(bool)> done)
{
    auto *dialog = new SendThemeDialog(themeName, nick, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Only an accepted result counts as yes; Cancel or closing the window counts as no.
    connect(dialog, &QDialog::finished, this, [done](int result) { done(result == QDialog::Accepted); });
    dialog->open();
}

} // namespace halyx
