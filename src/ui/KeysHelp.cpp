/*
 * Holds the one list of chat-window keys and shows it in a read-only two-column dialog. Each entry
 * is one row, with the keys on the left and what they do on the right.
 */
#include "ui/KeysHelp.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace halyx {

const QList<KeysHelp::Entry> &KeysHelp::entries()
{
    // The table is built on the first call and then kept. Every caller gets a reference to the
    // same list.
    static const QList<Entry> table{
        {QStringLiteral("Enter"), QStringLiteral("Send what you typed")},
        {QStringLiteral("Up, Down"), QStringLiteral("Walk through the lines you sent")},
        {QStringLiteral("Tab, Shift+Tab"), QStringLiteral("Complete a nickname (or a channel name after \"#\"); again for the next or previous match")},
        {QStringLiteral("Ctrl+B, Ctrl+U, Ctrl+R"), QStringLiteral("Bold, underline, reverse")},
        {QStringLiteral("Ctrl+K, Ctrl+O"), QStringLiteral("Colour, plain")},
        {QStringLiteral("Page Up, Page Down"), QStringLiteral("Scroll the chat a page up or down (also with Shift)")},
        {QStringLiteral("Ctrl+Home, Ctrl+End"), QStringLiteral("Go to the top or the bottom of the chat")},
        {QStringLiteral("Alt+1 ... Alt+9"), QStringLiteral("Show the first to ninth chat of the window list")},
        {QStringLiteral("Ctrl+Page Up, Ctrl+Page Down"), QStringLiteral("Show the previous or next chat of the window list")},
        {QStringLiteral("Ctrl+W"), QStringLiteral("Leave the shown chat")},
        {QStringLiteral("Ctrl+F"), QStringLiteral("Find text in the shown chat")},
        {QStringLiteral("Enter, Shift+Enter"), QStringLiteral("In the find bar: next or previous match")},
        {QStringLiteral("Escape"), QStringLiteral("Close the find bar")},
        {QStringLiteral("F1"), QStringLiteral("This list of keys")},
    };
    return table;
}

KeysDialog::KeysDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Keyboard Keys"));
    const QList<KeysHelp::Entry> &keys = KeysHelp::entries();
    // The row count comes from the list, so adding an entry adds a row.
    auto *table = new QTableWidget(int(keys.size()), 2, this);
    table->setObjectName(QStringLiteral("keysTable"));
    table->setAccessibleName(QStringLiteral("Keyboard Keys"));
    table->setHorizontalHeaderLabels({QStringLiteral("Keys"), QStringLiteral("What they do")});
    table->verticalHeader()->hide();
    // Cells cannot be edited, and a click selects the whole row.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int row = 0; row < keys.size(); ++row) {
        table->setItem(row, 0, new QTableWidgetItem(keys.at(row).keys));
        table->setItem(row, 1, new QTableWidgetItem(keys.at(row).action));
    }
    // Columns are first sized to their text; then the last one takes whatever width is left.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button rejects the dialog, which closes it.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(buttons);
    // The starting size is 560 by 420; the table scrolls when the entries need more room.
    resize(560, 420);
}

} // namespace halyx
