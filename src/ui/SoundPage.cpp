/*
 * Builds the sound settings page: a checkable list with one row per sound event, a column of
 * buttons, the folder label and two request check boxes. The page keeps no sound state of its own:
 * each action goes to SoundEvents or is written straight into Settings. SoundEvents' entryChanged
 * and allDisabledChanged signals redraw a row or the mute button. File dialogs open without
 * blocking and delete themselves when closed.
 */
#include "ui/SoundPage.h"

#include "base/Settings.h"
#include "sound/SoundEvents.h"
#include "sound/SoundTable.h"
#include "ui/Icons.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace halyx {

namespace {

// The caption also becomes the object name, so a button can be looked up by its text.
QPushButton *button(const QString &icon, const QString &text, QWidget *parent)
{
    auto *made = new QPushButton(Icons::named(icon), text, parent);
    made->setObjectName(text);
    return made;
}

} // namespace

SoundPage::SoundPage(SoundEvents &soundEvents, Settings &values, QWidget *parent)
    : QWidget(parent)
    , sounds(soundEvents)
    , settings(values)
{
    // The rows start empty and showEntry fills them. Row number and event index are the same
    // value, 0 to eventCount - 1, and every SoundEvents call below relies on that.
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("soundlist"));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (int index = 0; index < SoundTable::eventCount; ++index) {
        auto *item = new QListWidgetItem(list);
        // The tick is what itemChanged reports back as the event's enabled state.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        showEntry(index);
    }
    // Selecting row 0 gives Link and Unlink a current row before the user clicks anything.
    list->setCurrentRow(0);

    auto *disableAll = button(QStringLiteral("audio-volume-muted"), QStringLiteral("Disable all Sound Events"), this);
    disableAll->setCheckable(true);
    // The button starts from SoundEvents' state; the two connections further down keep them
    // matched.
    disableAll->setChecked(sounds.allDisabled());
    auto *link = button(QStringLiteral("insert-link"), QStringLiteral("Link event to a Sound"), this);
    auto *unlink = button(QStringLiteral("edit-delete"), QStringLiteral("Unlink event from sound"), this);
    auto *play = button(QStringLiteral("media-playback-start"), QStringLiteral("Play this sound"), this);
    auto *stop = button(QStringLiteral("media-playback-stop"), QStringLiteral("Stop all Sounds"), this);
    auto *specify = button(QStringLiteral("folder-open"), QStringLiteral("Specify /Sound Folder"), this);
    folder = new QLabel(this);
    folder->setObjectName(QStringLiteral("soundFolder"));
    folder->setWordWrap(true);
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    showFolder();

    auto *userRequests = new QGroupBox(QStringLiteral("User Requests:"), this);
    auto *accept = new QCheckBox(QStringLiteral("Accept"), userRequests);
    accept->setObjectName(QStringLiteral("Accept"));
    accept->setToolTip(QStringLiteral("Send a sound file of the /Sound folder to whoever asks for it with !yournick file"));
    accept->setChecked(settings.soundRequestsAccepted);
    (new QVBoxLayout(userRequests))->addWidget(accept);
    auto *ownRequests = new QGroupBox(QStringLiteral("Your Requests go to:"), this);
    auto *privately = new QCheckBox(QStringLiteral("Private"), ownRequests);
    privately->setObjectName(QStringLiteral("Private"));
    privately->setToolTip(QStringLiteral("Ask the owner of a sound privately rather than in the channel"));
    privately->setChecked(settings.soundRequestsPrivate);
    (new QVBoxLayout(ownRequests))->addWidget(privately);

    auto *buttons = new QVBoxLayout;
    for (QWidget *widget : std::initializer_list<QWidget *>{disableAll, link, unlink, play, stop, specify, folder, userRequests, ownRequests})
        buttons->addWidget(widget);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);

    // itemChanged also fires for text changes. showEntry blocks the list's signals, so only the
    // user's own ticks reach this handler.
    connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        sounds.setEnabled(list->row(item), item->checkState() == Qt::Checked);
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { sounds.playEntry(list->row(item)); });
    connect(&sounds, &SoundEvents::entryChanged, this, &SoundPage::showEntry);
    connect(disableAll, &QPushButton::toggled, &sounds, &SoundEvents::setAllDisabled);
    // This does not loop: setChecked with the state the button already has emits no toggled
    // signal.
    connect(&sounds, &SoundEvents::allDisabledChanged, disableAll, &QPushButton::setChecked);
    connect(link, &QPushButton::clicked, this, &SoundPage::chooseSound);
    // Acts only on the current row. Play, by contrast, plays every selected row.
    connect(unlink, &QPushButton::clicked, this, [this] { sounds.unlink(list->currentRow()); });
    connect(play, &QPushButton::clicked, this, &SoundPage::playSelected);
    connect(stop, &QPushButton::clicked, &sounds, &SoundEvents::stopAll);
    connect(specify, &QPushButton::clicked, this, &SoundPage::chooseFolder);
    // Both boxes write Settings directly, on every toggle.
    connect(accept, &QCheckBox::toggled, this, [this](bool on) { settings.soundRequestsAccepted = on; });
    connect(privately, &QCheckBox::toggled, this, [this](bool on) { settings.soundRequestsPrivate = on; });
}

// Redraws one row from SoundEvents. An index with no row returns quietly, because item() gives
// null.
void SoundPage::showEntry(int index)
{
    QListWidgetItem *item = list->item(index);
    if (!item)
        return;
    // Without the blocker, setText and setCheckState would emit itemChanged and send a setEnabled
    // call back into SoundEvents.
    const QSignalBlocker quiet(list);
    item->setText(sounds.entryText(index));
    item->setCheckState(sounds.isEnabled(index) ? Qt::Checked : Qt::Unchecked);
}

void SoundPage::chooseSound()
{
    // The row is read now and captured in the lambda. The chosen file is linked to this row even
    // if the selection changes while the dialog is open.
    const int index = list->currentRow();
    if (index < 0)
        return;
    auto *chooser = new QFileDialog(this, QStringLiteral("Select Sound"), settings.selectSoundFolder,
                                    QStringLiteral("Sounds (*.wav *.mid *.midi *.rmi *.kar *.mp3 *.ogg *.oga *.opus *.flac *.m4a);;"
                                                   "All files (*)"));
    chooser->setFileMode(QFileDialog::ExistingFile);
    // open() returns at once; the dialog deletes itself when it closes.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &QFileDialog::fileSelected, this, [this, index](const QString &path) { sounds.link(index, path); });
    chooser->open();
}

void SoundPage::chooseFolder()
{
    // The dialog starts in the folder stored in settings.soundCommandFolder.
    auto *chooser = new QFileDialog(this, QStringLiteral("Select Path for /Sounds"), settings.soundCommandFolder);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString &chosen) {
        // The label is redrawn from what SoundEvents reports after the folder is set, not from the
        // string the dialog returned.
        sounds.setSoundFolder(chosen);
        showFolder();
    });
    chooser->open();
}

void SoundPage::playSelected()
{
    // Each selected row is played, in the order selectedItems() returns them.
    const QList<QListWidgetItem *> selected = list->selectedItems();
    for (QListWidgetItem *item : selected)
        sounds.playEntry(list->row(item));
}

void SoundPage::showFolder()
{
    // The path is shown with the platform's separators, for example backslashes on Windows.
    folder->setText(QStringLiteral("/Sound Folder: ") + QDir::toNativeSeparators(sounds.soundFolder()));
}

} // namespace halyx
