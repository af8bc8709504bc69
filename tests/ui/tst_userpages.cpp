/*
 * Checks the ignore and notify option pages against a running client built from INI settings text.
 * Each test edits through the page's own widgets and actions, then reads the result back from the
 * client's lists, flood guard and inbound checks, so the page must write straight into those
 * shared objects rather than keep a copy. Where settings matter, the test ends with `shutDown()`
 * and searches the saved INI text, which proves the edits reach storage. Widgets are reached
 * through the page's accessor methods, and actions are looked up by their visible text.
 */
#include "app/Client.h"
#include "base/StatusLog.h"
#include "chat/ChatWindow.h"
#include "chat/WindowList.h"
#include "irc/FloodGuard.h"
#include "irc/IgnoreAndFloodChecks.h"
#include "irc/IgnoreList.h"
#include "irc/NotifyList.h"
#include "support/ClientFixture.h"
#include "ui/IgnorePage.h"
#include "ui/NotifyPage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <QInputDialog>
#include <QtTest>

#include <memory>

using namespace halyx;
using halyx::test::ClientFixture;

namespace {

struct Running : ClientFixture
{
    // The settings text has to be in place before `start()`, because the client reads it when it
    // starts.
    explicit Running(const QByteArray &ini)
    {
        useSettings(ini);
        start();
    }
};

} // namespace

class UserPagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ignorePageShowsAndEditsTheList()
    {
        // The stored `ignoretime` is the index into the eight-entry time box. Here 5 selects "40
        // minutes"; later, index 0 gives 1 minute and is saved as 0.
        Running run("[IGNORE]\r\nignoretime=5\r\nfloodprotection=1\r\nfloodlines=20\r\ni0=zed\r\ni1=amy\r\n");
        IgnorePage page(run.client());
        QCOMPARE(page.defaultTime()->count(), 8);
        QCOMPARE(page.defaultTime()->currentText(), QStringLiteral("40 minutes"));
        QCOMPARE(page.defaultTime()->itemText(7), QStringLiteral("Permanent"));
        QVERIFY(page.floodProtection()->isChecked());
        QCOMPARE(page.floodLines()->value(), 20);
        QCOMPARE(page.floodLines()->maximum(), 100);
        QCOMPARE(page.floodLines()->minimum(), 1);
        QCOMPARE(page.list()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Time Left"));
        // Shown in the order of their text.
        QCOMPARE(page.list()->model()->index(0, 0).data().toString(), QStringLiteral("amy"));
        QVERIFY(page.deleteButton()->isEnabled());

        // Row 1 of the list, sorted by text, is "zed". Deleting it leaves only "amy", and the
        // selection moves back to row 0.
        page.list()->setCurrentIndex(page.list()->model()->index(1, 0));
        page.deleteButton()->click();
        QCOMPARE(run.client().ignoreList().permanentNicknames(), QStringList{QStringLiteral("amy")});
        QCOMPARE(page.list()->currentIndex().row(), 0);

        page.defaultTime()->setCurrentIndex(0);
        run.client().ignoreList().add(QStringLiteral("brief"), QStringLiteral("b@h"), IgnoreList::defaultTime);
        QCOMPARE(run.client().ignoreList().minutesLeftAt(1), 1);
        page.floodProtection()->setChecked(false);
        QVERIFY(!run.client().inboundChecks().floodProtectionOn());
        page.floodLines()->setValue(3);
        QCOMPARE(run.client().floodGuard().limit(), 3);

        // With the list empty, both delete buttons are disabled.
        page.deleteAllButton()->click();
        QCOMPARE(run.client().ignoreList().count(), 0);
        QVERIFY(!page.deleteButton()->isEnabled());
        QVERIFY(!page.deleteAllButton()->isEnabled());

        // Only permanent entries are saved: "kept" becomes `i0`, while the timed entry is never
        // written.
        run.client().ignoreList().add(QStringLiteral("kept"), QString(), IgnoreList::permanent);
        run.client().ignoreList().add(QStringLiteral("timed"), QStringLiteral("t@h"), 5);
        QVERIFY(run.client().shutDown());
        const QByteArray saved = run.folder().readSettings();
        QVERIFY(saved.contains("i0=kept\r\n"));
        QVERIFY(!saved.contains("timed"));
        QVERIFY(saved.contains("ignoretime=0\r\n"));
        QVERIFY(saved.contains("floodprotection=0\r\n"));
        QVERIFY(saved.contains("floodlines=3\r\n"));
    }

    void ignorePageAddsByHand()
    {
        Running run("[IGNORE]\r\nignoretime=2\r\n");
        IgnorePage page(run.client());
        QVERIFY(page.addButton()->isEnabled());
        page.addButton()->click();
        QTRY_VERIFY(page.addDialog()->isVisible());
        // Leading spaces and any words after the first are dropped, so "pest" is added with the
        // default time of index 2, which is 5 minutes.
        page.addDialog()->setTextValue(QStringLiteral("  pest and more"));
        page.addDialog()->accept();
        // One word is a nickname; it is ignored for the default ignore time.
        QCOMPARE(run.client().ignoreList().count(), 1);
        QCOMPARE(run.client().ignoreList().nicknameAt(0), QStringLiteral("pest"));
        QCOMPARE(run.client().ignoreList().minutesLeftAt(0), 5);
        QCOMPARE(page.list()->model()->index(0, 0).data().toString(), QStringLiteral("pest"));
        QVERIFY(page.deleteButton()->isEnabled());
        // An empty answer adds nothing.
        page.addButton()->click();
        page.addDialog()->setTextValue(QStringLiteral("   "));
        page.addDialog()->accept();
        QCOMPARE(run.client().ignoreList().count(), 1);
    }

    void notifyPageButtonsFollowTheSelection()
    {
        // The first flag in `notifylimit` is 0, which hides the Address column by setting its
        // width to 0. The other columns get at least their set widths plus 15.
        Running run("[NOTIFY]\r\nnotifies=bob,carol\r\nnotifylimit=01111111\r\n");
        NotifyPage page(run.client());
        NotifyList &notify = run.client().notifyList();
        QVERIFY(page.action(QStringLiteral("Add User"))->isEnabled());
        QVERIFY(!page.action(QStringLiteral("Delete User"))->isEnabled());
        // The first stored flag is the Address column's.
        QVERIFY(!page.action(QStringLiteral("Show Address"))->isChecked());
        QCOMPARE(page.list()->columnWidth(NotifyList::AddressColumn), 0);
        QVERIFY(page.list()->columnWidth(NotifyList::NameColumn) >= 25 + 15);
        QVERIFY(page.list()->columnWidth(NotifyList::NicknameColumn) >= 100 + 15);

        // With a user selected, Delete and Edit turn on. Refresh, Private Chat and DCC Chat stay
        // off until an ISON reply shows that the user is online.
        page.list()->setCurrentIndex(page.list()->model()->index(0, 0));
        QVERIFY(page.action(QStringLiteral("Delete User"))->isEnabled());
        QVERIFY(page.action(QStringLiteral("Edit User"))->isEnabled());
        QVERIFY(!page.action(QStringLiteral("Refresh User"))->isEnabled());
        QVERIFY(!page.action(QStringLiteral("Request Private Chat"))->isEnabled());
        QVERIFY(!page.action(QStringLiteral("Request DCC Chat"))->isEnabled());

        notify.handleIsonReply(QStringLiteral("bob"));
        QVERIFY(page.action(QStringLiteral("Refresh User"))->isEnabled());
        QSignalSpy refresh(&notify, &NotifyList::refreshRequested);
        page.action(QStringLiteral("Refresh User"))->trigger();
        QCOMPARE(refresh.count(), 1);
        QCOMPARE(refresh.at(0).at(0).toString(), QStringLiteral("bob"));
        page.action(QStringLiteral("Request Private Chat"))->trigger();
        QVERIFY(run.client().windows().findPrivateChat(QStringLiteral("bob")));
        // Offered to the selected user; without a server connection there is no address to offer.
        QVERIFY(page.action(QStringLiteral("Request DCC Chat"))->isEnabled());
        page.action(QStringLiteral("Request DCC Chat"))->trigger();
        QVERIFY(run.client().statusLog().last().startsWith(QStringLiteral("Unable to offer a DCC Chat to bob")));

        // The new entry is named "NewNick1", added at row 2 and selected there. Deleting it moves
        // the selection back to row 1.
        page.action(QStringLiteral("Add User"))->trigger();
        QCOMPARE(notify.nicknameAt(2), QStringLiteral("NewNick1"));
        QCOMPARE(page.list()->currentIndex().row(), 2);
        page.action(QStringLiteral("Delete User"))->trigger();
        QCOMPARE(notify.count(), 2);
        QCOMPARE(page.list()->currentIndex().row(), 1);

        // Showing the Address column sets the first flag to 1, which the save then writes as
        // `11111111`.
        page.action(QStringLiteral("Show Address"))->setChecked(true);
        QVERIFY(page.list()->columnWidth(NotifyList::AddressColumn) >= 35 + 15);

        QVERIFY(run.client().shutDown());
        const QByteArray saved = run.folder().readSettings();
        QVERIFY(saved.contains("notifies=bob,carol\r\n"));
        QVERIFY(saved.contains("notifylimit=11111111\r\n"));
    }

    void refusedRenameIsExplained()
    {
        Running run("[NOTIFY]\r\nnotifies=bob\r\n");
        NotifyPage page(run.client());
        page.show();
        // A nickname containing "@" is refused. The page is shown so that its message box can
        // appear as its child, and the stored nickname stays "bob".
        run.client().notifyList().setData(run.client().notifyList().index(0, 0), QStringLiteral("b@d"));
        QTRY_VERIFY(page.findChild<QMessageBox *>());
        QVERIFY(page.findChild<QMessageBox *>()->text().startsWith(QStringLiteral("Cannot use the following characters")));
        QCOMPARE(run.client().notifyList().nicknameAt(0), QStringLiteral("bob"));
    }
};

QTEST_MAIN(UserPagesTest)
#include "tst_userpages.moc"
