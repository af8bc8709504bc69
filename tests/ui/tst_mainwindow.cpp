/*
 * Drives the main window over a real Client started in a throwaway program folder. It checks the
 * picker's five groups and the Settings tab layout, the status list, and the You page's nickname
 * and reply fields. It also checks that window placement is applied from settings and written back
 * on close, and that an exception thrown from an event handler is counted rather than ending the
 * run. Each test builds its own Running, which writes the given INI text, starts the client and
 * only then builds the MainWindow, so every test begins from the settings it states. main creates
 * a SafeApplication first, because the last test casts the application instance to that type.
 */
#include "app/Client.h"
#include "base/IniFile.h"
#include "base/StatusLog.h"
#include "chat/Identity.h"
#include "chat/PickerState.h"
#include "chat/WindowList.h"
#include "support/TempProgramFolder.h"
#include "ui/AddNicknameDialog.h"
#include "ui/FormatLineEdit.h"
#include "ui/MainWindow.h"
#include "ui/SafeApplication.h"
#include "ui/WindowPicker.h"
#include "ui/YouPage.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace halyx;
using halyx::test::TempProgramFolder;

namespace {

// An object whose handler fails the way a bug in any event handler would.
class FailingReceiver : public QObject
{
public:
    // Counts every event the handler took, including the one that threw, so the test can tell that
    // both posted events arrived.
    int handled = 0;
    // QEvent::User is counted and then throws, User + 1 is counted and accepted, and any other
    // type goes to the base class so normal QObject handling is kept.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User) {
            ++handled;
            throw std::runtime_error("handler failed");
        }
        if (event->type() == QEvent::User + 1) {
            ++handled;
            return true;
        }
        return QObject::event(event);
    }
};

// Members are destroyed in reverse order of declaration, so the window goes before the client and
// the client before the folder it was started in.
struct Running
{
    TempProgramFolder folder;
    std::unique_ptr<Client> client;
    std::unique_ptr<MainWindow> window;

    // The INI text is written before the Client is made from the folder and started, so it is in
    // place at start-up; with no argument an empty settings file is written.
    explicit Running(const QByteArray &ini = QByteArray())
    {
        folder.writeSettings(ini);
        client = std::make_unique<Client>(folder.folder());
        client->startUp();
        // The window is built only after startUp, so it is made over a client that has already
        // started.
        window = std::make_unique<MainWindow>(*client);
    }
};

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheFiveGroupsWithSettingsShown()
    {
        Running run;
        run.window->showPlaced();
        QCOMPARE(run.window->windowTitle(), QStringLiteral("HalyxIRC v2.00b5"));
        const WindowList &windows = run.client->windows();
        QStringList captions;
        for (int row = 0; row < windows.count(); ++row)
            captions << windows.caption(row);
        QCOMPARE(captions, (QStringList{QStringLiteral("Settings"), QStringLiteral("Public Chat"), QStringLiteral("Private Chat"),
                                        QStringLiteral("DCC Chat"), QStringLiteral("Files")}));
        // With no settings given, row 0, Settings, is the one shown, so only the Settings panel is
        // visible and the Files panel is not.
        QCOMPARE(windows.picker().shownRow(), 0);
        QVERIFY(run.window->groupPanel(int(Group::Settings))->isVisible());
        QVERIFY(!run.window->groupPanel(int(Group::Files))->isVisible());

        QStringList pages;
        for (int i = 0; i < run.window->settingsTabs()->count(); ++i)
            pages << run.window->settingsTabs()->tabText(i);
        QCOMPARE(pages, (QStringList{QStringLiteral("Servers"), QStringLiteral("You"), QStringLiteral("Themes"), QStringLiteral("Scripting"),
                                     QStringLiteral("Notify List"), QStringLiteral("Ignore"), QStringLiteral("Server Info"),
                                     QStringLiteral("Sound"), QStringLiteral("Misc"), QStringLiteral("Menu Mod")}));
        // Index 6 is Server Info in the tab order checked just above, and that page holds its own
        // nested tab widget.
        auto *serverInfo = qobject_cast<QTabWidget *>(run.window->settingsTabs()->widget(6));
        QVERIFY(serverInfo);
        QCOMPARE(serverInfo->tabText(0), QStringLiteral("Message of the Day"));
        QCOMPARE(serverInfo->tabText(1), QStringLiteral("Raw Data"));
        // A fresh client's status list starts with the welcome line as its current entry.
        QCOMPARE(run.window->statusList()->currentText(), QStringLiteral("Welcome to HalyxIRC!"));
    }

    // Rows 1 to 4 follow the caption order checked in the first test, with row 0 being Settings.
    void pickerRowsShowTheirGroup_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("group");
        QTest::newRow("Public Chat") << 1 << int(Group::PublicChat);
        QTest::newRow("Private Chat") << 2 << int(Group::PrivateChat);
        QTest::newRow("DCC Chat") << 3 << int(Group::DccChat);
        QTest::newRow("Files") << 4 << int(Group::Files);
    }
    void pickerRowsShowTheirGroup()
    {
        QFETCH(int, row);
        QFETCH(int, group);
        Running run;
        run.window->resize(1024, 768);
        run.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(run.window.get()));
        WindowPicker *picker = run.window->picker();
        // Each click lands 5 pixels into its row: with row 2 and row height h, y = 2h + 5, which
        // is inside row 2 because the picker starts unscrolled.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(20, row * WindowPicker::rowHeight + 5));
        QCOMPARE(run.client->windows().picker().shownRow(), row);
        QVERIFY(run.window->groupPanel(group)->isVisible());
        QVERIFY(!run.window->groupPanel(int(Group::Settings))->isVisible());
        // A press below the last row is on no row.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(20, 5 * WindowPicker::rowHeight + 5));
        // y = 5 * rowHeight + 5 is one row past row 4, the last group, so the earlier choice stays
        // shown.
        QCOMPARE(run.client->windows().picker().shownRow(), row);
    }

    void statusListShowsTheNewestAndClears()
    {
        Running run;
        // The model tester watches the status log's signals while rows are added and cleared, and
        // fails the test if they are inconsistent.
        QAbstractItemModelTester tester(&run.client->statusLog());
        run.client->statusLog().add(QStringLiteral("second"));
        // An empty string still adds a row, so after the welcome line, second and the empty line
        // there are three rows and the newest is index 2.
        run.client->statusLog().add(QString());
        QCOMPARE(run.window->statusList()->currentIndex(), 2);
        run.window->statusList()->setCurrentIndex(0);
        // Picking index 0 and emitting activated by hand stands in for a user choice, and the list
        // snaps back to the newest entry, index 2.
        Q_EMIT run.window->statusList()->activated(0);
        QCOMPARE(run.window->statusList()->currentIndex(), 2);
        // clear starts as any push button and is replaced by the one captioned Clear Status List
        // when the loop finds it.
        auto *clear = run.window->findChild<QPushButton *>();
        const auto buttons = run.window->findChildren<QPushButton *>();
        for (QPushButton *button : buttons)
            if (button->text() == QLatin1String("Clear Status List"))
                clear = button;
        clear->click();
        // Clearing removes every row, the welcome line included.
        QCOMPARE(run.client->statusLog().rowCount(), 0);
    }

    void youPageShowsAndEditsTheSettings()
    {
        // The nicks value ends in a comma, yet only two entries load, so the trailing empty item
        // is dropped; lastnick=beta selects row 1.
        Running run("[USER]\r\nnicks=Alpha,beta,\r\nlastnick=beta\r\nname=Real\r\n[MESSAGES]\r\nxtime=1\r\nversion=v1\r\n");
        YouPage *you = run.window->youPage();
        QCOMPARE(you->nicknamePanel()->text(), QStringLiteral("Your Nickname is: beta"));
        QCOMPARE(you->nicknameList()->count(), 2);
        QCOMPARE(you->nicknameList()->currentRow(), 1);
        // Widgets are found by object name, so these strings must match the names set on the You
        // page, or findChild returns null.
        auto *name = you->findChild<QLineEdit *>(QStringLiteral("name"));
        QCOMPARE(name->text(), QStringLiteral("Real"));
        // Length caps: 30 for the name, 20 for the ident and 200 for the VERSION reply text.
        QCOMPARE(name->maxLength(), 30);
        QCOMPARE(you->findChild<QLineEdit *>(QStringLiteral("ident"))->maxLength(), 20);
        auto *versionSwitch = you->findChild<QCheckBox *>(QStringLiteral("On a VERSION Request switch"));
        QVERIFY(versionSwitch->isChecked());
        auto *versionText = you->findChild<FormatLineEdit *>(QStringLiteral("On a VERSION Request text"));
        QCOMPARE(versionText->text(), QStringLiteral("v1"));
        QCOMPARE(versionText->maxLength(), 200);

        name->setText(QStringLiteral("New Name"));
        versionSwitch->setChecked(false);
        you->findChild<QCheckBox *>(QStringLiteral("invisible"))->setChecked(true);
        // shutDown must return true before the file is read back; the switch turned off stores
        // xtime as 0, and the invisible box stores 1.
        QVERIFY(run.client->shutDown());
        const IniFile written(run.folder.settingsFile());
        QCOMPARE(written.readString(QStringLiteral("USER"), QStringLiteral("name"), QString()), QStringLiteral("New Name"));
        QCOMPARE(written.readString(QStringLiteral("MESSAGES"), QStringLiteral("xtime"), QString()), QStringLiteral("0"));
        QCOMPARE(written.readString(QStringLiteral("MESSAGES"), QStringLiteral("invisible"), QString()), QStringLiteral("1"));
    }

    void nicknamesAreAddedUsedAndDeleted()
    {
        Running run("[USER]\r\nnicks=Alpha,beta,\r\nlastnick=beta\r\n");
        YouPage *you = run.window->youPage();
        QListWidget *list = you->nicknameList();

        auto *dialog = you->findChild<AddNicknameDialog *>();
        // ask shows the dialog, and the typed keys go to its single line edit.
        dialog->ask();
        auto *field = dialog->findChild<QLineEdit *>();
        QCOMPARE(field->maxLength(), 30);
        QTest::keyClicks(field, QStringLiteral("  Carol  "));
        QTest::keyClick(field, Qt::Key_Return);
        // Surrounding spaces are trimmed, so "  Carol  " is stored as Carol and appended after
        // Alpha and beta.
        QCOMPARE(run.client->identity().nicknames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Carol")}));

        // An empty name does not close the dialog and adds nothing.
        dialog->ask();
        QTest::keyClicks(field, QStringLiteral("   "));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        // reject closes the dialog that the blank entry left open; the list still holds three
        // items.
        dialog->reject();
        QCOMPARE(list->count(), 3);

        // A double-click puts a listed nickname to use.
        QListWidgetItem *carol = list->item(2);
        // The signal is emitted directly rather than simulating two clicks, which is enough to put
        // Carol in use.
        Q_EMIT list->itemDoubleClicked(carol);
        QCOMPARE(you->nicknamePanel()->text(), QStringLiteral("Your Nickname is: Carol"));

        // Deleting with every entry selected keeps exactly one, and the first left is put to use.
        list->selectAll();
        auto *remove = you->findChild<QToolButton *>(QStringLiteral("deleteNickname"));
        QCOMPARE(remove->toolTip(), QStringLiteral("Delete Nickname"));
        // With Alpha, beta and Carol all selected, one delete leaves Carol alone, and Carol stays
        // the nickname in use.
        remove->click();
        QCOMPARE(run.client->identity().nicknames(), QStringList{QStringLiteral("Carol")});
        QCOMPARE(run.client->identity().currentNickname(), QStringLiteral("Carol"));
        // A second delete with one nickname left removes nothing, so the list never becomes empty.
        remove->click();
        QCOMPARE(list->count(), 1);
    }

    // Deleting beta, the nickname in use, from Alpha, beta, Gamma leaves Alpha and Gamma, and
    // Alpha becomes current with row 0 selected.
    void deletingTheNicknameInUseSwitchesToTheFirstLeft()
    {
        Running run("[USER]\r\nnicks=Alpha,beta,Gamma,\r\nlastnick=beta\r\n");
        QListWidget *list = run.window->youPage()->nicknameList();
        // The selection is cleared first so that only row 1 is marked for deletion.
        list->clearSelection();
        list->item(1)->setSelected(true);
        run.window->youPage()->findChild<QToolButton *>(QStringLiteral("deleteNickname"))->click();
        QCOMPARE(run.client->identity().nicknames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
        QCOMPARE(run.client->identity().currentNickname(), QStringLiteral("Alpha"));
        QCOMPARE(list->currentRow(), 0);
    }

    void typingMapStoresFormatCharacters_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("stored");
        // Each Control key in these rows appends one stored character after the typed a; a letter
        // with no mapping, such as Q, appends nothing.
        QTest::newRow("Ctrl+B bold") << int(Qt::Key_B) << QStringLiteral("a\u0081");
        QTest::newRow("Ctrl+U underline") << int(Qt::Key_U) << QStringLiteral("a\u0082");
        QTest::newRow("Ctrl+R reverse") << int(Qt::Key_R) << QStringLiteral("a\u0083");
        QTest::newRow("Ctrl+K colour") << int(Qt::Key_K) << QStringLiteral("a\u0084");
        QTest::newRow("Ctrl+O plain") << int(Qt::Key_O) << QStringLiteral("a\u0085");
        QTest::newRow("other letters unchanged") << int(Qt::Key_Q) << QStringLiteral("a");
    }
    void typingMapStoresFormatCharacters()
    {
        QFETCH(int, key);
        QFETCH(QString, stored);
        Running run;
        // The window is shown and the You tab made current so the field can take focus and receive
        // key events.
        run.window->show();
        auto *quit = run.window->youPage()->findChild<FormatLineEdit *>(QStringLiteral("Sent to Channels When you QUIT text"));
        run.window->settingsTabs()->setCurrentWidget(run.window->youPage());
        quit->setFocus();
        QTest::keyClicks(quit, QStringLiteral("a"));
        QTest::keyClick(quit, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(quit->text(), stored);
        // The edit reaches the client's settings immediately, without any shutdown.
        QCOMPARE(run.client->settings().quitMessage.text, stored);
    }

    // Return in a reply field is swallowed: the text stays as typed, and the spy records no
    // returnPressed signal.
    void replyFieldsSwallowEnter()
    {
        Running run;
        auto *away = run.window->youPage()->findChild<FormatLineEdit *>(
            QStringLiteral("You are AWAY - Users will be given the message below when they attempt to Private Msg. you . text"));
        QVERIFY(away);
        QSignalSpy returns(away, &QLineEdit::returnPressed);
        QTest::keyClicks(away, QStringLiteral("gone"));
        QTest::keyClick(away, Qt::Key_Return);
        QCOMPARE(away->text(), QStringLiteral("gone"));
        QCOMPARE(returns.count(), 0);
    }

    void normalWindowPlacementIsKept()
    {
        // Round trip of placement: the stored 100 by 100 rectangle at 100,100 is applied by
        // showPlaced, and the geometry set later is what close writes back.
        Running run("[MISC]\r\nwinstate=0\r\nwinx=100\r\nwiny=100\r\nwinwidth=100\r\nwinheight=100\r\n");
        run.window->showPlaced();
        QVERIFY(QTest::qWaitForWindowExposed(run.window.get()));
        QVERIFY(!run.window->isMaximized());
        QCOMPARE(run.window->geometry(), QRect(100, 100, 100, 100));
        run.window->setGeometry(150, 120, 640, 480);
        // QTRY_COMPARE waits because the window system may apply a new geometry after a delay.
        QTRY_COMPARE(run.window->geometry(), QRect(150, 120, 640, 480));
        // Closing the window writes the placement; this test makes no shutDown call.
        run.window->close();
        const IniFile written(run.folder.settingsFile());
        QCOMPARE(written.readString(QStringLiteral("MISC"), QStringLiteral("winstate"), QString()), QStringLiteral("0"));
        QCOMPARE(written.readInt(QStringLiteral("MISC"), QStringLiteral("winx"), 0), 150);
        QCOMPARE(written.readInt(QStringLiteral("MISC"), QStringLiteral("winy"), 0), 120);
        QCOMPARE(written.readInt(QStringLiteral("MISC"), QStringLiteral("winwidth"), 0), 640);
        QCOMPARE(written.readInt(QStringLiteral("MISC"), QStringLiteral("winheight"), 0), 480);
    }

    void maximisedWindowKeepsItsNormalPlacement()
    {
        // The stored normal rectangle of 30,40 and 700 by 500 is expected to survive maximising,
        // so close writes width 700 and height 500 back unchanged and winstate as 1.
        Running run("[MISC]\r\nwinstate=100\r\nwinx=30\r\nwiny=40\r\nwinwidth=700\r\nwinheight=500\r\n");
        run.window->showPlaced();
        QVERIFY(QTest::qWaitForWindowExposed(run.window.get()));
        QVERIFY(run.window->isMaximized());
        run.window->close();
        // Closing the main window also moves the client into its Closed phase.
        QCOMPARE(run.client->phase(), Client::Phase::Closed);
        const IniFile written(run.folder.settingsFile());
        QCOMPARE(written.readString(QStringLiteral("MISC"), QStringLiteral("winstate"), QString()), QStringLiteral("1"));
        QCOMPARE(written.readInt(QStringLiteral("MISC"), QStringLiteral("winwidth"), 0), 700);
        QCOMPARE(written.readInt(QStringLiteral("MISC"), QStringLiteral("winheight"), 0), 500);
    }

    // The first posted event throws and the second only counts. handled reaching 2 shows dispatch
    // went on after the throw, and escapedErrors rising by exactly one shows the throw was caught
    // once.
    void errorsEscapingAHandlerAreDiscarded()
    {
        // The cast only succeeds because main built a SafeApplication; otherwise it is null and
        // the test stops here.
        auto *app = qobject_cast<SafeApplication *>(QCoreApplication::instance());
        QVERIFY(app);
        FailingReceiver receiver;
        // The count is compared against its value before, since earlier tests may already have
        // added to it.
        const int before = app->escapedErrors();
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Type(QEvent::User + 1)));
        QTRY_COMPARE(receiver.handled, 2);
        QCOMPARE(app->escapedErrors(), before + 1);
    }
};

int main(int argc, char *argv[])
{
    // SafeApplication must exist before qExec so that widgets can be made and the handler test can
    // find it as the instance.
    SafeApplication app(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
