#pragma once

#include <QWidget>

class QCheckBox;
class QListWidget;
class QToolButton;
class QPlainTextEdit;

namespace halyx {

class Client;
class Poster;

// The "Misc" settings page: the window list's poster and the colour of the frame around tiles.
class MiscPage : public QWidget
{
    Q_OBJECT
public:
    explicit MiscPage(Client &client, QWidget *parent = nullptr);

    QListWidget *posterList() const { return posters; }
    QCheckBox *noPosterBox() const { return noPoster; }
    QCheckBox *autoLogBox() const { return autoLog; }
    QPlainTextEdit *aliasEditor() const { return aliasText; }

    // Re-reads the posters folder and selects the current poster (or the first file).
    void refreshPosters();

Q_SIGNALS:
    void posterChanged(const halyx::Poster &poster);
    void frameColourChanged(const QColor &colour);

private:
    void choosePoster();
    void showFrameColour();
    void showAliases();

    Client &client;
    QListWidget *posters = nullptr;
    QCheckBox *noPoster = nullptr;
    QToolButton *frameColour = nullptr;
    QCheckBox *autoLog = nullptr;
    QPlainTextEdit *aliasText = nullptr;
};

} // namespace halyx
