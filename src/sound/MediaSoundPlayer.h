#pragma once

#include "sound/SoundPlayer.h"

class QAudioOutput;
class QMediaPlayer;

namespace halyx {

// A SoundPlayer on Qt Multimedia. The media player is made on the first sound, so a client that
// never plays one never starts the media back end.
class MediaSoundPlayer : public SoundPlayer
{
    Q_OBJECT
public:
    explicit MediaSoundPlayer(QObject *parent = nullptr);
    ~MediaSoundPlayer() override;

    bool hasOutput() const override;
    void play(const QString &path) override;
    void stop() override;
    bool isPlaying() const override;
    // The file last given to play and how far it has played (milliseconds).
    QString file() const { return playingPath; }
    qint64 position() const;

private:
    void create();

    QMediaPlayer *media = nullptr;
    QAudioOutput *output = nullptr;
    QString playingPath;
};

} // namespace halyx
