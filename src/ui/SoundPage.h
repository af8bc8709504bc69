#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace halyx {

class SoundEvents;
struct Settings;

// The "Sound" settings page: the 35 events with their linked sounds (ticked ones play), linking
// and unlinking a sound, playing and stopping, the switch that silences every event, the sound
// folder that received and requested sounds come from, and the two request boxes.
class SoundPage : public QWidget
{
    Q_OBJECT
public:
    SoundPage(SoundEvents &sounds, Settings &settings, QWidget *parent = nullptr);

    QListWidget *eventList() const { return list; }

private:
    void showEntry(int index);
    void chooseSound();
    void chooseFolder();
    void playSelected();
    void showFolder();

    SoundEvents &sounds;
    Settings &settings;
    QListWidget *list = nullptr;
    QLabel *folder = nullptr;
};

} // namespace halyx
