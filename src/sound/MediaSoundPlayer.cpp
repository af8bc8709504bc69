#include "sound/MediaSoundPlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace halyx {

namespace {

// The GStreamer back end plays MIDI through its software synthesizer and runs without a sound
// device; the other back end can do neither. Chosen before the first media object exists, unless
// the user chose one.
void chooseBackend()
{
    static const bool chosen = [] {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "gstreamer");
        return true;
    }();
    Q_UNUSED(chosen);
}

} // namespace

MediaSoundPlayer::MediaSoundPlayer(QObject *parent)
    : SoundPlayer(parent)
{
}

MediaSoundPlayer::~MediaSoundPlayer() = default;

bool MediaSoundPlayer::hasOutput() const
{
    chooseBackend();
    return !QMediaDevices::audioOutputs().isEmpty();
}

void MediaSoundPlayer::create()
{
    if (media)
        return;
    chooseBackend();
    media = new QMediaPlayer(this);
    output = new QAudioOutput(media);
    media->setAudioOutput(output);
    connect(media, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error == QMediaPlayer::NoError)
            return;
        // A media player that failed does not recover reliably: the next sound gets a new one.
        QMediaPlayer *broken = media;
        media = nullptr;
        output = nullptr;
        broken->disconnect(this);
        broken->deleteLater();
        Q_EMIT playingChanged(false);
        Q_EMIT failed(playingPath);
    });
    connect(media, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) { Q_EMIT playingChanged(state == QMediaPlayer::PlayingState); });
}

void MediaSoundPlayer::play(const QString &path)
{
    create();
    // The device may have come or gone since the last sound (a sound server started later).
    output->setDevice(QMediaDevices::defaultAudioOutput());
    playingPath = path;
    const QUrl source = QUrl::fromLocalFile(path);
    media->stop(); // back to the start when the same file plays again
    if (media->source() != source)
        media->setSource(source);
    media->play();
}

void MediaSoundPlayer::stop()
{
    if (media)
        media->stop();
}

bool MediaSoundPlayer::isPlaying() const
{
    return media && media->playbackState() == QMediaPlayer::PlayingState;
}

qint64 MediaSoundPlayer::position() const
{
    return media ? media->position() : 0;
}

} // namespace halyx
