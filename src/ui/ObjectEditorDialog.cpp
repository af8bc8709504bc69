/*
 * Edits one ObjectForm of a given ObjectType in a window-modal dialog and writes it to a file path
 * on Okay. The constructor builds only the widgets the type uses and leaves the rest null.
 * collected() reads only the widgets that exist, on top of a copy of the form. Entries added to or
 * deleted from the list go into form.list at once, while the other fields are read only when
 * saving. save writes the form and, on success, emits saved and accepts. The dialog deletes itself
 * when closed.
 */
#include "ui/ObjectEditorDialog.h"

#include "ui/FormatLineEdit.h"
#include "ui/FormatTextEdit.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace halyx {

namespace {

// The five ways of sending shared by greetings and auto-text. Auto-text adds "Raw Server Command"
// as a sixth, so its ids run from 0 to 5.
const QStringList messageChoices{QStringLiteral("Private Message"), QStringLiteral("Private Notice"),
                                 QStringLiteral("Private Action"), QStringLiteral("Channel Message"),
                                 QStringLiteral("Channel Action")};

// Each button's id is its position in labels, so checkedId maps back to the chosen label. A
// selected value out of range checks nothing; checkedId then stays -1 and collected keeps the
// form's value.
QGroupBox *radioGroup(const QString &title, const QStringList &labels, QButtonGroup *group, int selected, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    for (int n = 0; n < labels.size(); ++n) {
        auto *button = new QRadioButton(labels.at(n), box);
        group->addButton(button, n);
        layout->addWidget(button);
    }
    if (QAbstractButton *button = group->button(selected))
        button->setChecked(true);
    return box;
}

} // namespace

// A value outside the listed types falls through to an empty caption.
QString ObjectEditorDialog::captionFor(ObjectType type)
{
    switch (type) {
    case ObjectType::Greet:
        return QStringLiteral("Channel Auto-Greeter");
    case ObjectType::Farewell:
        return QStringLiteral("Channel Auto-Farewell");
    case ObjectType::AutoOp:
        return QStringLiteral("Channel Auto-Op List");
    case ObjectType::AutoVoice:
        return QStringLiteral("Channel Auto-Voice List");
    case ObjectType::AutoProtect:
        return QStringLiteral("Channel Auto-Protect List");
    case ObjectType::AutoSend:
        return QStringLiteral("Channel Auto-File Sender");
    case ObjectType::AutoText:
        return QStringLiteral("Auto Text Responder");
    }
    return {};
}

ObjectEditorDialog::ObjectEditorDialog(const QString &filePath, const ObjectForm &values, QWidget *parent)
    : QDialog(parent)
    , path(filePath)
    , form(values)
{
    const ObjectType type = form.type;
    const bool greeting = type == ObjectType::Greet || type == ObjectType::Farewell;
    const bool addresses = type == ObjectType::AutoOp || type == ObjectType::AutoVoice;
    setWindowTitle(captionFor(type));
    setWindowModality(Qt::WindowModal);
    // The dialog frees itself once closed, so no pointer to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    layout->addLayout(fields);
    channel = new FormatLineEdit(form.channel, this);
    channel->setObjectName(QStringLiteral("channel"));
    channel->setToolTip(QStringLiteral("Enter 'All' if this is for all Channels"));
    fields->addRow(QStringLiteral("Channel:"), channel);

    if (greeting || type == ObjectType::AutoText || type == ObjectType::AutoProtect) {
        message = new FormatLineEdit(form.message, this);
        message->setObjectName(QStringLiteral("message"));
        // The 500-character limit applies to every message except the kick message.
        if (type != ObjectType::AutoProtect)
            message->setMaxLength(500);
        const bool withWord = type == ObjectType::AutoText;
        fields->addRow(type == ObjectType::AutoProtect ? QStringLiteral("Kick Message") : QStringLiteral("Message"), message);
        auto *hint = new QLabel(withWord ? QStringLiteral("<channel>, <nick>, <yournick>, <word>")
                                         : QStringLiteral("<channel>, <nick>, <yournick>"),
                                this);
        // Plain text makes the angle-bracket placeholders show literally instead of being read as
        // HTML tags.
        hint->setTextFormat(Qt::PlainText);
        fields->addRow(QString(), hint);
    }
    if (type == ObjectType::AutoSend) {
        keyword = new QLineEdit(form.keyword, this);
        keyword->setObjectName(QStringLiteral("keyword"));
        keyword->setPlaceholderText(QStringLiteral("Enter a single word like !list"));
        fields->addRow(QStringLiteral("Keyword"), keyword);
        file = new QLineEdit(form.file, this);
        file->setObjectName(QStringLiteral("file"));
        file->setPlaceholderText(QStringLiteral("Enter full Path and Filename like /home/you/list.txt"));
        auto *find = new QPushButton(QStringLiteral("Find"), this);
        auto *row = new QHBoxLayout;
        row->addWidget(file);
        row->addWidget(find);
        fields->addRow(QStringLiteral("File to Send"), row);
        connect(find, &QPushButton::clicked, this, [this] {
            auto *chooser = new QFileDialog(this, QStringLiteral("Find File for AutoSend"));
            chooser->setAttribute(Qt::WA_DeleteOnClose);
            chooser->setFileMode(QFileDialog::ExistingFile);
            connect(chooser, &QFileDialog::fileSelected, this, [this](const QString &chosen) { file->setText(chosen); });
            chooser->open();
        });
    }

    // Both groups are created even for types that add no buttons to them. That lets collected call
    // checkedId on them unconditionally; an empty group returns -1.
    choice = new QButtonGroup(this);
    audience = new QButtonGroup(this);
    const QString noun = type == ObjectType::Farewell ? QStringLiteral("Farewell") : QStringLiteral("Greeting");
    if (form.hasAudience(type)) {
        const QString title = type == ObjectType::AutoSend ? QStringLiteral("Enable this Service for:")
                                                           : QStringLiteral("Send ") + noun + QStringLiteral(" to:");
        layout->addWidget(radioGroup(title, {QStringLiteral("All Users"), QStringLiteral("Nicks on the following list only")},
                                     audience, form.audience, this));
    }

    if (type == ObjectType::AutoText) {
        words = new FormatTextEdit(this);
        words->setObjectName(QStringLiteral("words"));
        words->setPlainText(form.list.join(QLatin1Char('\n')));
        layout->addWidget(new QLabel(QStringLiteral("Words"), this));
        layout->addWidget(words);
    } else {
        // Greetings, farewells and auto-send get a box with no title.
        auto *box = new QGroupBox(addresses ? QStringLiteral("User Addresses")
                                  : type == ObjectType::AutoProtect ? QStringLiteral("User Nicknames")
                                                                    : QString(),
                                  this);
        auto *boxLayout = new QVBoxLayout(box);
        if (addresses) {
            boxLayout->addWidget(new QLabel(QStringLiteral("Addresses are in the format:     nick!user@example.com"), box));
            boxLayout->addWidget(new QLabel(QStringLiteral("You can use  *  as a wildcard in the place of the nick, userid or host. "), box));
        }
        list = new QListWidget(box);
        list->setObjectName(QStringLiteral("list"));
        list->addItems(form.list);
        boxLayout->addWidget(list);
        auto *buttons = new QHBoxLayout;
        auto *add = new QPushButton(QStringLiteral("Add"), box);
        auto *remove = new QPushButton(QStringLiteral("Delete"), box);
        // These buttons are kept from becoming the dialog's default button, so they do not take
        // the Enter key.
        add->setAutoDefault(false);
        remove->setAutoDefault(false);
        buttons->addWidget(add);
        buttons->addWidget(remove);
        boxLayout->addLayout(buttons);
        layout->addWidget(box);
        connect(add, &QPushButton::clicked, this, &ObjectEditorDialog::askForEntry);
        connect(remove, &QPushButton::clicked, this, [this] {
            const int row = list->currentRow();
            if (row >= 0) {
                delete list->takeItem(row);
                // The widget row and form.list are removed together. Their indices match because
                // the list widget was filled from form.list in order, and addEntry appends to
                // both.
                form.list.removeAt(row);
            }
        });
    }

    if (greeting)
        layout->addWidget(radioGroup(QStringLiteral("Send ") + noun + QStringLiteral(" as a:"), messageChoices, choice, form.choice, this));
    if (type == ObjectType::AutoProtect)
        layout->addWidget(radioGroup(QStringLiteral("If a User is Kicked or De-Opped then:"),
                                     {QStringLiteral("Kick"), QStringLiteral("De-Op"), QStringLiteral("Ban-Kick")}, choice,
                                     form.choice, this));
    if (type == ObjectType::AutoText)
        layout->addWidget(radioGroup(QStringLiteral("Send Response as"), messageChoices + QStringList{QStringLiteral("Raw Server Command")},
                                     choice, form.choice, this));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *okay = buttons->addButton(QStringLiteral("Okay"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    okay->setObjectName(QStringLiteral("okay"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ObjectEditorDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QLineEdit *ObjectEditorDialog::channelField() const
{
    return channel;
}

void ObjectEditorDialog::askForEntry()
{
    // The prompt asks for an address for these three types and for a nickname for the rest.
    const bool address = form.type == ObjectType::AutoOp || form.type == ObjectType::AutoVoice
                         || form.type == ObjectType::AutoProtect;
    auto *entry = new QInputDialog(this);
    entry->setAttribute(Qt::WA_DeleteOnClose);
    entry->setWindowTitle(address ? QStringLiteral("Enter Address") : QStringLiteral("Enter Nickname"));
    entry->setLabelText(entry->windowTitle());
    entry->setOkButtonText(QStringLiteral("Okay"));
    entry->setCancelButtonText(QStringLiteral("Cancel"));
    // textValueSelected comes only from Okay, so cancelling adds nothing.
    connect(entry, &QInputDialog::textValueSelected, this, &ObjectEditorDialog::addEntry);
    entry->open();
}

void ObjectEditorDialog::addEntry(const QString &text)
{
    // list is null for auto-text, which edits words in a text field instead. If form.addEntry
    // refuses the text, the widget is left unchanged. Otherwise the widget shows the form's new
    // last entry.
    if (list && form.addEntry(text))
        list->addItem(form.list.last());
}

ObjectForm ObjectEditorDialog::collected() const
{
    // Starting from a copy carries over the type and the list edits already made.
    ObjectForm out = form;
    out.channel = channel->text().trimmed();
    if (message)
        out.message = message->text();
    if (keyword)
        out.keyword = keyword->text().trimmed();
    if (file)
        out.file = file->text();
    if (choice->checkedId() >= 0)
        out.choice = choice->checkedId();
    if (audience->checkedId() >= 0)
        out.audience = audience->checkedId();
    // For auto-text, the list is rebuilt from the non-blank lines of the words field, each kept
    // untrimmed.
    if (words) {
        out.list.clear();
        for (const QString &line : words->toPlainText().split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                out.list << line;
    }
    return out;
}

void ObjectEditorDialog::save()
{
    QString error;
    // The form is collected afresh from the widgets. On failure the error is shown without
    // blocking and the dialog stays open so the values can be corrected.
    if (!collected().write(path, &error)) {
        auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), error, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return;
    }
    Q_EMIT saved();
    // saved is emitted before accept closes the dialog, which then deletes itself.
    accept();
}

} // namespace halyx
