#pragma once

#include "irc/SoundRequests.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace halyx {

class ChatWindow;
class CoreServices;
class Events;
class FileOffers;
class SoundPlayer;
struct Settings;

// Plays the sound linked to each raised event, the sounds other users send (CTCP SOUND), the
// user's own "/sound", and serves other users' "!" requests for sound files with a DCC offer.
// Two players: one for wave files, one for everything else (MIDI above all), so a wave and a MIDI
// sound play at once. The linked files, the sound folder and the request switches live in the
// client's settings (SOUND in halyx.ini); "Disable all Sound Events" lasts for the session.
class SoundEvents : public QObject, public SoundRequests
{
    Q_OBJECT
public:
    struct Parts
    {
        Events &events;
        CoreServices &core; // status lines and the own nickname
        Settings &settings;
        SoundPlayer &wavePlayer;
        SoundPlayer &otherPlayer;
        FileOffers *files = nullptr; // null: "!" requests are recognised but nothing is sent
    };

    // Polite sounds wait their turn: nothing starts while that player plays. Interrupting ones
    // start over whatever it plays.
    enum class Manner { Polite, Interrupting };

    // Subscribes to the events: construct it before any other subscriber whose answers should
    // come after the sound (the scripting objects).
    explicit SoundEvents(const Parts &parts, QObject *parent = nullptr);

    // Plays the file at path on its player. False when nothing started: no audio output, a
    // polite sound while the player is busy, or a missing file ("Can't play" on the status list).
    bool play(const QString &path, Manner manner);
    // Stops each player that plays.
    void stopAll();
    bool isWavePlaying() const;
    bool isOtherPlaying() const;

    // "Disable all Sound Events": no event sound and no received SOUND plays while it is on.
    bool allDisabled() const { return disabled; }
    void setAllDisabled(bool on);

    // An event raised on the bus: its linked sound plays unless the window given is not shown,
    // or its "Enable for this Chat" switch is off.
    void eventRaised(ChatWindow *window, const QString &name, const QStringList &arguments);

    // SoundRequests: a SOUND from another user is looked up in the sound folder and played
    // politely; a "!" request for the user's own sound is answered with the file.
    void soundReceived(const QString &name) override;
    bool fileRequested(const QString &nick, const QString &text) override;
    // "/sound name": the file from the sound folder plays here too.
    void playCommandSound(const QString &name);

    // The Sound page's entries and actions.
    QString entryText(int index) const;
    bool isEnabled(int index) const;
    QString linkedFile(int index) const;
    void setEnabled(int index, bool on);
    // "Link event to a Sound": the entry takes path (its tick stays); the file's folder becomes
    // where the next "Select Sound" starts.
    void link(int index, const QString &path);
    // "Unlink event from sound": no file, no tick.
    void unlink(int index);
    // "Play this sound" and a double click: the linked file, not politely. False without one.
    bool playEntry(int index);
    // "Specify /Sound Folder": where SOUND and "!" requests find their files.
    void setSoundFolder(const QString &folder);
    QString soundFolder() const;

Q_SIGNALS:
    void entryChanged(int index);
    void allDisabledChanged(bool on);

private:
    SoundPlayer &playerFor(const QString &path);
    void cannotPlay(const QString &name);

    Parts parts;
    bool disabled = false;
};

} // namespace halyx
