// The two real players, playing short wave and MIDI files written by the test to a sound server
// of the test's own whose only output is silent: both at once, the polite skip, the
// interrupting restart, "Stop all Sounds", disabled sounds and files that cannot be played.
#include "base/EventNames.h"
#include "base/Events.h"
#include "base/Settings.h"
#include "sound/MediaSoundPlayer.h"
#include "sound/SoundEvents.h"
#include "sound/SoundTable.h"
#include "support/FakeWindowHost.h"
#include "support/SilentAudio.h"

#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {
// Real playback through a sound server can start slowly, so every wait allows up to ten seconds.
constexpr int waitMs = 10000;
} // namespace

class SoundPlayersTest : public QObject
{
    Q_OBJECT

    SilentAudio audio;
    QTemporaryDir folder;
    Events events;
    FakeWindowHost host;
    Settings settings;
    // Created in initTestCase, after the silent server has started, so the players find its
    // output. Declaring sounds after the players means it is destroyed first, while the players it
    // refers to still exist.
    std::unique_ptr<MediaSoundPlayer> wave;
    std::unique_ptr<MediaSoundPlayer> other;
    std::unique_ptr<SoundEvents> sounds;
    QString longWave, shortWave, midi, brokenMidi;

    // Returns an empty string if the file cannot be written in full. initTestCase checks for that.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return file.fileName();
    }
    void link(const QString &event, const QString &path)
    {
        const int index = SoundTable::indexOf(event);
        sounds->link(index, path);
        sounds->setEnabled(index, true);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(audio.start(), qPrintable(audio.errorText()));
        longWave = write(QStringLiteral("long.wav"), waveTone(4000));
        shortWave = write(QStringLiteral("short.wav"), waveTone(1500));
        midi = write(QStringLiteral("note.mid"), midiNote(4000));
        // Only a header with nothing usable after it, so that the other player fails to decode it.
        brokenMidi = write(QStringLiteral("broken.mid"), QByteArray("MThd but nothing after it"));
        QVERIFY(!longWave.isEmpty() && !shortWave.isEmpty() && !midi.isEmpty() && !brokenMidi.isEmpty());
        settings.soundCommandFolder = folder.path() + QLatin1Char('/');
        wave = std::make_unique<MediaSoundPlayer>();
        other = std::make_unique<MediaSoundPlayer>();
        sounds = std::make_unique<SoundEvents>(SoundEvents::Parts{events, host, settings, *wave, *other, nullptr});
        QVERIFY(wave->hasOutput());
    }

    // Each test starts with both players idle, no streams on the server, sounds enabled and no
    // status lines.
    void cleanup()
    {
        sounds->stopAll();
        QTRY_VERIFY_WITH_TIMEOUT(!wave->isPlaying() && !other->isPlaying(), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(audio.streamCount(), 0, waitMs);
        sounds->setAllDisabled(false);
        host.status.clear();
    }

    void waveAndMidiPlayAtOnce()
    {
        link(EventNames::userJoining, longWave);
        link(EventNames::inboundMessage, midi);
        events.raise(nullptr, EventNames::userJoining, {QStringLiteral("bob")});
        events.raise(nullptr, EventNames::inboundMessage, {QStringLiteral("bob"), QStringLiteral("hi")});
        QTRY_VERIFY_WITH_TIMEOUT(wave->isPlaying() && other->isPlaying(), waitMs);
        QCOMPARE(wave->file(), longWave);
        QCOMPARE(other->file(), midi);
        // Both reach the sound server as streams of their own, and both move on.
        QTRY_COMPARE_WITH_TIMEOUT(audio.streamCount(), 2, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(wave->position() > 200 && other->position() > 200, waitMs);
        QVERIFY(host.status.isEmpty());
    }

    void aPoliteSoundWaitsForItsPlayer()
    {
        link(EventNames::userJoining, longWave);
        link(EventNames::userLeaving, shortWave);
        // Straight after one another: the player counts as busy from the moment it is asked.
        events.raise(nullptr, EventNames::userJoining, {});
        events.raise(nullptr, EventNames::userLeaving, {});
        QTRY_VERIFY_WITH_TIMEOUT(wave->isPlaying(), waitMs);
        QCOMPARE(wave->file(), longWave);
        // Both sounds are polite, so neither the short wave nor a second joining sound restarts
        // the long one.
        events.raise(nullptr, EventNames::userLeaving, {});
        events.raise(nullptr, EventNames::userJoining, {});
        QTRY_VERIFY_WITH_TIMEOUT(wave->position() > 300, waitMs);
        QCOMPARE(wave->file(), longWave);
        QVERIFY(wave->position() > 300); // not started again
        // Once the player is idle the polite sound plays.
        wave->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!wave->isPlaying(), waitMs);
        events.raise(nullptr, EventNames::userLeaving, {});
        QTRY_VERIFY_WITH_TIMEOUT(wave->isPlaying(), waitMs);
        QCOMPARE(wave->file(), shortWave);
    }

    void anInterruptingSoundRestarts()
    {
        link(EventNames::youJoining, longWave);
        events.raise(nullptr, EventNames::youJoining, {});
        QTRY_VERIFY_WITH_TIMEOUT(wave->position() > 800, waitMs);
        const qint64 before = wave->position();
        events.raise(nullptr, EventNames::youJoining, {});
        // A restart shows as the position falling below its value before the second raise.
        QTRY_VERIFY_WITH_TIMEOUT(wave->isPlaying() && wave->position() < before, waitMs);
        QCOMPARE(wave->file(), longWave);
    }

    void aPoliteMidiWaitsButTheWavePlayerIsFree()
    {
        // The case differs, but the name still finds note.mid.
        sounds->soundReceived(QStringLiteral("NOTE.MID"));
        QTRY_VERIFY_WITH_TIMEOUT(other->isPlaying(), waitMs);
        // play returns false when a polite sound is skipped because its player is busy.
        QVERIFY(!sounds->play(brokenMidi, SoundEvents::Manner::Polite));
        QCOMPARE(other->file(), midi);
        sounds->soundReceived(QStringLiteral("short.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(wave->isPlaying(), waitMs);
    }

    void stopAllSounds()
    {
        QVERIFY(sounds->play(longWave, SoundEvents::Manner::Polite));
        QVERIFY(sounds->play(midi, SoundEvents::Manner::Polite));
        QTRY_VERIFY_WITH_TIMEOUT(wave->isPlaying() && other->isPlaying(), waitMs);
        sounds->stopAll();
        QTRY_VERIFY_WITH_TIMEOUT(!wave->isPlaying() && !other->isPlaying(), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(audio.streamCount(), 0, waitMs);
    }

    void disabledSoundsStaySilent()
    {
        link(EventNames::youJoining, longWave);
        sounds->setAllDisabled(true);
        events.raise(nullptr, EventNames::youJoining, {});
        sounds->soundReceived(QStringLiteral("note.mid"));
        QVERIFY(!wave->isPlaying());
        QVERIFY(!other->isPlaying());
        QCOMPARE(audio.streamCount(), 0);
    }

    void anUndecodableFileIsReportedAndSparesTheOtherPlayer()
    {
        QVERIFY(sounds->play(longWave, SoundEvents::Manner::Polite));
        QTRY_VERIFY_WITH_TIMEOUT(wave->isPlaying(), waitMs);
        // The broken file is accepted here, since the failure comes later from the player. Only
        // the other player is affected, and the wave keeps playing.
        QVERIFY(sounds->play(brokenMidi, SoundEvents::Manner::Interrupting));
        QTRY_COMPARE_WITH_TIMEOUT(host.status, QStringList{QStringLiteral("Can't play ") + brokenMidi}, waitMs);
        QVERIFY(wave->isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!other->isPlaying(), waitMs);
        // The player that failed plays again afterwards.
        QVERIFY(sounds->play(midi, SoundEvents::Manner::Polite));
        QTRY_VERIFY_WITH_TIMEOUT(other->isPlaying() && other->position() > 200, waitMs);
        // A failed player's next sound adds no second status line.
        QCOMPARE(host.status.size(), 1);
    }
};

QTEST_MAIN(SoundPlayersTest)
#include "tst_soundplayers.moc"
