#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace halyx {

// A channel's ban masks, one selectable row each. "UnBan" closes it accepted with the selected
// mask; "Close" rejects it.
class BanListDialog : public QDialog
{
    Q_OBJECT
public:
    BanListDialog(const QString &title, const QStringList &masks, QWidget *parent = nullptr);

    // The mask of the selected row; empty when none is selected.
    QString selectedMask() const;

private:
    QListWidget *list;
    QPushButton *unBan;
};

} // namespace halyx
