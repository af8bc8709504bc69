#pragma once

#include "base/Prompts.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace halyx {

// "DCC Chat Request": nick + " has requested a DCC Chat" with Accept (1), Reject (0) and
// Ignore this User (2) as the dialog's result.
class ChatRequestDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ChatRequestDialog(const QString &nick, QWidget *parent = nullptr);
    ChatRequestAnswer answer() const { return ChatRequestAnswer(result()); }
};

// "Receiving File": who sends what, the theme note, the save folder and Accept (1), Resume (2),
// Ignore (3), Reject (0). Resume is offered when the folder holds a shorter file of that name.
class ReceiveFileDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ReceiveFileDialog(const FileOfferQuestion &offer, QWidget *parent = nullptr);

    FileOfferAnswer answer() const;
    QString folder() const;
    void setFolder(const QString &folder);
    QPushButton *resumeButton() const { return resume; }

private:
    void updateResume();

    FileOfferQuestion offer;
    QLineEdit *folderEdit;
    QPushButton *resume;
};

} // namespace halyx
