// The real players on a machine without any audio output (a server, a headless session): every
// sound is skipped at once, nothing is reported, and the rest goes on.
#include "base/EventNames.h"
#include "base/Events.h"
#include "base/Settings.h"
#include "sound/MediaSoundPlayer.h"
#include "sound/SoundEvents.h"
#include "sound/SoundTable.h"
#include "support/FakeWindowHost.h"
#include "support/SilentAudio.h"

#include <QMediaDevices>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

class NoSoundOutputTest : public QObject
{
    Q_OBJECT

    QTemporaryDir runtime;

private Q_SLOTS:
    void initTestCase()
    {
        // No sound server to find and none started on demand.
        QVERIFY(runtime.isValid());
        // Points the runtime folder at the empty temporary folder, so no socket of an already
        // running sound server is found there.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        // Names a socket inside the temporary folder that is never created, so any attempt to
        // reach a server by this address fails.
        qputenv("PULSE_SERVER", (QStringLiteral("unix:") + runtime.filePath(QStringLiteral("none"))).toLocal8Bit());
        QFile config(runtime.filePath(QStringLiteral("client.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // Without "autospawn = no" the client library could start a server of its own when the
        // connection fails, and the players would then find an output.
        config.write("autospawn = no\n");
        config.close();
        qputenv("PULSE_CLIENTCONFIG", config.fileName().toLocal8Bit());
    }

    void soundsAreSkippedQuietly()
    {
        MediaSoundPlayer wave;
        MediaSoundPlayer other;
        // The checks below assume no output at all. On a machine with a device of its own they
        // would not hold, so the test is skipped there.
        if (wave.hasOutput())
            QSKIP("this machine has an audio device of its own");
        Events events;
        FakeWindowHost host;
        Settings settings;
        settings.soundCommandFolder = runtime.path() + QLatin1Char('/');
        QFile file(runtime.filePath(QStringLiteral("ding.wav")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(waveTone(2000));
        file.close();
        // No file offers are passed, because this test makes no "!" requests.
        SoundEvents sounds({events, host, settings, wave, other, nullptr});
        const int index = SoundTable::indexOf(EventNames::youJoining);
        sounds.link(index, file.fileName());
        sounds.setEnabled(index, true);

        // An event sound, a sound from another user and the user's own /sound are tried, including
        // names that match no file.
        events.raise(nullptr, EventNames::youJoining, {});
        sounds.soundReceived(QStringLiteral("ding.wav"));
        sounds.playCommandSound(QStringLiteral("missing.mid"));
        // Even an existing file is refused when there is no output.
        QVERIFY(!sounds.play(file.fileName(), SoundEvents::Manner::Interrupting));
        QVERIFY(!sounds.playEntry(index));
        QVERIFY(!wave.isPlaying());
        QVERIFY(!other.isPlaying());
        // No "Can't play" line appears, not even for the missing.mid and missing.wav names above.
        QVERIFY(host.status.isEmpty());
        sounds.stopAll();
    }
};

QTEST_MAIN(NoSoundOutputTest)
#include "tst_nosoundoutput.moc"
