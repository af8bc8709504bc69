/*
 * Builds the DCC settings pages and the file selection dialog; every setting control writes into
 * the client's settings at once, with no apply step. The chat page pairs the inbound chat choice
 * with a field that offers a chat to a nickname, plus the address box. The file dialog lists the
 * readable files of a folder, narrowed by semicolon-separated patterns, and returns the chosen
 * full paths. A transfer page shows the transfer model for one direction with its buttons. On
 * Receiving it adds the inbound file choice, a filter editor and file opening; on Sending,
 * chooseFiles runs the dialog and offers each chosen file to the nickname given.
 */
#include "ui/DccPages.h"

#include "app/Client.h"
#include "ui/DccAddressBox.h"
#include "dcc/DccChats.h"
#include "dcc/DccTransfers.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace halyx {

namespace {

// A group box of radio buttons whose ids are the choices' stored numbers.
QGroupBox *choices(const QString &title, const QStringList &captions, int checked, QButtonGroup *group, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    for (int id = 0; id < captions.size(); ++id) {
        auto *button = new QRadioButton(captions.at(id), box);
        group->addButton(button, id);
        layout->addWidget(button);
    }
    // A stored number outside the captions finds no button, leaving none checked.
    if (QAbstractButton *button = group->button(checked))
        button->setChecked(true);
    return box;
}

} // namespace

DccChatPage::DccChatPage(Client &client, QWidget *parent)
    : QWidget(parent)
    , choice(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(choices(QStringLiteral("When a User requests a DCC Chat:"),
                              {QStringLiteral("Ignore it"), QStringLiteral("Accept without Prompt"), QStringLiteral("Prompt")},
                              int(client.settings().chatOfferAction), choice, this));
    // Each click stores the chosen id as the new inbound chat action.
    connect(choice, &QButtonGroup::idClicked, this,
            [&client](int id) { client.settings().chatOfferAction = ChatOfferAction(id); });

    layout->addWidget(new QLabel(QStringLiteral("Start a DCC Chat with"), this));
    auto *row = new QHBoxLayout;
    nick = new QLineEdit(this);
    nick->setAccessibleName(QStringLiteral("Start a DCC Chat with"));
    start = new QPushButton(QStringLiteral("Do"), this);
    row->addWidget(nick, 1);
    row->addWidget(start);
    layout->addLayout(row);
    addressBox = new DccAddressBox(client, this);
    layout->addWidget(addressBox);
    layout->addStretch(1);
    // The Do button and Return in the field share one action: offering a chat to the trimmed
    // nickname.
    const auto offer = [this, &client] { client.dccChats().offer(nick->text().trimmed()); };
    connect(start, &QPushButton::clicked, this, offer);
    connect(nick, &QLineEdit::returnPressed, this, offer);
}

FileSelectDialog::FileSelectDialog(const QString &nickname, const QString &startFolder, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Files for DCC Send"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Send these Files to"), this));
    nickEdit = new QLineEdit(nickname, this);
    layout->addWidget(nickEdit);
    auto *where = new QHBoxLayout;
    folderEdit = new QLineEdit(QDir::toNativeSeparators(startFolder), this);
    auto *browse = new QPushButton(QStringLiteral("Browse..."), this);
    where->addWidget(folderEdit, 1);
    where->addWidget(browse);
    layout->addLayout(where);
    filterEdit = new QLineEdit(QStringLiteral("*"), this);
    layout->addWidget(filterEdit);
    files = new QListWidget(this);
    files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(files, 1);
    count = new QLabel(QStringLiteral("0 files selected."), this);
    layout->addWidget(count);
    auto *buttons = new QHBoxLayout;
    send = new QPushButton(QStringLiteral("Send"), this);
    send->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(send);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Editing the folder or the filter relists the files on every keystroke.
    connect(folderEdit, &QLineEdit::textChanged, this, &FileSelectDialog::listFiles);
    connect(filterEdit, &QLineEdit::textChanged, this, &FileSelectDialog::listFiles);
    connect(files, &QListWidget::itemSelectionChanged, this, [this] {
        count->setText(QString::number(files->selectedItems().size()) + QStringLiteral(" files selected."));
    });
    // The folder chooser opens without blocking and is deleted when closed. A chosen folder is
    // written into the folder field, whose textChanged then relists the files.
    connect(browse, &QPushButton::clicked, this, [this] {
        auto *chooser = new QFileDialog(this, QStringLiteral("Select Files for DCC Send"), folder());
        chooser->setFileMode(QFileDialog::Directory);
        chooser->setOption(QFileDialog::ShowDirsOnly);
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        connect(chooser, &QFileDialog::fileSelected, this,
                [this](const QString &chosen) { folderEdit->setText(QDir::toNativeSeparators(chosen)); });
        chooser->open();
    });
    // Nothing happens without someone to send to.
    connect(send, &QPushButton::clicked, this, [this] {
        if (!nick().isEmpty())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the list once for the starting folder.
    listFiles();
}

QString FileSelectDialog::nick() const
{
    return nickEdit->text().trimmed();
}

QString FileSelectDialog::folder() const
{
    // Native separators become '/', and a trailing '/' is added so file names can be appended
    // directly: /home/me/sounds becomes /home/me/sounds/. An empty field stays empty.
    QString text = QDir::fromNativeSeparators(folderEdit->text().trimmed());
    if (!text.isEmpty() && !text.endsWith(u'/'))
        text += u'/';
    return text;
}

QStringList FileSelectDialog::chosenFiles() const
{
    QStringList paths;
    // Rows are walked from the top, so paths follow the list's name order, not the order in which
    // they were selected.
    for (int row = 0; row < files->count(); ++row)
        if (files->item(row)->isSelected())
            paths << folder() + files->item(row)->text();
    return paths;
}

void FileSelectDialog::listFiles()
{
    // Clearing drops any selection, so the count label is reset to match.
    files->clear();
    count->setText(QStringLiteral("0 files selected."));
    const QString filter = filterEdit->text().trimmed();
    // Patterns are split on ';' with empty parts dropped: "*.wav;;*.mp3" gives two patterns. An
    // empty filter lists everything.
    const QStringList patterns = filter.isEmpty() ? QStringList{QStringLiteral("*")} : filter.split(u';', Qt::SkipEmptyParts);
    // Lists only readable files (no folders), sorted by name ignoring case.
    files->addItems(QDir(folder()).entryList(patterns, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase));
}

TransferPage::TransferPage(Client &owner, TransferRows::Direction direction, QWidget *parent)
    : QWidget(parent)
    , client(owner)
    , side(direction)
    , lastFolder(owner.folder().path() + QStringLiteral("Received Files/"))
{
    DccTransfers &transfers = client.dccTransfers();
    const bool receiving = direction == TransferRows::Direction::Receiving;
    view = new QTreeView(this);
    // The object name differs by direction so each list can be told apart.
    view->setObjectName(receiving ? QStringLiteral("inboundfilelist") : QStringLiteral("outboundfilelist"));
    // The view shows the row model DccTransfers keeps for this direction.
    view->setModel(receiving ? &transfers.receivingRows() : &transfers.sendingRows());
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->header()->setSectionResizeMode(TransferRows::FileName, QHeaderView::Stretch);

    auto *buttons = new QHBoxLayout;
    // Buttons are added left to right in call order. button() finds them later by these exact
    // captions, so a changed caption must be changed wherever it is looked up.
    const auto addButton = [this, buttons](const QString &caption) {
        auto *button = new QPushButton(caption, this);
        buttons->addWidget(button);
        return button;
    };
    if (!receiving)
        connect(addButton(QStringLiteral("Send a File")), &QPushButton::clicked, this, &TransferPage::chooseFiles);
    connect(addButton(QStringLiteral("Remove a File Transfer Task from List Below")), &QPushButton::clicked, this,
            [this] { client.dccTransfers().removeRows(side, selectedRows()); });
    connect(addButton(QStringLiteral("Remove All Dead File Transfers")), &QPushButton::clicked, this,
            [this] { client.dccTransfers().removeDeadRows(side); });
    if (receiving) {
        connect(addButton(QStringLiteral("Open this File")), &QPushButton::clicked, this, &TransferPage::openChosenFile);
        connect(view, &QTreeView::doubleClicked, this, [this] { openChosenFile(); });
    }
    buttons->addStretch(1);
    if (receiving)
        buttons->addWidget(buildFilterToggle());

    auto *layout = new QVBoxLayout(this);
    // Top to bottom: the inbound choice (Receiving only), the buttons, the hidden filter panel and
    // the list, which takes the extra height.
    if (receiving) {
        choice = new QButtonGroup(this);
        layout->addWidget(choices(QStringLiteral("On an Inbound File:"),
                                  {QStringLiteral("Get File without Prompt"), QStringLiteral("Prompt"), QStringLiteral("Ignore It")},
                                  int(client.settings().fileOfferAction), choice, this));
        connect(choice, &QButtonGroup::idClicked, this,
                [this](int id) { client.settings().fileOfferAction = FileOfferAction(id); });
    }
    layout->addLayout(buttons);
    // filters is set only by buildFilterToggle, which only the Receiving page calls.
    if (filters)
        layout->addWidget(filters);
    layout->addWidget(view, 1);
}

// Creates the filter panel as a hidden member and returns a checkable button that shows the panel
// while checked.
QPushButton *TransferPage::buildFilterToggle()
{
    // The inbound file filters: one "pattern folder" line each, kept as typed.
    filters = new QWidget(this);
    filters->setObjectName(QStringLiteral("filtersettings"));
    filters->hide();
    auto *explanation = new QLabel(QStringLiteral("Enter one filter per line: a pattern, a blank and the folder that files "
                                                  "matching it are saved in, for example  *.wav /home/me/sounds"),
                                   filters);
    explanation->setWordWrap(true);
    filterText = new QPlainTextEdit(filters);
    filterText->setObjectName(QStringLiteral("filtermemo"));
    filterText->setAccessibleName(QStringLiteral("Inbound file filters"));
    filterText->setPlainText(client.settings().fileFilters.join(u'\n'));
    // Every edit rewrites the stored filters. Blank lines are dropped and the rest are kept
    // untrimmed, so a trailing space after a folder is stored with it.
    connect(filterText, &QPlainTextEdit::textChanged, this, [this] {
        QStringList lines;
        for (const QString &line : filterText->toPlainText().split(u'\n'))
            if (!line.trimmed().isEmpty())
                lines << line;
        client.settings().fileFilters = lines;
    });
    auto *filterLayout = new QVBoxLayout(filters);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->addWidget(explanation);
    filterLayout->addWidget(filterText);

    auto *toggle = new QPushButton(QStringLiteral("Show Filter Settings"), this);
    toggle->setCheckable(true);
    connect(toggle, &QPushButton::toggled, filters, &QWidget::setVisible);
    return toggle;
}

QPushButton *TransferPage::button(const QString &caption) const
{
    // Searches every descendant push button and returns the first whose caption matches exactly,
    // or null when none does.
    for (QPushButton *candidate : findChildren<QPushButton *>())
        if (candidate->text() == caption)
            return candidate;
    return nullptr;
}

QList<int> TransferPage::selectedRows() const
{
    QList<int> rows;
    // Selection is by whole rows, so each selected row appears once; sorting gives ascending
    // order.
    for (const QModelIndex &index : view->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool TransferPage::openChosenFile()
{
    // Tries the selected rows from the top and opens only the first whose transfer yields a
    // non-empty path. The result is whatever openUrl reports.
    for (int row : selectedRows()) {
        const QString path = client.dccTransfers().openableFile(row);
        if (!path.isEmpty())
            return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    return false;
}

void TransferPage::chooseFiles()
{
    // Opens without blocking and is deleted when closed, preset with the last nickname and folder.
    // On acceptance both are remembered for next time, and each chosen file is offered to that
    // nickname in list order.
    auto *dialog = new FileSelectDialog(lastNick, lastFolder, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        lastNick = dialog->nick();
        lastFolder = dialog->folder();
        for (const QString &path : dialog->chosenFiles())
            client.dccTransfers().offerFile(lastNick, path);
    });
    dialog->open();
    // Emitted after open, so a receiver gets a dialog that is already showing.
    Q_EMIT fileDialogOpened(dialog);
}

} // namespace halyx
