#pragma once

#include <QDialog>

class QLineEdit;

namespace halyx {

// "Add a Nickname to the List": one field; accepted only with a non-empty trimmed text.
class AddNicknameDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AddNicknameDialog(QWidget *parent = nullptr);

    // Clears the field and opens the dialog window-modally.
    void ask();
    QString nickname() const;

Q_SIGNALS:
    void nicknameChosen(const QString &nick);

private:
    QLineEdit *field;
};

} // namespace halyx
