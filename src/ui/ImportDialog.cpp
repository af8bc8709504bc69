/*
 * Runs the Import dialog. Choosing a source fills in its usual folder and clears the last result,
 * and the folder can be typed or picked. Import Now reads the chosen source through the importer
 * and hands what it found to the client. A failed import can be tried again. A successful one
 * disables the button until the source or folder changes, and announces the new server node
 * through imported.
 */
#include "ui/ImportDialog.h"

#include "app/Client.h"
#include "tools/Importer.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace halyx {

namespace {

// The item data role that holds each list entry's Importer::Source, stored as an int.
constexpr int sourceRole = Qt::UserRole + 1;

Importer::Source sourceOf(const QListWidgetItem *item)
{
    // Turns the stored int back into the enum; the value comes from the constructor's own loop.
    return Importer::Source(item->data(sourceRole).toInt());
}

} // namespace

ImportDialog::ImportDialog(Client &owner, const QString &home, QWidget *parent)
    : QDialog(parent)
    , client(owner)
    , homeFolder(home)
{
    setObjectName(QStringLiteral("Import"));
    setWindowTitle(QStringLiteral("Import"));
    setModal(false);

    sources = new QListWidget(this);
    sources->setObjectName(QStringLiteral("importfrom"));
    for (const Importer::SourceInfo &info : Importer::sources(home)) {
        auto *item = new QListWidgetItem(info.name, sources);
        item->setData(sourceRole, int(info.source));
    }

    folder = new QLineEdit(this);
    folder->setObjectName(QStringLiteral("folder"));
    folder->setText(home);
    choose = new QPushButton(QStringLiteral("Choose Folder..."), this);
    // None of the buttons is an auto default, so Enter in the folder field presses none of them.
    choose->setAutoDefault(false);
    result = new QLabel(this);
    result->setObjectName(QStringLiteral("result"));
    progress = new QProgressBar(this);
    progress->setTextVisible(false);
    // A range of 0 to 1 makes the bar a plain empty-or-full mark.
    progress->setRange(0, 1);
    progress->setValue(0);
    importNow = new QPushButton(QStringLiteral("Import Now"), this);
    importNow->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setAutoDefault(false);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(choose);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(importNow);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("You can import settings from other IRC Clients here."), this));
    layout->addWidget(new QLabel(QStringLiteral("Import From:"), this));
    layout->addWidget(sources, 1);
    layout->addWidget(new QLabel(QStringLiteral("The client is located in this folder:"), this));
    layout->addLayout(folderRow);
    layout->addWidget(result);
    layout->addWidget(progress);
    layout->addLayout(buttons);
    resize(420, 440);

    connect(sources, &QListWidget::currentRowChanged, this, &ImportDialog::sourceChanged);
    connect(folder, &QLineEdit::textEdited, this, &ImportDialog::resetResult);
    connect(choose, &QPushButton::clicked, this, &ImportDialog::chooseFolder);
    connect(importNow, &QPushButton::clicked, this, &ImportDialog::runImport);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Selecting the first row after the connections are made runs sourceChanged for it, so the
    // folder and the buttons start out matching that source.
    sources->setCurrentRow(0);
}

void ImportDialog::sourceChanged()
{
    const QListWidgetItem *item = sources->currentItem();
    if (!item)
        return;
    const Importer::Source source = sourceOf(item);
    // Clients with a usual place get it; for the others the folder stays as it was.
    const QString usual = Importer::usualFolder(source, homeFolder);
    if (!usual.isEmpty())
        folder->setText(usual);
    // The public networks list is built in, so no folder is asked for.
    const bool needsFolder = source != Importer::Source::PublicNetworks;
    folder->setEnabled(needsFolder);
    choose->setEnabled(needsFolder);
    resetResult();
}

void ImportDialog::resetResult()
{
    result->clear();
    progress->setValue(0);
    // Any change of source or folder allows another try.
    importNow->setEnabled(true);
}

void ImportDialog::chooseFolder()
{
    // The folder chooser is made on first use and then reused, so its selection handler is
    // connected only once.
    if (!chooser) {
        chooser = new QFileDialog(this, QStringLiteral("The client is located in this folder:"));
        chooser->setFileMode(QFileDialog::Directory);
        chooser->setOption(QFileDialog::ShowDirsOnly);
        // Folders such as ~/.irssi are hidden ones.
        chooser->setFilter(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot);
        connect(chooser, &QFileDialog::fileSelected, this, [this](const QString &chosen) {
            folder->setText(chosen);
            resetResult();
        });
    }
    // Each opening starts in whatever folder the field names at that moment.
    chooser->setDirectory(folder->text());
    chooser->open();
}

void ImportDialog::runImport()
{
    const QListWidgetItem *item = sources->currentItem();
    if (!item)
        return;
    // The folder is trimmed, so blanks around a typed path are not taken as part of it.
    const ImportResult found = Importer::read(sourceOf(item), folder->text().trimmed());
    if (!client.applyImport(found)) {
        result->setText(failureText());
        progress->setValue(0);
        return;
    }
    progress->setValue(progress->maximum());
    result->setText(successText());
    // Once is enough: a second press would only find the same servers again.
    importNow->setEnabled(false);
    Q_EMIT imported(found.nodeName);
}

} // namespace halyx
