/*
 * Builds the page that edits the FileServer's options object in place. Every slider, field and
 * list writes its value into server.options() as it changes, so there is no apply step. Switching
 * on first copies the root folder text and then asks the server to start. A reason returned by the
 * server is shown in the problem label, and Off is checked again. The switched signal keeps the
 * radio buttons in line with the server. The greet list is rebuilt from the server's files on
 * construction and on each show.
 */
#include "ui/FileServerPage.h"

#include "dcc/FileServer.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace halyx {

namespace {

// The slider covers 1 to 20, with tick marks below.
QSlider *trackBar(int value, const QString &name, QWidget *parent)
{
    auto *bar = new QSlider(Qt::Horizontal, parent);
    bar->setRange(1, 20);
    bar->setValue(value);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setAccessibleName(name);
    return bar;
}

} // namespace

FileServerPage::FileServerPage(FileServer &fileServer, QWidget *parent)
    : QWidget(parent)
    , server(fileServer)
{
    setObjectName(QStringLiteral("File Server"));
    const FileServerOptions &options = server.options();

    on = new QRadioButton(QStringLiteral("On"), this);
    off = new QRadioButton(QStringLiteral("Off"), this);
    off->setChecked(!server.isOn());
    on->setChecked(server.isOn());
    // clicked fires only on user clicks. The setChecked() calls made for the switched signal
    // therefore never start or stop the server again.
    connect(on, &QRadioButton::clicked, this, &FileServerPage::switchOn);
    connect(off, &QRadioButton::clicked, this, [this] {
        problem->clear();
        server.switchOff();
    });
    // The connection's end switches the server off.
    connect(&server, &FileServer::switched, this, [this](bool running) { (running ? on : off)->setChecked(true); });

    maxUsers = trackBar(options.maxUsers, QStringLiteral("Max. Simultaneous Users"), this);
    maxGets = trackBar(options.maxGets, QStringLiteral("Max. Gets per User"), this);
    maxUsersValue = new QLabel(QString::number(options.maxUsers), this);
    maxGetsValue = new QLabel(QString::number(options.maxGets), this);
    // Each move is written to the options at once and shown in the number label.
    connect(maxUsers, &QSlider::valueChanged, this, [this](int value) {
        server.options().maxUsers = value;
        maxUsersValue->setNum(value);
    });
    connect(maxGets, &QSlider::valueChanged, this, [this](int value) {
        server.options().maxGets = value;
        maxGetsValue->setNum(value);
    });

    root = new QLineEdit(options.rootFolder, this);
    root->setAccessibleName(QStringLiteral("FileServer Root Folder"));
    // textEdited fires only for typing, not for setText(), so the Browse handler writes the option
    // itself.
    connect(root, &QLineEdit::textEdited, this, [this](const QString &text) { server.options().rootFolder = text; });
    chooseRoot = new QPushButton(QStringLiteral("..."), this);
    chooseRoot->setToolTip(QStringLiteral("Choose the FileServer Root Folder"));
    chooseRoot->setAccessibleName(chooseRoot->toolTip());
    connect(chooseRoot, &QPushButton::clicked, this, [this] {
        auto *dialog = new QFileDialog(this, QStringLiteral("FileServer Root Folder"), root->text());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        // setText() does not emit textEdited, so rootFolder is updated here explicitly.
        connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &folder) {
            root->setText(folder);
            server.options().rootFolder = folder;
        });
        dialog->open();
    });
    auto *rootRow = new QHBoxLayout;
    rootRow->addWidget(root, 1);
    rootRow->addWidget(chooseRoot);
    auto *explanation = new QLabel(QStringLiteral("Users will be allowed to access this Folder and its subfolders.  "
                                                  "No folders above this Root Folder can be accessed by users."),
                                   this);
    explanation->setWordWrap(true);

    keyword = new QLineEdit(options.keyword, this);
    keyword->setAccessibleName(QStringLiteral("Keyword Trigger"));
    connect(keyword, &QLineEdit::textEdited, this, [this](const QString &text) { server.options().keyword = text; });

    greets = new QListWidget(this);
    greets->setAccessibleName(QStringLiteral("Greet Message"));
    // No greet file is written while fillGreetList() has the list's signals blocked.
    connect(greets, &QListWidget::currentTextChanged, this, [this](const QString &name) { server.options().greetFile = name; });

    problem = new QLabel(this);
    problem->setWordWrap(true);
    problem->setStyleSheet(QStringLiteral("color: #b00000"));

    auto *switches = new QHBoxLayout;
    switches->addWidget(on);
    switches->addWidget(off);
    switches->addStretch(1);
    const auto barRow = [this](QSlider *bar, QLabel *value) {
        auto *row = new QHBoxLayout;
        row->addWidget(bar, 1);
        // The label reserves room for "20", the widest slider value, plus 4 pixels, so the bar
        // does not shift as the digits change.
        value->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("20")) + 4);
        row->addWidget(value);
        return row;
    };
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Max. Simultaneous Users"), barRow(maxUsers, maxUsersValue));
    form->addRow(QStringLiteral("Max. Gets per User"), barRow(maxGets, maxGetsValue));
    form->addRow(QStringLiteral("FileServer Root Folder"), rootRow);
    form->addRow(QString(), explanation);
    form->addRow(QStringLiteral("Keyword Trigger"), keyword);
    form->addRow(QStringLiteral("Greet Message"), greets);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(switches);
    layout->addWidget(problem);
    layout->addLayout(form, 1);
    fillGreetList();
}

void FileServerPage::showEvent(QShowEvent *event)
{
    // Greet files may have been added since the page was last shown.
    fillGreetList();
    QWidget::showEvent(event);
}

void FileServerPage::fillGreetList()
{
    // The chosen name is read before clear(), which would otherwise lose the current item.
    const QString chosen = server.options().greetFile;
    // With signals blocked, clearing and refilling do not overwrite greetFile with an empty or
    // different name. If the chosen file is no longer listed, nothing is selected and greetFile
    // keeps its old name.
    greets->blockSignals(true);
    greets->clear();
    greets->addItems(server.greetFiles());
    const QList<QListWidgetItem *> match = greets->findItems(chosen, Qt::MatchExactly);
    if (!match.isEmpty())
        greets->setCurrentItem(match.first());
    greets->blockSignals(false);
}

void FileServerPage::switchOn()
{
    // The server starts with the field's current text, whatever set it.
    server.options().rootFolder = root->text();
    // switchOn() returns a reason when it fails and nullopt when the server starts.
    if (const std::optional<QString> why = server.switchOn()) {
        problem->setText(*why);
        // The click has already checked On, so Off must be checked again to show that the server
        // is not running.
        off->setChecked(true);
        return;
    }
    problem->clear();
}

} // namespace halyx
