/*
 * Decides whether a sound may start and sends it to one of two players by file suffix. Events
 * raised on the bus pass the window's checks, the session switch and their linked slot in the
 * settings. Names sent by other users or typed with "/sound" are looked up only in the sound
 * folder. "!" requests are matched against the own nickname and answered with a file offer. The
 * Sound page's accessors read and write the settings' slot array directly and announce each change
 * with entryChanged.
 */
#include "sound/SoundEvents.h"

#include "base/CoreServices.h"
#include "base/Events.h"
#include "base/Settings.h"
#include "chat/ChatWindow.h"
#include "scripting/FileOffers.h"
#include "sound/SoundFileNames.h"
#include "sound/SoundPlayer.h"
#include "sound/SoundTable.h"

#include <QDir>
#include <QFileInfo>

namespace halyx {

namespace {

bool validIndex(int index)
{
    // Guards every use of the fixed slot array; the -1 that indexOf gives for an unknown event
    // name stops here.
    return index >= 0 && index < SoundTable::eventCount;
}

QString asFolder(const QString &folder)
{
    // cleanPath drops a trailing slash, so one is added back: "/home/u/snd/" becomes "/home/u/snd"
    // and then "/home/u/snd/" again, while "/" stays "/".
    const QString path = QDir::cleanPath(folder);
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

SoundEvents::SoundEvents(const Parts &given, QObject *parent)
    : QObject(parent)
    , parts(given)
{
    connect(&parts.events, &Events::raised, this, &SoundEvents::eventRaised);
    // A file that starts but cannot be decoded still reaches the status list through this signal.
    for (SoundPlayer *player : {&parts.wavePlayer, &parts.otherPlayer})
        connect(player, &SoundPlayer::failed, this, &SoundEvents::cannotPlay);
}

SoundPlayer &SoundEvents::playerFor(const QString &path)
{
    // The player is chosen by suffix alone, so a wave file and a MIDI file can sound at the same
    // time.
    return SoundFileNames::isWave(path) ? parts.wavePlayer : parts.otherPlayer;
}

void SoundEvents::cannotPlay(const QString &name)
{
    parts.core.statusOutput(QStringLiteral("Can't play ") + name);
}

bool SoundEvents::play(const QString &path, Manner manner)
{
    SoundPlayer &player = playerFor(path);
    // Without an audio output nothing can be heard: no error, no waiting for a silent sound.
    if (!player.hasOutput())
        return false;
    // Output is checked before the file exists, so without output even a missing file stays silent
    // and gives no status line.
    if (manner == Manner::Polite && player.isPlaying())
        return false;
    // A missing file is reported here; a file that exists but fails later is reported through the
    // player's failed signal instead.
    if (!QFileInfo(path).isFile()) {
        cannotPlay(path);
        return false;
    }
    player.play(path);
    return true;
}

void SoundEvents::stopAll()
{
    for (SoundPlayer *player : {&parts.wavePlayer, &parts.otherPlayer})
        if (player->isPlaying())
            player->stop();
}

bool SoundEvents::isWavePlaying() const
{
    return parts.wavePlayer.isPlaying();
}

bool SoundEvents::isOtherPlaying() const
{
    return parts.otherPlayer.isPlaying();
}

void SoundEvents::setAllDisabled(bool on)
{
    // Only a real change is announced, so each switch gives exactly one allDisabledChanged.
    if (disabled == on)
        return;
    disabled = on;
    Q_EMIT allDisabledChanged(on);
}

void SoundEvents::eventRaised(ChatWindow *window, const QString &name, const QStringList &)
{
    // A chat's events sound only while the user looks at it, and only if it lets them.
    if (window && (!window->isViewing() || !window->soundsOn()))
        return;
    if (disabled)
        return;
    const int index = SoundTable::indexOf(name);
    if (!validIndex(index))
        return;
    // Slots are indexed in the table's order, so the index from indexOf picks the matching
    // settings entry; a ticked slot with no file plays nothing.
    const SoundSlot &slot = parts.settings.sounds[size_t(index)];
    if (!slot.enabled || slot.file.isEmpty())
        return;
    // "You Joining Channel" restarts its player, while "Inbound Message" is skipped when that
    // player is busy.
    play(slot.file, SoundTable::interrupts(index) ? Manner::Interrupting : Manner::Polite);
}

void SoundEvents::soundReceived(const QString &name)
{
    if (disabled)
        return;
    // Another user names the file: only a plain name inside the sound folder is ever looked up.
    if (!SoundFileNames::isPlainName(name))
        return;
    const QString path = SoundFileNames::findInFolder(parts.settings.soundCommandFolder, name);
    // When no file matches, a path is still built from the plain name, so play can report the miss
    // with a full path.
    play(path.isEmpty() ? QDir(parts.settings.soundCommandFolder).filePath(name) : path, Manner::Polite);
}

void SoundEvents::playCommandSound(const QString &name)
{
    const QString trimmed = name.trimmed();
    // The others look the name up in their sound folders, so it is played from this one too.
    const QString path = SoundFileNames::findInFolder(parts.settings.soundCommandFolder, trimmed);
    if (path.isEmpty()) {
        // Only the wave player's output is checked, whatever the name's suffix; an empty name
        // reports nothing.
        if (!trimmed.isEmpty() && parts.wavePlayer.hasOutput())
            cannotPlay(trimmed);
        return;
    }
    play(path, Manner::Interrupting);
}

bool SoundEvents::fileRequested(const QString &nick, const QString &text)
{
    if (!text.startsWith(QLatin1Char('!')))
        return false;
    const QString request = text.mid(1);
    const qsizetype blank = request.indexOf(QLatin1Char(' '));
    // A blank at 0 or none at all means no nickname; "!alice tada.wav" gives nick "alice" and name
    // "tada.wav".
    if (blank <= 0)
        return false;
    if (request.left(blank).compare(parts.core.ownNickname(), Qt::CaseInsensitive) != 0)
        return false;
    if (!parts.settings.soundRequestsAccepted)
        return false;
    // Only sound files of the sound folder are handed out: the folder is the program folder by
    // default, which also holds the settings file.
    const QString path = SoundFileNames::findInFolder(parts.settings.soundCommandFolder, request.mid(blank + 1).trimmed());
    // The suffix check keeps files in the folder that are not sounds, such as the settings file,
    // from being offered even when named exactly.
    if (path.isEmpty() || !SoundFileNames::isSoundFile(path))
        return false;
    return parts.files && parts.files->offerFile(nick, path);
}

QString SoundEvents::entryText(int index) const
{
    return validIndex(index) ? SoundTable::entryText(index, parts.settings.sounds[size_t(index)]) : QString();
}

bool SoundEvents::isEnabled(int index) const
{
    return validIndex(index) && parts.settings.sounds[size_t(index)].enabled;
}

QString SoundEvents::linkedFile(int index) const
{
    return validIndex(index) ? parts.settings.sounds[size_t(index)].file : QString();
}

void SoundEvents::setEnabled(int index, bool on)
{
    if (!validIndex(index) || parts.settings.sounds[size_t(index)].enabled == on)
        return;
    parts.settings.sounds[size_t(index)].enabled = on;
    Q_EMIT entryChanged(index);
}

void SoundEvents::link(int index, const QString &path)
{
    if (!validIndex(index) || path.isEmpty())
        return;
    const QFileInfo file(path);
    // Stored as an absolute path so the link does not depend on the working folder.
    parts.settings.sounds[size_t(index)].file = file.absoluteFilePath();
    parts.settings.selectSoundFolder = asFolder(file.absolutePath());
    Q_EMIT entryChanged(index);
}

void SoundEvents::unlink(int index)
{
    if (!validIndex(index))
        return;
    // The whole slot is replaced, not only its file.
    parts.settings.sounds[size_t(index)] = SoundSlot{};
    Q_EMIT entryChanged(index);
}

bool SoundEvents::playEntry(int index)
{
    const QString file = linkedFile(index);
    // An unlinked entry returns false before play, so it gives no status line.
    return !file.isEmpty() && play(file, Manner::Interrupting);
}

void SoundEvents::setSoundFolder(const QString &folder)
{
    // An empty folder leaves the previous one in place.
    if (!folder.isEmpty())
        parts.settings.soundCommandFolder = asFolder(folder);
}

QString SoundEvents::soundFolder() const
{
    return parts.settings.soundCommandFolder;
}

} // namespace halyx
