#pragma once

#include "sound/SoundPlayer.h"

#include <QStringList>

namespace halyx::test {

// A sound player that records what it was given to play and stop; it "plays" until stopped or
// made to fail.
class RecordingSoundPlayer : public SoundPlayer
{
public:
    bool output = true;
    bool playing = false;
    QStringList played;
    int stops = 0;

    bool hasOutput() const override { return output; }
    void play(const QString &path) override
    {
        played << path;
        playing = true;
    }
    void stop() override
    {
        playing = false;
        ++stops;
    }
    bool isPlaying() const override { return playing; }
    void fail(const QString &path)
    {
        playing = false;
        Q_EMIT failed(path);
    }
};

} // namespace halyx::test
