// The Sound page over the sound part with recording players: its 35 entries, ticking, linking
// through the "Select Sound" dialog, unlinking, playing the selected entries and by double
// click, stopping, the switch for every event, the sound folder and the request boxes.
#include "base/EventNames.h"
#include "base/Events.h"
#include "base/Settings.h"
#include "sound/SoundEvents.h"
#include "sound/SoundTable.h"
#include "support/FakeWindowHost.h"
#include "support/RecordingSoundPlayer.h"
#include "ui/SoundPage.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

// Each test slot runs after init() has rebuilt the settings, both recording players, the sound
// part and the page. Because of that, no slot sees the links, ticks or played lists that another
// slot left behind.
class SoundPageTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    // The sound part listens on this event hub. Tests raise events here and then check whether a
    // linked sound played.
    Events events;
    FakeWindowHost host;
    Settings settings;
    // Both recording players are handed to the sound part. The tests inspect only wavePlayer,
    // which is where the .wav files used here are expected to be played.
    std::unique_ptr<RecordingSoundPlayer> wavePlayer;
    std::unique_ptr<RecordingSoundPlayer> otherPlayer;
    // These are declared after what they are built from, so the page is destroyed first and never
    // outlives the sound part it holds.
    std::unique_ptr<SoundEvents> sounds;
    std::unique_ptr<SoundPage> page;

    // Creates an empty file in the temporary folder and returns its full path, or an empty string
    // if the file could not be opened. The file is closed when the QFile leaves scope.
    QString write(const QString &name)
    {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::WriteOnly) ? file.fileName() : QString();
    }
    // Looks the button up by object name, so the captions passed in must equal object names.
    // Returns null without clicking when no button matches, which lets callers QVERIFY that the
    // button exists.
    QPushButton *press(const QString &caption)
    {
        auto *found = page->findChild<QPushButton *>(caption);
        if (found)
            found->click();
        return found;
    }
    // Finds the page's file dialog only if the page parents it to itself. Returns null when no
    // such dialog exists.
    QFileDialog *openDialog() { return page->findChild<QFileDialog *>(); }

private Q_SLOTS:
    void init()
    {
        // Slot 1 gets a ticked link so the list can show a file beside its caption.
        settings = Settings();
        settings.sounds[1] = SoundSlot{true, QStringLiteral("/old/bye.wav")};
        // Both folders end in a slash. The "Select Sound" dialog is expected to open in this
        // folder.
        settings.selectSoundFolder = folder.path() + QLatin1Char('/');
        settings.soundCommandFolder = folder.path() + QLatin1Char('/');
        settings.soundRequestsAccepted = true;
        // The page and the sound part are dropped before the players are replaced, because the
        // sound part is given references to the players; replacing the players first would leave
        // the old part pointing at freed objects.
        page.reset();
        sounds.reset();
        wavePlayer = std::make_unique<RecordingSoundPlayer>();
        otherPlayer = std::make_unique<RecordingSoundPlayer>();
        sounds = std::make_unique<SoundEvents>(SoundEvents::Parts{events, host, settings, *wavePlayer, *otherPlayer, nullptr});
        page = std::make_unique<SoundPage>(*sounds, settings);
    }

    void showsTheEntriesAndTheirTicks()
    {
        QListWidget *list = page->eventList();
        QCOMPARE(list->objectName(), QStringLiteral("soundlist"));
        QCOMPARE(list->count(), 35);
        QCOMPARE(list->item(0)->text(), QStringLiteral("You Connecting to Server"));
        // A linked entry shows its caption, then " - ", then the file path.
        QCOMPARE(list->item(1)->text(), QStringLiteral("You Disconnecting from Server - /old/bye.wav"));
        QCOMPARE(list->item(1)->checkState(), Qt::Checked);
        QCOMPARE(list->item(34)->text(), QStringLiteral("Channel Mode has Changed"));
        QCOMPARE(page->findChild<QCheckBox *>(QStringLiteral("Accept"))->isChecked(), true);
        QCOMPARE(page->findChild<QCheckBox *>(QStringLiteral("Private"))->isChecked(), false);

        // Ticks and both check boxes write straight into the settings, with no separate save step.
        list->item(0)->setCheckState(Qt::Checked);
        QVERIFY(settings.sounds[0].enabled);
        page->findChild<QCheckBox *>(QStringLiteral("Private"))->setChecked(true);
        QVERIFY(settings.soundRequestsPrivate);
        page->findChild<QCheckBox *>(QStringLiteral("Accept"))->setChecked(false);
        QVERIFY(!settings.soundRequestsAccepted);
    }

    void linkPlayUnlink()
    {
        const QString path = write(QStringLiteral("join.wav"));
        QListWidget *list = page->eventList();
        // Row 4 is "You Joining Channel".
        list->setCurrentRow(4);
        QVERIFY(press(QStringLiteral("Link event to a Sound")));
        QFileDialog *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Sound"));
        // Canonical paths are compared because the temporary folder's path may differ from the
        // dialog's path only by symbolic links.
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
        // Emitting fileSelected drives the page as if a file had been chosen, without running the
        // dialog.
        Q_EMIT dialog->fileSelected(path);
        QCOMPARE(list->item(4)->text(), QStringLiteral("You Joining Channel - ") + path);
        // Linking leaves the entry unticked, so raising its event would play nothing yet.
        QCOMPARE(list->item(4)->checkState(), Qt::Unchecked);
        QCOMPARE(settings.sounds[4].file, path);

        // Played when asked, ticked or not, and by a double click.
        QVERIFY(press(QStringLiteral("Play this sound")));
        QCOMPARE(wavePlayer->played, QStringList{path});
        Q_EMIT list->itemDoubleClicked(list->item(4));
        QCOMPARE(wavePlayer->played.size(), 2); // not polite: played again over itself
        QVERIFY(press(QStringLiteral("Stop all Sounds")));
        QVERIFY(!wavePlayer->isPlaying());

        // An event raised plays it once ticked.
        list->item(4)->setCheckState(Qt::Checked);
        // The count reaching 3 shows that the raised event played the sound exactly once more.
        events.raise(nullptr, EventNames::youJoining, {});
        QCOMPARE(wavePlayer->played.size(), 3);

        QVERIFY(press(QStringLiteral("Unlink event from sound")));
        QCOMPARE(list->item(4)->text(), QStringLiteral("You Joining Channel"));
        QCOMPARE(list->item(4)->checkState(), Qt::Unchecked);
        // Unlinking resets the whole slot to its default, clearing the tick as well as the file.
        QCOMPARE(settings.sounds[4], SoundSlot{});
    }

    void disableAllSilencesEvents()
    {
        const QString path = write(QStringLiteral("msg.wav"));
        // Slot 25 is the one the inboundMessage event plays.
        sounds->link(25, path);
        sounds->setEnabled(25, true);
        // The disable button is checkable, and this first click turns it on.
        QPushButton *disable = press(QStringLiteral("Disable all Sound Events"));
        QVERIFY(disable && disable->isChecked());
        QVERIFY(sounds->allDisabled());
        events.raise(nullptr, EventNames::inboundMessage, {});
        QVERIFY(wavePlayer->played.isEmpty());
        // A second click turns it off. The link and tick made before disabling survive, so the
        // next event plays the file.
        disable->click();
        events.raise(nullptr, EventNames::inboundMessage, {});
        QCOMPARE(wavePlayer->played, QStringList{path});
    }

    void specifySoundFolder()
    {
        // The folder must exist before it can be chosen.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("mine")));
        QVERIFY(press(QStringLiteral("Specify /Sound Folder")));
        QFileDialog *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Path for /Sounds"));
        Q_EMIT dialog->fileSelected(folder.filePath(QStringLiteral("mine")));
        // The chosen folder is stored with a trailing slash appended.
        QCOMPARE(settings.soundCommandFolder, folder.filePath(QStringLiteral("mine")) + QLatin1Char('/'));
        QVERIFY(page->findChild<QLabel *>(QStringLiteral("soundFolder"))->text().endsWith(QStringLiteral("mine/")));
    }
};

QTEST_MAIN(SoundPageTest)
#include "tst_soundpage.moc"
