#pragma once

#include <QObject>
#include <QString>

namespace halyx {

// One media player as the sound part uses it: play a file from its start, stop, and tell whether
// it is playing. The real one plays through the platform's media back end; tests may drive it to
// a silent output.
class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether anything can be heard: without an audio output nothing is played (and nothing
    // fails), so a server or a headless session runs on as if sounds were switched off.
    virtual bool hasOutput() const = 0;
    // Plays the file from its beginning, in place of whatever this player was playing.
    virtual void play(const QString &path) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;

Q_SIGNALS:
    // The file could not be opened or decoded; the player is idle again.
    void failed(const QString &path);
    void playingChanged(bool playing);
};

} // namespace halyx
