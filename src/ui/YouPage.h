#pragma once

#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace halyx {

class AddNicknameDialog;
class Client;
class FormatLineEdit;
struct ReplyMessage;

// The "You" settings page: the user's nicknames, name, e-mail and ident, "Invisible", and the six
// reply messages with their switches. Edits go straight into the client's settings.
class YouPage : public QWidget
{
    Q_OBJECT
public:
    explicit YouPage(Client &client, QWidget *parent = nullptr);

    QListWidget *nicknameList() const { return nicknames; }
    QLabel *nicknamePanel() const { return currentNickname; }

private:
    QWidget *buildNicknames();
    QWidget *buildAboutYou();
    QWidget *buildMessages();
    void addReplyRow(QGridLayout *grid, int row, const QString &caption, ReplyMessage &message);
    void refreshNicknames();
    void showCurrentNickname();
    void deleteSelectedNicknames();

    Client &client;
    QLabel *currentNickname = nullptr;
    QListWidget *nicknames = nullptr;
    AddNicknameDialog *addDialog = nullptr;
};

} // namespace halyx
