#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QInputDialog;
class QPushButton;
class QSpinBox;
class QTreeView;

namespace halyx {

class Client;

// The "Ignore" settings page: the ignored users with their time left, the default ignore time,
// and flood protection with its line limit.
class IgnorePage : public QWidget
{
    Q_OBJECT
public:
    explicit IgnorePage(Client &client, QWidget *parent = nullptr);

    QTreeView *list() const { return view; }
    QComboBox *defaultTime() const { return timeChoice; }
    QCheckBox *floodProtection() const { return floodBox; }
    QSpinBox *floodLines() const { return linesBox; }
    // "Add...": asks for a nickname and ignores it for the default ignore time.
    QPushButton *addButton() const { return addOne; }
    QInputDialog *addDialog() const { return askNick; }
    QPushButton *deleteButton() const { return deleteOne; }
    QPushButton *deleteAllButton() const { return deleteAll; }

private:
    void updateButtons();

    Client &client;
    QTreeView *view = nullptr;
    QComboBox *timeChoice = nullptr;
    QCheckBox *floodBox = nullptr;
    QSpinBox *linesBox = nullptr;
    QPushButton *addOne = nullptr;
    QInputDialog *askNick = nullptr;
    QPushButton *deleteOne = nullptr;
    QPushButton *deleteAll = nullptr;
};

} // namespace halyx
