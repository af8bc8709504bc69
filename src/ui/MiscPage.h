#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QListWidget;
class QToolButton;
class QPlainTextEdit;
class QSpinBox;

namespace halyx {

class Client;
class Poster;

// The "Misc" settings page: the window list's poster, the colour of the frame around tiles, chat
// logging and how many lines a chat keeps, and the aliases.
class MiscPage : public QWidget
{
    Q_OBJECT
public:
    explicit MiscPage(Client &client, QWidget *parent = nullptr);

    QListWidget *posterList() const { return posters; }
    QCheckBox *noPosterBox() const { return noPoster; }
    QCheckBox *autoLogBox() const { return autoLog; }
    QCheckBox *reconnectBox() const { return reconnect; }
    QCheckBox *timeStampsBox() const { return timeStamps; }
    QSpinBox *chatLinesBox() const { return chatLines; }
    QPlainTextEdit *aliasEditor() const { return aliasText; }
    QRadioButton *defaultBrowserButton() const { return defaultBrowser; }
    QRadioButton *otherBrowserButton() const { return otherBrowser; }
    QLineEdit *browserPathField() const { return browserPath; }

    // Re-reads the posters folder and selects the current poster (or the first file).
    void refreshPosters();

Q_SIGNALS:
    void posterChanged(const halyx::Poster &poster);
    void frameColourChanged(const QColor &colour);

private:
    void choosePoster();
    void showFrameColour();
    void showAliases();
    // The "Web Browser:" group: the desktop's browser or a program of the user's choice.
    QWidget *buildBrowserBox();

    Client &client;
    QListWidget *posters = nullptr;
    QCheckBox *noPoster = nullptr;
    QToolButton *frameColour = nullptr;
    QCheckBox *autoLog = nullptr;
    QCheckBox *reconnect = nullptr;
    QCheckBox *timeStamps = nullptr;
    QSpinBox *chatLines = nullptr;
    QPlainTextEdit *aliasText = nullptr;
    QRadioButton *defaultBrowser = nullptr;
    QRadioButton *otherBrowser = nullptr;
    QLineEdit *browserPath = nullptr;
};

} // namespace halyx
