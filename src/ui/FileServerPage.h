#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;

namespace halyx {

class FileServer;

// The "File Server" page under Files: on or off, the two limits, the root folder, the trigger
// word and the greet message. Its values are not kept: each start begins with the defaults.
class FileServerPage : public QWidget
{
    Q_OBJECT
public:
    FileServerPage(FileServer &server, QWidget *parent = nullptr);

    QRadioButton *onButton() const { return on; }
    QRadioButton *offButton() const { return off; }
    QSlider *maxUsersBar() const { return maxUsers; }
    QSlider *maxGetsBar() const { return maxGets; }
    QLabel *maxUsersLabel() const { return maxUsersValue; }
    QLabel *maxGetsLabel() const { return maxGetsValue; }
    QLineEdit *rootField() const { return root; }
    QLineEdit *keywordField() const { return keyword; }
    QListWidget *greetList() const { return greets; }
    // Why the server could not start (empty while it runs or is off).
    QLabel *problemLabel() const { return problem; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillGreetList();
    void switchOn();

    FileServer &server;
    QRadioButton *on;
    QRadioButton *off;
    QSlider *maxUsers;
    QSlider *maxGets;
    QLabel *maxUsersValue;
    QLabel *maxGetsValue;
    QLineEdit *root;
    QPushButton *chooseRoot;
    QLineEdit *keyword;
    QListWidget *greets;
    QLabel *problem;
};

} // namespace halyx
