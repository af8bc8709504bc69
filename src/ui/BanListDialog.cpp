/*
 * Builds a dialog that lists ban masks, one selectable row each, with an UnBan and a Close button.
 * UnBan starts disabled and follows the selection. UnBan or a double-click on a row accepts the
 * dialog, and Close rejects it, so the caller can tell the two apart by the dialog's result and
 * then read selectedMask().
 */
#include "ui/BanListDialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace halyx {

BanListDialog::BanListDialog(const QString &title, const QStringList &masks, QWidget *parent)
    : QDialog(parent)
    , list(new QListWidget(this))
    , unBan(new QPushButton(QStringLiteral("UnBan"), this))
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("banList"));
    list->setObjectName(QStringLiteral("masks"));
    // With single selection at most one row is selected, and selectedMask() reads the first
    // selected item.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->addItems(masks);
    unBan->setObjectName(QStringLiteral("unBan"));
    unBan->setEnabled(false);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(unBan);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addLayout(buttons);

    // "UnBan" needs a row to act on.
    connect(list, &QListWidget::itemSelectionChanged, this, [this] { unBan->setEnabled(!selectedMask().isEmpty()); });
    // A double-click accepts just as UnBan does, and selectedMask() then reports the selected row.
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(unBan, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

QString BanListDialog::selectedMask() const
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    // Gives a null QString when nothing is selected, for example when the dialog was built from an
    // empty masks list.
    return selected.isEmpty() ? QString() : selected.constFirst()->text();
}

} // namespace halyx
