#pragma once

#include "commands/ChatMenuHost.h"

#include <QDialog>
#include <QObject>

class QLabel;
class QPushButton;
class QSlider;

namespace halyx {

class Client;
class FormatLineEdit;

// "Enter Topic for <channel>": the current topic to edit; Enter does nothing, the format keys work.
class TopicDialog : public QDialog
{
    Q_OBJECT
public:
    TopicDialog(const QString &channel, const QString &topic, QWidget *parent = nullptr);
    FormatLineEdit *field() const { return edit; }
    QString text() const;

private:
    FormatLineEdit *edit;
};

// "Enter Password for <channel>": Okay sets the key typed, "No Password Required" removes the
// channel's key.
class ChannelKeyDialog : public QDialog
{
    Q_OBJECT
public:
    ChannelKeyDialog(const QString &channel, const QString &key, QWidget *parent = nullptr);
    FormatLineEdit *field() const { return edit; }
    QPushButton *noPasswordButton() const { return noPassword; }
    ChannelKeyAnswer answer() const { return chosen; }

private:
    FormatLineEdit *edit;
    QPushButton *noPassword;
    ChannelKeyAnswer chosen;
};

// "Enter User Limit for <channel>": a track bar from 1 to 1000 with its number shown; Okay, "No
// User Limit", Cancel.
class UserLimitDialog : public QDialog
{
    Q_OBJECT
public:
    UserLimitDialog(const QString &channel, int limit, QWidget *parent = nullptr);
    QSlider *trackBar() const { return slider; }
    QLabel *numberLabel() const { return number; }
    QPushButton *noLimitButton() const { return noLimit; }
    // The number chosen, limitRemoved or limitCancelled.
    int answer() const { return chosen; }

private:
    QSlider *slider;
    QLabel *number;
    QPushButton *noLimit;
    int chosen = ChatMenuPrompts::limitCancelled;
};

// The chat menu's dialogs, each opened with open() so nothing waits in a nested event loop.
// Attaches itself to the client while it lives.
class ChatMenuDialogs : public QObject, public ChatMenuPrompts
{
    Q_OBJECT
public:
    ChatMenuDialogs(Client &client, QWidget *window);
    ~ChatMenuDialogs() override;

    void askTopic(const QString &channel, const QString &current, std::function<void(const QString &)> done) override;
    void askChannelKey(const QString &channel, const QString &currentKey,
                       std::function<void(const ChannelKeyAnswer &)> done) override;
    void askUserLimit(const QString &channel, int current, std::function<void(int)> done) override;
    void chooseSoundFile(const QString &title, const QString &folder, std::function<void(const QString &)> done) override;
    void chooseFilesToSend(const QString &nick,
                           std::function<void(const QString &nick, const QStringList &files)> done) override;
    void confirmSendTheme(const QString &themeName, const QString &nick, std::function<void(bool)> done) override;

Q_SIGNALS:
    // A dialog was opened (tests drive it).
    void dialogOpened(QDialog *dialog);

private:
    Client &client;
    QWidget *window;
    QString sendFolder; // where the next file selection starts
};

} // namespace halyx
