#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QToolButton;
class QTreeView;

namespace halyx {

class Client;
struct ChannelFilter;

// The "Channel List" page of Public Chat: fetches the server's channel list, filters it by user
// count, keyword and adult themes, re-filters without asking again, and joins a listed channel
// or adds it to the favourites. The list itself lives in the client; the page shows it.
class ChannelListPage : public QWidget
{
    Q_OBJECT
public:
    explicit ChannelListPage(Client &client, QWidget *parent = nullptr);

    QTreeView *list() const { return view; }
    // The tool button with the given hint ("Get Channel List", "Short List", ...).
    QToolButton *button(const QString &hint) const;
    QSpinBox *minimumUsers() const { return minimum; }
    QSpinBox *maximumUsers() const { return maximum; }
    QCheckBox *keywordBox() const { return keywordOn; }
    QLineEdit *keywordField() const { return keyword; }
    QProgressBar *gauge() const { return progress; }

private:
    QToolButton *addButton(const QString &hint, const QString &icon, bool checkable = false);
    ChannelFilter readFilter() const;
    void setBusy(bool busy);
    void updateButtons();
    void joinRow(int row);

    Client &client;
    QTreeView *view = nullptr;
    QList<QToolButton *> buttons;
    QToolButton *getList = nullptr;
    QToolButton *shortList = nullptr;
    QToolButton *joinSelected = nullptr;
    QToolButton *addFavourite = nullptr;
    QToolButton *refilter = nullptr;
    QToolButton *removeAdult = nullptr;
    QToolButton *special = nullptr;
    QSpinBox *minimum = nullptr;
    QSpinBox *maximum = nullptr;
    QCheckBox *keywordOn = nullptr;
    QLineEdit *keyword = nullptr;
    QProgressBar *progress = nullptr;
    bool listed = false; // a list was received since the page was made
};

} // namespace halyx
