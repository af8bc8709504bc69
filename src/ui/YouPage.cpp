/*
 * Builds the page for the user's identity: a nickname list on the left, personal details and reply
 * messages on the right. Every field writes straight into a Settings member or a ReplyMessage held
 * by reference, so edits take effect as they are typed, with no apply step. The nickname list
 * mirrors Identity, rebuilt whenever it reports a change, and adding, deleting and choosing
 * nicknames are passed to Identity rather than edited in the list. Reply rows get object names
 * built from their captions, which is how the away switch is found again after it is built.
 */
#include "ui/YouPage.h"

#include "app/Client.h"
#include "chat/Identity.h"
#include "ui/AddNicknameDialog.h"
#include "ui/FormatLineEdit.h"
#include "ui/FormatMarks.h"
#include "ui/Icons.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace halyx {

namespace {

// Upper limit on the length of every reply message text.
constexpr int replyMessageLength = 200;

// The field's text is written into value on every change; value is held by reference, so it must
// outlive the field, and parent is the connection context, so the link ends when parent is
// destroyed.
QLineEdit *boundField(QWidget *parent, QString &value, int maxLength, const QString &objectName)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setMaxLength(maxLength);
    // Set before the connection exists, so filling the field does not write back into value.
    field->setText(value);
    QObject::connect(field, &QLineEdit::textChanged, parent, [&value](const QString &text) { value = text; });
    return field;
}

} // namespace

YouPage::YouPage(Client &owner, QWidget *parent)
    : QWidget(parent)
    , client(owner)
{
    auto *columns = new QHBoxLayout(this);
    // Stretch factors 1 and 3 give the nickname column a quarter of any extra width.
    columns->addWidget(buildNicknames(), 1);
    auto *right = new QVBoxLayout;
    right->addWidget(buildAboutYou());
    right->addWidget(buildMessages(), 1);
    columns->addLayout(right, 3);
}

QWidget *YouPage::buildNicknames()
{
    auto *box = new QGroupBox(QStringLiteral("Nicknames"), this);
    currentNickname = new QLabel(box);
    currentNickname->setObjectName(QStringLiteral("nicknamePanel"));
    currentNickname->setFrameShape(QFrame::StyledPanel);
    currentNickname->setWordWrap(true);

    nicknames = new QListWidget(box);
    nicknames->setObjectName(QStringLiteral("nicknameList"));
    nicknames->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto *add = new QToolButton(box);
    add->setObjectName(QStringLiteral("addNickname"));
    add->setIcon(Icons::named(QStringLiteral("list-add")));
    add->setToolTip(QStringLiteral("Add Nickname"));
    auto *remove = new QToolButton(box);
    remove->setObjectName(QStringLiteral("deleteNickname"));
    remove->setIcon(Icons::named(QStringLiteral("list-remove")));
    remove->setToolTip(QStringLiteral("Delete Nickname"));

    // One dialog is created and reused for every add.
    addDialog = new AddNicknameDialog(this);
    connect(add, &QToolButton::clicked, addDialog, &AddNicknameDialog::ask);
    connect(addDialog, &AddNicknameDialog::nicknameChosen, this, [this](const QString &nick) {
        // A negative row means there is nothing to select, so the selection is left alone.
        const int row = client.identity().addNickname(nick);
        if (row >= 0)
            nicknames->setCurrentRow(row);
    });
    connect(remove, &QToolButton::clicked, this, &YouPage::deleteSelectedNicknames);
    connect(nicknames, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        // Only a request goes out; the label follows when Identity emits currentNicknameChanged.
        client.identity().requestNickname(item->text());
    });

    Identity &identity = client.identity();
    connect(&identity, &Identity::nicknamesChanged, this, &YouPage::refreshNicknames);
    connect(&identity, &Identity::currentNicknameChanged, this, &YouPage::showCurrentNickname);
    // Filled once by hand, since the signals above only cover later changes.
    refreshNicknames();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(currentNickname);
    layout->addWidget(nicknames, 1);
    layout->addLayout(buttons);
    return box;
}

QWidget *YouPage::buildAboutYou()
{
    Settings &settings = client.settings();
    auto *box = new QGroupBox(QStringLiteral("About You"), this);
    auto *form = new QFormLayout(box);
    QLineEdit *name = boundField(box, settings.realName, 30, QStringLiteral("name"));
    QLineEdit *email = boundField(box, settings.email, 200, QStringLiteral("email"));
    QLineEdit *ident = boundField(box, settings.identName, 20, QStringLiteral("ident"));
    form->addRow(QStringLiteral("Your Name:"), name);
    form->addRow(QStringLiteral("E-mail Address:"), email);
    form->addRow(QStringLiteral("Ident Name:"), ident);
    // An import fills the values in place; the fields show them.
    connect(&client, &Client::userDetailsChanged, box, [&settings, name, email, ident] {
        name->setText(settings.realName);
        email->setText(settings.email);
        ident->setText(settings.identName);
    });
    auto *invisible = new QCheckBox(QStringLiteral("Invisible"), box);
    invisible->setObjectName(QStringLiteral("invisible"));
    invisible->setChecked(settings.invisible);
    // Toggling writes through to settings right away, like the text fields.
    connect(invisible, &QCheckBox::toggled, this, [&settings](bool on) { settings.invisible = on; });
    form->addRow(QString(), invisible);
    return box;
}

QWidget *YouPage::buildMessages()
{
    Settings &settings = client.settings();
    auto *box = new QGroupBox(QStringLiteral("Messages"), this);
    auto *grid = new QGridLayout(box);
    grid->setColumnStretch(0, 1);
    // Rows advance by two because each reply takes a checkbox row and a text row below it; the
    // away reply ends on row 11.
    addReplyRow(grid, 0, QStringLiteral("Sent to Channels When you QUIT"), settings.quitMessage);
    addReplyRow(grid, 2, QStringLiteral("Sent When you Leave a Chat"), settings.leaveMessage);
    addReplyRow(grid, 4, QStringLiteral("On a VERSION Request"), settings.versionReply);
    addReplyRow(grid, 6, QStringLiteral("On a TIME request"), settings.timeReply);
    addReplyRow(grid, 8, QStringLiteral("On a PING Request"), settings.pingReply);
    const QString awayCaption =
        QStringLiteral("You are AWAY - Users will be given the message below when they attempt to Private Msg. you .");
    addReplyRow(grid, 10, awayCaption, settings.awayMessage);
    // Found by the object name addReplyRow builds, caption plus " switch", so the caption here and
    // the one passed above must be identical.
    auto *away = box->findChild<QCheckBox *>(awayCaption + QStringLiteral(" switch"));
    connect(away, &QCheckBox::toggled, this, [this](bool on) {
        // The away text is read from settings when the box is toggled, so whatever was typed by
        // then is sent.
        client.identity().switchAway(on, client.settings().awayMessage.text);
    });
    // Empty stretching row 12 pushes the hint on row 13 to the bottom of the box.
    grid->setRowStretch(12, 1);
    auto *hint = new QLabel(QStringLiteral("Ctrl+B bold, Ctrl+U underline, Ctrl+R reverse, Ctrl+K colour, Ctrl+O plain"), box);
    hint->setEnabled(false);
    grid->addWidget(hint, 13, 0);
    return box;
}

void YouPage::addReplyRow(QGridLayout *grid, int row, const QString &caption, ReplyMessage &message)
{
    // The grid was installed on the group box, so the new widgets become its children.
    QWidget *box = grid->parentWidget();
    auto *enabled = new QCheckBox(caption, box);
    enabled->setChecked(message.enabled);
    connect(enabled, &QCheckBox::toggled, this, [&message](bool on) { message.enabled = on; });
    auto *text = new FormatLineEdit(box);
    FormatMarks::install(text);
    text->setMaxLength(replyMessageLength);
    text->setText(message.text);
    connect(text, &QLineEdit::textChanged, this, [&message](const QString &value) { message.text = value; });
    // These names let buildMessages find a row's widgets again through findChild.
    enabled->setObjectName(caption + QStringLiteral(" switch"));
    text->setObjectName(caption + QStringLiteral(" text"));
    grid->addWidget(enabled, row, 0);
    grid->addWidget(text, row + 1, 0);
}

void YouPage::refreshNicknames()
{
    const QStringList &list = client.identity().nicknames();
    // Clearing drops the selection, so showCurrentNickname reselects the current nickname
    // afterwards.
    nicknames->clear();
    nicknames->addItems(list);
    showCurrentNickname();
}

void YouPage::showCurrentNickname()
{
    const Identity &identity = client.identity();
    currentNickname->setText(QStringLiteral("Your Nickname is: ") + identity.currentNickname());
    // A current nickname missing from the list gives a negative row, and the selection is left as
    // it is.
    const int row = identity.rowOf(identity.currentNickname());
    if (row >= 0)
        nicknames->setCurrentRow(row);
}

void YouPage::deleteSelectedNicknames()
{
    QList<int> rows;
    // With extended selection there is one index per selected row, in the order the selection
    // model gives; Identity receives them unsorted.
    for (const QModelIndex &index : nicknames->selectionModel()->selectedRows())
        rows << index.row();
    client.identity().deleteNicknames(rows);
}

} // namespace halyx
