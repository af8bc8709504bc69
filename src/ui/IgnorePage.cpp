/*
 * Builds the Ignore settings page over the client's ignore list: a sorted view of the list,
 * buttons that add, delete one or delete all, and controls bound to the default ignore time and
 * the flood guard. The view sorts through a proxy, so a row picked in it is mapped back to a list
 * row before removal. Every insertion, removal or reset of the list selects the first row again
 * and re-enables or disables the delete buttons.
 */
#include "ui/IgnorePage.h"

#include "app/Client.h"
#include "irc/FloodGuard.h"
#include "irc/IgnoreAndFloodChecks.h"
#include "irc/IgnoreList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

namespace halyx {

IgnorePage::IgnorePage(Client &owner, QWidget *parent)
    : QWidget(parent)
    , client(owner)
{
    IgnoreList &ignores = client.ignoreList();
    // Sorting ignores case, so "alice" and "Bob" sort as a, then b.
    auto *sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(&ignores);
    sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    view = new QTreeView(this);
    view->setObjectName(QStringLiteral("ignoreList"));
    view->setModel(sorted);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->sortByColumn(IgnoreList::NicknameColumn, Qt::AscendingOrder);
    view->setSortingEnabled(true);
    view->setColumnWidth(IgnoreList::NicknameColumn, 130);
    view->setColumnWidth(IgnoreList::AddressColumn, 200);
    view->setColumnWidth(IgnoreList::TimeLeftColumn, 100);

    addOne = new QPushButton(QStringLiteral("Add..."), this);
    askNick = new QInputDialog(this);
    askNick->setWindowTitle(QStringLiteral("Ignore a User"));
    askNick->setLabelText(QStringLiteral("Nickname to ignore (for the Default Ignore Time):"));
    askNick->setInputMode(QInputDialog::TextInput);
    connect(addOne, &QPushButton::clicked, this, [this] {
        // The same dialog is reused, so its text is cleared before each opening.
        askNick->setTextValue(QString());
        askNick->open();
    });
    connect(askNick, &QInputDialog::textValueSelected, this, [&ignores](const QString &text) {
        // A nickname is one word; what follows a blank is no part of it.
        const QString nick = text.trimmed().section(u' ', 0, 0);
        if (!nick.isEmpty())
            ignores.add(nick, QString(), IgnoreList::defaultTime);
    });
    deleteOne = new QPushButton(QStringLiteral("Delete"), this);
    deleteAll = new QPushButton(QStringLiteral("Delete All"), this);
    connect(deleteOne, &QPushButton::clicked, this, [this, sorted, &ignores] {
        const QModelIndex current = view->currentIndex();
        // Rows of the view are proxy rows; mapToSource turns the current one into the list row
        // that remove expects. With nothing selected, nothing is removed.
        if (current.isValid())
            ignores.remove(sorted->mapToSource(current).row());
    });
    connect(deleteAll, &QPushButton::clicked, &ignores, &IgnoreList::removeAll);
    // After every change the first row is selected, so Delete always has a target.
    const auto selectFirst = [this, sorted] {
        if (sorted->rowCount() > 0)
            view->setCurrentIndex(sorted->index(0, 0));
        updateButtons();
    };
    connect(&ignores, &QAbstractItemModel::rowsInserted, this, selectFirst);
    connect(&ignores, &QAbstractItemModel::rowsRemoved, this, selectFirst);
    connect(&ignores, &QAbstractItemModel::modelReset, this, selectFirst);

    timeChoice = new QComboBox(this);
    for (int index = 0; index < IgnoreList::timeChoices().size(); ++index)
        timeChoice->addItem(IgnoreList::timeChoiceText(index));
    // The saved index is set before the connection is made, so building the page does not write it
    // back.
    timeChoice->setCurrentIndex(ignores.defaultTimeIndex());
    connect(timeChoice, &QComboBox::currentIndexChanged, &ignores, &IgnoreList::setDefaultTimeIndex);

    floodBox = new QCheckBox(
        QStringLiteral("Enable Flood Protection.  Users who flood you will automatically be added to the ignore list."), this);
    floodBox->setChecked(client.inboundChecks().floodProtectionOn());
    connect(floodBox, &QCheckBox::toggled, this, [this](bool on) { client.inboundChecks().setFloodProtection(on); });
    linesBox = new QSpinBox(this);
    // The range is set before the value because a QSpinBox starts limited to 0 to 99 and would
    // otherwise clamp a larger limit.
    linesBox->setRange(FloodGuard::minimumLimit, FloodGuard::maximumLimit);
    linesBox->setValue(client.floodGuard().limit());
    connect(linesBox, &QSpinBox::valueChanged, this, [this](int lines) { client.floodGuard().setLimit(lines); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addOne);
    buttons->addWidget(deleteOne);
    buttons->addWidget(deleteAll);
    buttons->addStretch();
    auto *options = new QGroupBox(QStringLiteral("Options"), this);
    auto *form = new QFormLayout(options);
    form->addRow(QStringLiteral("Default Ignore Time:"), timeChoice);
    form->addRow(floodBox);
    form->addRow(QStringLiteral("Lines within 5 seconds that count as a flood:"), linesBox);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(view, 1);
    layout->addLayout(buttons);
    layout->addWidget(options);
    // Called once by hand so the first row and the button states are right before any change
    // arrives.
    selectFirst();
}

void IgnorePage::updateButtons()
{
    // Both delete buttons follow one rule: they are enabled only while the list holds at least one
    // entry.
    const bool any = client.ignoreList().count() > 0;
    deleteOne->setEnabled(any);
    deleteAll->setEnabled(any);
}

} // namespace halyx
