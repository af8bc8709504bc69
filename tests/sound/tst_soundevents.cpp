// The sound part's rules on recording players: which entry an event finds, polite and
// interrupting sounds, the per-window switch, "Disable all Sound Events", names from other users,
// "!" requests, the page's entries and failures.
#include "base/EventNames.h"
#include "base/Events.h"
#include "base/Settings.h"
#include "chat/ChatWindow.h"
#include "chat/WindowList.h"
#include "scripting/FileOffers.h"
#include "sound/SoundEvents.h"
#include "sound/SoundFileNames.h"
#include "sound/SoundTable.h"
#include "support/FakeWindowHost.h"
#include "support/RecordingSoundPlayer.h"

#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

// Stands in for file sending: each offer is kept as "nick|path" and reported as sent, so a test
// compares the whole list of offers at once.
class RecordingOffers : public FileOffers
{
public:
    QStringList offered;
    bool offerFile(const QString &nick, const QString &path) override
    {
        offered << nick + QLatin1Char('|') + path;
        return true;
    }
};

// A fresh set of the parts SoundEvents is built from. Members are constructed in declaration
// order, so host exists before windows is built from it, and every part exists before sounds is
// built last.
struct Rig
{
    QTemporaryDir folder;
    Events events;
    FakeWindowHost host;
    WindowList windows{host};
    Settings settings;
    RecordingSoundPlayer wave;
    RecordingSoundPlayer other;
    RecordingOffers offers;
    SoundEvents sounds{{events, host, settings, wave, other, &offers}};

    Rig()
    {
        // The trailing slash matters because names from other users and from /sound are looked up
        // in this folder.
        settings.soundCommandFolder = folder.path() + QLatin1Char('/');
        settings.soundRequestsAccepted = true;
    }
    // Writes the bytes into the folder, creating any sub-folders in the name, and returns the path
    // even if the file could not be opened.
    QString file(const QString &name, const QByteArray &bytes = "RIFF")
    {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
        return path;
    }
    // Linking alone leaves an entry's tick as it was, as pageEntries checks, so both calls are
    // needed for the entry to sound.
    void linkEnabled(int index, const QString &path)
    {
        sounds.link(index, path);
        sounds.setEnabled(index, true);
    }
};

} // namespace

class SoundEventsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One row per entry, in table order, so that a row's position is the entry's index. Each row
    // pairs the name raised on the bus with the text shown on the page.
    void everyEntryFindsItsRaisedEvent_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("raised");
        QTest::addColumn<QString>("shown");
        namespace E = EventNames;
        const QList<std::pair<QString, QString>> rows{
            {E::youConnecting, "You Connecting to Server"},
            {E::youDisconnecting, "You Disconnecting from Server"},
            {E::notifyJoined, "A User on your Notify List has Joined IRC"},
            {E::notifyLeft, "A User on your Notify List as Left IRC"},
            {E::youJoining, "You Joining Channel"},
            {E::youLeaving, "You Leaving Channel"},
            {E::youKicked, "You Being Kicked from Channel"},
            {E::userJoining, "A User is Joining Channel"},
            {E::userLeaving, "A User is Leaving Channel"},
            {E::userKicked, "A User is Kicked from Channel"},
            {E::userQuitting, "A User is Quitting IRC"},
            {E::invited, "You Receiving Invitation to Join a Channel"},
            {E::youOpped, "You are Promoted to Channel Operator"},
            {E::youDeopped, "You are No longer Channel Operator"},
            {E::youVoiced, "You are Promoted to Channel Voice"},
            {E::youDevoiced, "You are No longer Channel Voice"},
            {E::userOpped, "A User is Promoted to Channel Operator"},
            {E::userDeopped, "A User is No longer Channel Operator"},
            {E::userVoiced, "A User is Promoted to Channel Voice"},
            {E::userDevoiced, "A User is No longer Channel Voice"},
            {E::banned, "Someone being Banned"},
            {E::unbanned, "Someone being UnBanned"},
            {E::youNick, "You Changing Nickname"},
            {E::userNick, "A User is Changing Nickname"},
            {E::privateChatRequested, "A User is Requesting a Private Chat"},
            {E::inboundMessage, "Inbound Message"},
            {E::inboundAction, "Inbound Action"},
            {E::youSending, "You Sending Message"},
            {E::dccChatRequested, "A User is Requesting a DCC Chat"},
            {E::fileOffered, "Inbound DCC File Transfer Request"},
            {E::inboundTransferFinished, "Inbound DCC File Transfer Finish"},
            {E::outboundTransferFinished, "Outbound DCC File Transfer Finish"},
            {E::flooded, "You are being Flooded"},
            {E::topicChanged, "Channel Topic has Changed"},
            {E::modeChanged, "Channel Mode has Changed"},
        };
        // Matching counts mean no entry of the table is left without a row.
        QCOMPARE(rows.size(), SoundTable::eventCount);
        for (int index = 0; index < rows.size(); ++index)
            QTest::addRow("%d %s", index, qPrintable(rows[index].second)) << index << rows[index].first << rows[index].second;
    }
    void everyEntryFindsItsRaisedEvent()
    {
        QFETCH(int, index);
        QFETCH(QString, raised);
        QFETCH(QString, shown);
        QCOMPARE(SoundTable::eventName(index), shown);
        QVERIFY(EventNames::all().contains(raised));
        // The raised name must map back to exactly this index, not just to some entry.
        QCOMPARE(SoundTable::indexOf(raised), index);

        // And the event raised on the bus plays that entry's sound.
        Rig rig;
        const QString path = rig.file(QStringLiteral("e%1.mid").arg(index));
        rig.linkEnabled(index, path);
        rig.events.raise(nullptr, raised, {QStringLiteral("bob")});
        // A file ending in ".mid" goes to the other player. The wave player is not used at all.
        QCOMPARE(rig.other.played, QStringList{path});
    }

    // The names that must match nothing: an event with no entry, part of an entry's name, a word
    // from the linked path, and an empty name.
    void eventsWithoutAnEntryPlayNothing_data()
    {
        QTest::addColumn<QString>("raised");
        QTest::newRow("no entry") << EventNames::inboundSound;
        QTest::newRow("part of a name") << QStringLiteral("Channel Mode");
        QTest::newRow("a name inside the path") << QStringLiteral("sounds");
        QTest::newRow("empty") << QString();
    }
    void eventsWithoutAnEntryPlayNothing()
    {
        QFETCH(QString, raised);
        Rig rig;
        // Every entry is linked and ticked. Any match, even a partial one, would therefore put the
        // file into wave.played.
        for (int index = 0; index < SoundTable::eventCount; ++index)
            rig.linkEnabled(index, rig.file(QStringLiteral("sounds/all.wav")));
        rig.events.raise(nullptr, raised, {});
        QVERIFY(rig.wave.played.isEmpty());
    }

    void politeAndInterrupting_data()
    {
        QTest::addColumn<QString>("raised");
        QTest::addColumn<bool>("interrupts");
        QTest::newRow("a user joining waits") << EventNames::userJoining << false;
        QTest::newRow("inbound message waits") << EventNames::inboundMessage << false;
        QTest::newRow("you joining restarts") << EventNames::youJoining << true;
        QTest::newRow("you connecting restarts") << EventNames::youConnecting << true;
        QTest::newRow("being flooded restarts") << EventNames::flooded << true;
        QTest::newRow("a DCC chat request restarts") << EventNames::dccChatRequested << true;
    }
    void politeAndInterrupting()
    {
        QFETCH(QString, raised);
        QFETCH(bool, interrupts);
        Rig rig;
        const int index = SoundTable::indexOf(raised);
        QCOMPARE(SoundTable::interrupts(index), interrupts);
        const QString path = rig.file(QStringLiteral("ding.wav"));
        rig.linkEnabled(index, path);
        // The recording player still counts as playing after the first raise. A polite sound is
        // then dropped, so one play is recorded; an interrupting one starts again, so two are
        // recorded.
        rig.events.raise(nullptr, raised, {});
        rig.events.raise(nullptr, raised, {});
        QCOMPARE(rig.wave.played.size(), interrupts ? 2 : 1);
        // The other player is a player of its own: it is free while the wave player is busy.
        const QString midi = rig.file(QStringLiteral("tune.mid"));
        rig.linkEnabled(SoundTable::indexOf(EventNames::inboundAction), midi);
        rig.events.raise(nullptr, EventNames::inboundAction, {});
        QCOMPARE(rig.other.played, QStringList{midi});
        QVERIFY(rig.wave.isPlaying());
    }

    // Counting down the table: 0 and 1 connecting and disconnecting, 4 to 6 joining, leaving and
    // being kicked, 12 being opped, 22 changing one's own nick, 24 a private chat request, 28 a
    // DCC chat request, and 32 being flooded.
    void interruptingEntriesAreTheTenListed()
    {
        QList<int> interrupting;
        for (int index = 0; index < SoundTable::eventCount; ++index)
            if (SoundTable::interrupts(index))
                interrupting << index;
        QCOMPARE(interrupting, (QList<int>{0, 1, 4, 5, 6, 12, 22, 24, 28, 32}));
    }

    // A sound raised for a window plays only when that window is shown and its own sound switch is
    // on. Either condition alone is not enough.
    void onlyTheShownWindowSounds_data()
    {
        QTest::addColumn<bool>("viewing");
        QTest::addColumn<bool>("enabledForChat");
        QTest::addColumn<bool>("plays");
        QTest::newRow("shown, switch on") << true << true << true;
        QTest::newRow("not shown") << false << true << false;
        QTest::newRow("shown, switch off") << true << false << false;
    }
    void onlyTheShownWindowSounds()
    {
        QFETCH(bool, viewing);
        QFETCH(bool, enabledForChat);
        QFETCH(bool, plays);
        Rig rig;
        rig.linkEnabled(SoundTable::indexOf(EventNames::inboundMessage), rig.file(QStringLiteral("msg.wav")));
        ChatWindow *window = rig.windows.createChannel(QStringLiteral("#c"));
        window->setViewing(viewing);
        window->setSoundsOn(enabledForChat);
        rig.events.raise(window, EventNames::inboundMessage, {QStringLiteral("bob"), QStringLiteral("hi")});
        QCOMPARE(rig.wave.played.size(), plays ? 1 : 0);
    }

    void untickedOrUnlinkedOrDisabledPlayNothing()
    {
        Rig rig;
        const int index = SoundTable::indexOf(EventNames::userJoining);
        rig.sounds.link(index, rig.file(QStringLiteral("join.wav")));
        // Each of the three raises below must stay silent: the entry is linked but not ticked,
        // ticked with nothing linked, and finally everything is disabled.
        rig.events.raise(nullptr, EventNames::userJoining, {}); // linked, not ticked
        rig.sounds.unlink(index);
        rig.sounds.setEnabled(index, true);
        rig.events.raise(nullptr, EventNames::userJoining, {}); // ticked, nothing linked
        rig.linkEnabled(index, rig.file(QStringLiteral("join.wav")));
        rig.sounds.setAllDisabled(true);
        rig.events.raise(nullptr, EventNames::userJoining, {});
        // A sound from another user is silenced by "Disable all Sound Events" as well.
        rig.sounds.soundReceived(QStringLiteral("join.wav"));
        QVERIFY(rig.wave.played.isEmpty());
        // The user's own choices still play while event sounds are off.
        QVERIFY(rig.sounds.playEntry(index));
        rig.sounds.setAllDisabled(false);
        // The recording player would still count as busy, and userJoining (index 7) is polite, so
        // without this reset the raise below would be dropped and the count would stay at 1.
        rig.wave.playing = false;
        rig.events.raise(nullptr, EventNames::userJoining, {});
        QCOMPARE(rig.wave.played.size(), 2);
    }

    // Only a bare file name of the folder is accepted. Paths, dots, separators of either kind,
    // control characters, DEL and an empty name are refused. Case does not matter, so "TUNE.WAV"
    // finds tune.wav.
    void namesFromOthers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plays");
        QTest::newRow("plain") << "tune.wav" << true;
        QTest::newRow("other case") << "TUNE.WAV" << true;
        QTest::newRow("parent folder") << "../tune.wav" << false;
        QTest::newRow("only dots") << ".." << false;
        QTest::newRow("one dot") << "." << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("sub-folder") << "sub/deep.wav" << false;
        QTest::newRow("backslash") << "sub\\deep.wav" << false;
        QTest::newRow("control character") << "tu\x01ne.wav" << false;
        QTest::newRow("line feed") << "tune.wav\nx" << false;
        QTest::newRow("delete character") << "tune\x7f.wav" << false;
        QTest::newRow("empty") << "" << false;
    }
    void namesFromOthers()
    {
        QFETCH(QString, name);
        QFETCH(bool, plays);
        Rig rig;
        const QString tune = rig.file(QStringLiteral("tune.wav"));
        // The sub-folder file exists, so the "sub-folder" rows are refused because of the
        // separator, not because the file is missing.
        rig.file(QStringLiteral("sub/deep.wav"));
        QCOMPARE(SoundFileNames::isPlainName(name), plays);
        rig.sounds.soundReceived(name);
        QCOMPARE(rig.wave.played, plays ? QStringList{tune} : QStringList{});
        // The same rule for a request: nothing outside the folder is ever sent.
        rig.sounds.fileRequested(QStringLiteral("bob"), QStringLiteral("!Me ") + name);
        QCOMPARE(rig.offers.offered, plays ? QStringList{"bob|" + tune} : QStringList{});
        // Refused names and requests leave no status line.
        QVERIFY(rig.host.status.isEmpty());
    }

    // A request is served only when accepting is on, the name after "!" is the user's own in any
    // case, and the rest is the name of an existing sound file in the folder. Blanks around the
    // name are ignored.
    void requests_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("served");
        QTest::newRow("to the user") << "!Me tune.wav" << true << true;
        QTest::newRow("nickname in other case, blanks around the name") << "!me   tune.wav " << true << true;
        QTest::newRow("serving off") << "!Me tune.wav" << false << false;
        QTest::newRow("someone else's") << "!bob tune.wav" << true << false;
        QTest::newRow("missing file") << "!Me none.wav" << true << false;
        QTest::newRow("not a sound file") << "!Me halyx.ini" << true << false;
        QTest::newRow("no file name") << "!Me" << true << false;
        QTest::newRow("blank name") << "!Me  " << true << false;
        QTest::newRow("no nickname") << "! tune.wav" << true << false;
        QTest::newRow("not a request") << "Me tune.wav" << true << false;
    }
    void requests()
    {
        QFETCH(QString, text);
        QFETCH(bool, accept);
        QFETCH(bool, served);
        Rig rig;
        const QString tune = rig.file(QStringLiteral("tune.wav"));
        // halyx.ini exists in the folder, so the "not a sound file" row is refused for its kind
        // and not because it is absent.
        rig.file(QStringLiteral("halyx.ini"), "[USER]\r\n");
        rig.settings.soundRequestsAccepted = accept;
        // The return value says whether an offer was made, and it agrees with the recorded offers.
        QCOMPARE(rig.sounds.fileRequested(QStringLiteral("bob"), text), served);
        QCOMPARE(rig.offers.offered, served ? QStringList{"bob|" + tune} : QStringList{});
    }

    void requestsWithoutFileSendingAreNotServed()
    {
        Rig rig;
        rig.file(QStringLiteral("tune.wav"));
        // Built with no file offers: a request is then refused, even with accepting on and the
        // file present.
        SoundEvents unwired({rig.events, rig.host, rig.settings, rig.wave, rig.other, nullptr});
        QVERIFY(!unwired.fileRequested(QStringLiteral("bob"), QStringLiteral("!Me tune.wav")));
    }

    void commandSoundPlaysFromTheFolder()
    {
        Rig rig;
        const QString tune = rig.file(QStringLiteral("Tune.mid"));
        // The blanks are trimmed and case is ignored, so " tune.mid " plays Tune.mid, on the other
        // player since it is MIDI.
        rig.sounds.playCommandSound(QStringLiteral(" tune.mid "));
        QCOMPARE(rig.other.played, QStringList{tune});
        rig.sounds.playCommandSound(QStringLiteral("gone.wav"));
        // A missing file gives one status line that carries the name as asked.
        QCOMPARE(rig.host.status, QStringList{"Can't play gone.wav"});
    }

    // A missing file is refused at once, and play returns false with one line. A file that fails
    // later is accepted by play and reported when the player fails. In neither case is the other
    // player stopped.
    void failuresShowOneLineAndSpareTheOtherPlayer()
    {
        Rig rig;
        const QString tune = rig.file(QStringLiteral("tune.mid"));
        const QString missing = rig.folder.filePath(QStringLiteral("missing.wav"));
        QVERIFY(rig.sounds.play(tune, SoundEvents::Manner::Polite));
        QVERIFY(!rig.sounds.play(missing, SoundEvents::Manner::Interrupting));
        QCOMPARE(rig.host.status, QStringList{"Can't play " + missing});
        QVERIFY(rig.other.isPlaying());
        QCOMPARE(rig.other.stops, 0);
        // A file the player cannot decode: reported once by the player's failure.
        const QString broken = rig.file(QStringLiteral("broken.wav"), "not a wave");
        QVERIFY(rig.sounds.play(broken, SoundEvents::Manner::Polite));
        // Simulates the player's later decode failure. This adds exactly one line, so the failure
        // is not reported twice.
        rig.wave.fail(broken);
        QCOMPARE(rig.host.status, (QStringList{"Can't play " + missing, "Can't play " + broken}));
        QVERIFY(rig.other.isPlaying());
    }

    void withoutAnAudioOutputNothingPlaysAndNothingComplains()
    {
        Rig rig;
        // With no output on either player, every path below stays silent. Not even the missing
        // files produce a status line.
        rig.wave.output = rig.other.output = false;
        rig.linkEnabled(SoundTable::indexOf(EventNames::youJoining), rig.file(QStringLiteral("join.wav")));
        rig.events.raise(nullptr, EventNames::youJoining, {});
        rig.sounds.soundReceived(QStringLiteral("missing.mid"));
        rig.sounds.playCommandSound(QStringLiteral("missing.wav"));
        QVERIFY(!rig.sounds.play(rig.folder.filePath(QStringLiteral("missing.wav")), SoundEvents::Manner::Interrupting));
        QVERIFY(rig.wave.played.isEmpty());
        QVERIFY(rig.other.played.isEmpty());
        QVERIFY(rig.host.status.isEmpty());
    }

    void stopAllStopsWhatPlays()
    {
        Rig rig;
        QVERIFY(rig.sounds.play(rig.file(QStringLiteral("a.wav")), SoundEvents::Manner::Polite));
        rig.sounds.stopAll();
        QCOMPARE(rig.wave.stops, 1);
        // Only a busy player is stopped; the idle one gets no stop call.
        QCOMPARE(rig.other.stops, 0); // idle: left alone
        QVERIFY(!rig.sounds.isWavePlaying());
    }

    void pageEntries()
    {
        Rig rig;
        // The test expects three signals: one each from link, setEnabled and unlink.
        QSignalSpy changed(&rig.sounds, &SoundEvents::entryChanged);
        QCOMPARE(rig.sounds.entryText(4), QStringLiteral("You Joining Channel"));
        const QString path = rig.file(QStringLiteral("picked/join - loud.wav"));
        rig.sounds.link(4, path);
        QCOMPARE(rig.sounds.entryText(4), QStringLiteral("You Joining Channel - ") + path);
        QVERIFY(!rig.sounds.isEnabled(4)); // linking keeps the tick as it was
        // The folder of the picked file is remembered with a trailing slash as the place to pick
        // from next time.
        QCOMPARE(rig.settings.selectSoundFolder, rig.folder.filePath(QStringLiteral("picked")) + QLatin1Char('/'));
        rig.sounds.setEnabled(4, true);
        // The tick and the path are stored together in the settings entry for the same index.
        QCOMPARE(rig.settings.sounds[4], (SoundSlot{true, path}));
        rig.sounds.unlink(4);
        QCOMPARE(rig.settings.sounds[4], SoundSlot{});
        QCOMPARE(rig.sounds.entryText(4), QStringLiteral("You Joining Channel"));
        QCOMPARE(changed.size(), 3);
        // There are 35 entries (0 to 34), so index 35 has no text.
        QCOMPARE(rig.sounds.entryText(35), QString());
        // After unlinking, the entry has no file, so nothing plays.
        QVERIFY(!rig.sounds.playEntry(4));

        rig.sounds.setSoundFolder(rig.folder.filePath(QStringLiteral("picked")));
        // The folder is stored with a trailing slash added.
        QCOMPARE(rig.sounds.soundFolder(), rig.folder.filePath(QStringLiteral("picked")) + QLatin1Char('/'));
    }
};

QTEST_MAIN(SoundEventsTest)
#include "tst_soundevents.moc"
