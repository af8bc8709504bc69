#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace halyx::test {

// A sound server of the test's own whose only output is a null sink: the real players play to it
// and nothing is heard. start() points this process's sound clients at it (XDG_RUNTIME_DIR and
// PULSE_SERVER), so call it before the first media object is made.
class SilentAudio
{
public:
    SilentAudio() = default;
    ~SilentAudio();
    SilentAudio(const SilentAudio &) = delete;
    SilentAudio &operator=(const SilentAudio &) = delete;

    bool start();
    QString errorText() const { return error; }
    // How many streams play into the sink now (one per sounding player); -1 when unknown.
    int streamCount() const;

private:
    QTemporaryDir runtime;
    QProcess server;
    QString error;
};

// A mono 16-bit wave of a 440 Hz tone lasting the given milliseconds.
QByteArray waveTone(int milliseconds);
// A one-track General MIDI file holding one piano note lasting the given milliseconds.
QByteArray midiNote(int milliseconds);

} // namespace halyx::test
