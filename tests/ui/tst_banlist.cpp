/*
 * GUI tests for the ban-list dialog that DialogPrompts::showBanList opens. Each test starts a
 * client fixture with empty settings and opens the dialog with some masks and a callback. It finds
 * the visible BanListDialog among the top-level widgets and works its list and buttons by object
 * name. It then waits for the callback, which gets the chosen mask for UnBan and an empty string
 * for Close.
 */
#include "support/ClientFixture.h"
#include "ui/BanListDialog.h"
#include "ui/DialogPrompts.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <optional>

using namespace halyx;
using namespace halyx::test;

namespace {

// Scans the top-level widgets for a visible BanListDialog and returns null when none is shown,
// which the callers' QVERIFY catches.
BanListDialog *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<BanListDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

// The ban list as the window shows it: one selectable row per mask, "UnBan" for the selected
// one, "Close" for none.
class BanListTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unBanReturnsTheSelectedMask();
    void closeReturnsNothing();
};

void BanListTest::unBanReturnsTheSelectedMask()
{
    test::ClientFixture running;
    running.useSettings({});
    running.start();
    QWidget window;
    DialogPrompts prompts(running.client(), &window);
    std::optional<QString> chosen;
    prompts.showBanList(QStringLiteral("Ban List for #chan"), {QStringLiteral("*!*@a.example"), QStringLiteral("*!*@b.example")},
                        [&](const QString &mask) { chosen = mask; });
    BanListDialog *dialog = openDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Ban List for #chan"));
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("masks"));
    auto *unBan = dialog->findChild<QPushButton *>(QStringLiteral("unBan"));
    QCOMPARE(list->count(), 2);
    // UnBan stays disabled until a row is current.
    QVERIFY(!unBan->isEnabled()); // nothing selected yet

    list->setCurrentRow(1);
    QVERIFY(unBan->isEnabled());
    QTest::mouseClick(unBan, Qt::LeftButton);
    // The callback need not fire during the click, so QTRY_VERIFY polls until it has.
    QTRY_VERIFY(chosen.has_value());
    QCOMPARE(*chosen, QStringLiteral("*!*@b.example"));
}

void BanListTest::closeReturnsNothing()
{
    test::ClientFixture running;
    running.useSettings({});
    running.start();
    QWidget window;
    DialogPrompts prompts(running.client(), &window);
    std::optional<QString> chosen;
    prompts.showBanList(QStringLiteral("Ban List for #chan"), {QStringLiteral("*!*@a.example")},
                        [&](const QString &mask) { chosen = mask; });
    BanListDialog *dialog = openDialog();
    QVERIFY(dialog);
    // A row is selected before Close, so the empty result shows that Close ignores the selection.
    dialog->findChild<QListWidget *>(QStringLiteral("masks"))->setCurrentRow(0);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("close")), Qt::LeftButton);
    QTRY_VERIFY(chosen.has_value());
    QVERIFY(chosen->isEmpty());
}

QTEST_MAIN(BanListTest)
#include "tst_banlist.moc"
