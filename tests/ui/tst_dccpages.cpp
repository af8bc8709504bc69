// The DCC pages and prompts, offscreen: the choices they keep, and what their buttons do.
#include "app/Client.h"
#include "base/StatusLog.h"
#include "dcc/DccTransfers.h"
#include "support/ClientFixture.h"
#include "dcc/FileServer.h"
#include "ui/DccAddressBox.h"
#include "ui/DccPages.h"
#include "ui/FileServerPage.h"
#include "ui/DccPromptDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace halyx;
using halyx::test::ClientFixture;

namespace {

// Fixture that seeds the settings file with the given INI text, empty by default, and then starts
// the client.
struct Running : ClientFixture
{
    explicit Running(const QByteArray &ini = {})
    {
        useSettings(ini);
        start();
    }
};

// Searches all descendants of parent, since findChildren is recursive by default, and returns the
// first push button whose caption matches exactly, or null.
QPushButton *buttonNamed(QWidget &parent, const QString &caption)
{
    for (QPushButton *button : parent.findChildren<QPushButton *>())
        if (button->text() == caption)
            return button;
    return nullptr;
}

} // namespace

class DccPagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chatPageKeepsTheInboundChoiceAndOffers()
    {
        Running run("[DCC]\r\nchatinboundaction=2\r\n");
        DccChatPage page(run.client());
        // chatinboundaction=2 checks button 2, so the stored number is the button's id in the
        // group.
        QVERIFY(page.inboundChoice()->button(2)->isChecked());
        QCOMPARE(page.inboundChoice()->button(1)->text(), QStringLiteral("Accept without Prompt"));
        page.inboundChoice()->button(1)->click();
        // A click updates the client settings at once, with no separate apply step.
        QCOMPARE(run.client().settings().chatOfferAction, ChatOfferAction::AcceptWithoutPrompt);

        // The nickname is typed with spaces around it, and the log line below names "carol"
        // without them.
        QTest::keyClicks(page.nickField(), QStringLiteral(" carol "));
        page.doButton()->click();
        // Not connected: there is no own address to offer, and the user is told so.
        QVERIFY(run.client().statusLog().last().startsWith(QStringLiteral("Unable to offer a DCC Chat to carol")));

        // shutDown writes the settings, and the saved INI holds the id of the button clicked
        // above.
        QVERIFY(run.client().shutDown());
        QVERIFY(run.folder().readSettings().contains("chatinboundaction=1\r\n"));
    }

    void theAddressChoiceAndPortsAreKept()
    {
        Running run("[DCC]\r\naddresschoice=2\r\naddress=203.0.113.7\r\nfirstport=50000\r\nlastport=50009\r\n");
        DccChatPage page(run.client());
        DccAddressBox *box = page.connections();
        // Button ids 0, 1 and 2 are the local, server-seen and given-address choices;
        // addresschoice=2 selects the given address and enables its field.
        QCOMPARE(box->addressChoice()->button(0)->text(), QStringLiteral("Local address"));
        QCOMPARE(box->addressChoice()->button(1)->text(), QStringLiteral("Address as the server sees it"));
        QCOMPARE(box->addressChoice()->button(2)->text(), QStringLiteral("This address:"));
        QVERIFY(box->addressChoice()->button(2)->isChecked());
        QCOMPARE(box->givenAddress()->text(), QStringLiteral("203.0.113.7"));
        QVERIFY(box->givenAddress()->isEnabled());
        QCOMPARE(box->firstPort()->value(), 50000);
        QCOMPARE(box->lastPort()->value(), 50009);
        // Not connected: nothing is offered yet, and the page says so.
        QVERIFY(box->offeredLabel()->text().contains(QStringLiteral("once connected")));

        box->givenAddress()->setText(QStringLiteral("my router"));
        // Text that is not an IP address is kept in the field while the label reports the problem;
        // the final check shows it is still saved as typed.
        QVERIFY(box->offeredLabel()->text().contains(QStringLiteral("not an IP address")));
        // Switching to the server-seen choice writes the setting and disables the address field.
        box->addressChoice()->button(1)->click();
        QCOMPARE(run.client().settings().dccAddressChoice, DccAddressChoice::ServerSeen);
        QVERIFY(!box->givenAddress()->isEnabled());
        // The range stays whole when one end passes the other.
        box->firstPort()->setValue(50020);
        // Raising the first port above the last pulls the last up to match, and lowering the last
        // below the first pulls the first down, so 50020 and then 40000 leave both at 40000.
        QCOMPARE(box->lastPort()->value(), 50020);
        box->lastPort()->setValue(40000);
        QCOMPARE(box->firstPort()->value(), 40000);
        box->passiveBox()->setChecked(true);

        QVERIFY(run.client().shutDown());
        const QByteArray ini = run.folder().readSettings();
        // Each change made above is written out on shutdown, including the address that failed to
        // parse and the passive box.
        for (const char *line : {"addresschoice=1\r\n", "address=my router\r\n", "firstport=40000\r\n", "lastport=40000\r\n",
                                 "passive=1\r\n"})
            QVERIFY2(ini.contains(line), line);
    }

    void anUnusablePortRangeReadsAsTheDefault()
    {
        Running run("[DCC]\r\nfirstport=70000\r\nlastport=2\r\naddresschoice=9\r\n");
        // Neither 70000, which is above 65535, nor a range ending at 2 is usable, so the ports
        // read as 1060 and 65535; address choice 9 reads as ServerSeen, and passive is off when
        // the key is absent.
        QCOMPARE(run.client().settings().dccFirstPort, 1060);
        QCOMPARE(run.client().settings().dccLastPort, 65535);
        QCOMPARE(run.client().settings().dccAddressChoice, DccAddressChoice::ServerSeen);
        QVERIFY(!run.client().settings().dccPassive);
    }

    void chatRequestDialogAnswers_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("answer");
        // Each row pairs a button caption with the answer that button must give.
        QTest::newRow("accept") << "Accept" << int(ChatRequestAnswer::Accept);
        QTest::newRow("reject") << "Reject" << int(ChatRequestAnswer::Reject);
        QTest::newRow("ignore") << "Ignore this User" << int(ChatRequestAnswer::IgnoreUser);
    }
    void chatRequestDialogAnswers()
    {
        QFETCH(QString, caption);
        ChatRequestDialog dialog(QStringLiteral("alice"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("DCC Chat Request"));
        QVERIFY(dialog.findChild<QLabel *>()->text() == QStringLiteral("alice has requested a DCC Chat"));
        // open() shows the dialog without blocking, so the button can be clicked and the answer
        // read right after.
        dialog.open();
        buttonNamed(dialog, caption)->click();
        // QTEST compares the answer with the "answer" column of the current row.
        QTEST(int(dialog.answer()), "answer");
    }

    void receiveFileDialogOffersResumeForAShorterFile()
    {
        // One folder gets a 5-byte t.hth and the other stays empty, so the Resume offer can be
        // compared between them.
        QTemporaryDir withPart;
        QTemporaryDir empty;
        QFile part(withPart.path() + QStringLiteral("/t.hth"));
        QVERIFY(part.open(QIODevice::WriteOnly));
        part.write("12345");
        part.close();
        // The offer is for 100 bytes of t.hth, with the folder given with a trailing slash.
        ReceiveFileDialog dialog({QStringLiteral("alice"), QStringLiteral("t.hth"), 100, true, withPart.path() + u'/'});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Receiving File"));
        QStringList texts;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            texts << label->text();
        QVERIFY(texts.contains(QStringLiteral("alice wants to send you")));
        QVERIFY(texts.contains(QStringLiteral("Filename: t.hth")));
        QVERIFY(texts.contains(QStringLiteral("Size: 100")));
        // For this offered name the dialog adds a line saying where the file belongs.
        QVERIFY(texts.contains(QStringLiteral("This is a Theme file and should be placed in the 'Themes' folder.")));
        QVERIFY(dialog.resumeButton()->isEnabled());
        // The existing 5-byte file is shorter than the 100-byte offer, so Resume is enabled and
        // names the 5 bytes.
        QCOMPARE(dialog.resumeButton()->text(), QStringLiteral("Resume from 5 bytes."));

        dialog.setFolder(empty.path());
        // With no partial file in the new folder, Resume is disabled and its caption drops the
        // byte count.
        QVERIFY(!dialog.resumeButton()->isEnabled());
        QCOMPARE(dialog.resumeButton()->text(), QStringLiteral("Resume"));
        dialog.setFolder(QStringLiteral("/no/such/folder"));
        // A folder that does not exist is refused; the previous folder stays, now with a trailing
        // slash.
        QCOMPARE(dialog.folder(), empty.path() + u'/');

        dialog.open();
        buttonNamed(dialog, QStringLiteral("Accept"))->click();
        QCOMPARE(dialog.answer().choice, FileOfferAnswer::Choice::Accept);
        // Accept reports the folder chosen last, not the one the offer came with.
        QCOMPARE(dialog.answer().folder, empty.path() + u'/');
    }

    void receivingPageKeepsTheInboundChoiceAndRemovesRows()
    {
        Running run("[DCC]\r\nfileinboundaction=1\r\n");
        TransferPage page(run.client(), TransferRows::Direction::Receiving);
        // fileinboundaction=1 checks button 1, and clicking button 2, "Ignore It", stores Ignore
        // in the settings.
        QVERIFY(page.inboundChoice()->button(1)->isChecked());
        QCOMPARE(page.inboundChoice()->button(2)->text(), QStringLiteral("Ignore It"));
        page.inboundChoice()->button(2)->click();
        QCOMPARE(run.client().settings().fileOfferAction, FileOfferAction::Ignore);
        // Column 1 of the list is FileName and column 4 is Received.
        QCOMPARE(page.list()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("FileName"));
        QCOMPARE(page.list()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Received"));

        DccTransfers &transfers = run.client().dccTransfers();
        // A download still looking for its sender, and a finished row.
        transfers.startReceiving(QStringLiteral("alice"), QStringLiteral("a.bin"), run.folder().path() + QStringLiteral("Received Files/"),
                                 10, QStringLiteral("127.0.0.1"), 9, 0);
        const int dead = transfers.receivingRows().add(QStringLiteral("bob"), QStringLiteral("/x"), 1);
        transfers.receivingRows().set(dead, TransferRows::Status, QStringLiteral("Done."));
        QCOMPARE(page.list()->model()->rowCount(), 2);
        // Removing dead transfers drops only the "Done." row; the live download stays and
        // incomingCount is still 1.
        page.button(QStringLiteral("Remove All Dead File Transfers"))->click();
        QCOMPARE(page.list()->model()->rowCount(), 1);
        QCOMPARE(transfers.incomingCount(), 1);
        page.list()->selectAll();
        // Removing the selected row also takes the live download out of the incoming count,
        // bringing it to 0.
        page.button(QStringLiteral("Remove a File Transfer Task from List Below"))->click();
        QCOMPARE(page.list()->model()->rowCount(), 0);
        QCOMPARE(transfers.incomingCount(), 0);
        // With no rows left there is no chosen file to open.
        QVERIFY(!page.openChosenFile());
    }

    void receivingPageEditsTheFilters()
    {
        // Filters are read from numbered keys: with top=2 and only keys 0 and 2 present, the two
        // existing entries load in order.
        Running run("[FILTERS]\r\ntop=2\r\n0=*.wav /tmp\r\n2=*.mid /tmp\r\n");
        TransferPage page(run.client(), TransferRows::Direction::Receiving);
        QPlainTextEdit *filters = page.filterField();
        QVERIFY(filters);
        // The filter field stays hidden until Show Filter Settings is pressed, and the same button
        // hides it again.
        QVERIFY(!filters->isVisibleTo(&page));
        page.button(QStringLiteral("Show Filter Settings"))->click();
        QVERIFY(filters->isVisibleTo(&page));
        QCOMPARE(filters->toPlainText(), QStringLiteral("*.wav /tmp\n*.mid /tmp"));
        // Editing the text updates the settings at once, and the blank line is not kept as a
        // filter.
        filters->setPlainText(QStringLiteral("*.txt /tmp\n\n*.png /var"));
        QCOMPARE(run.client().settings().fileFilters, (QStringList{QStringLiteral("*.txt /tmp"), QStringLiteral("*.png /var")}));
        page.button(QStringLiteral("Show Filter Settings"))->click();
        QVERIFY(!filters->isVisibleTo(&page));
    }

    void fileServerPageStartsWithTheDefaults()
    {
        Running run;
        FileServerPage page(run.client().fileServer());
        // A new page shows the server defaults: off, 5 users, 3 gets, Received Files under the
        // client folder as the root, and "!FileServe" as the keyword.
        QVERIFY(page.offButton()->isChecked());
        QCOMPARE(page.maxUsersBar()->value(), 5);
        QCOMPARE(page.maxGetsBar()->value(), 3);
        QCOMPARE(page.rootField()->text(), run.folder().path() + QStringLiteral("Received Files/"));
        QCOMPARE(page.keywordField()->text(), QStringLiteral("!FileServe"));
        // Moving a slider updates both its label and the server options, with no apply step.
        page.maxUsersBar()->setValue(12);
        QCOMPARE(page.maxUsersLabel()->text(), QStringLiteral("12"));
        QCOMPARE(run.client().fileServer().options().maxUsers, 12);
        page.maxGetsBar()->setValue(20);
        QCOMPARE(page.maxGetsLabel()->text(), QStringLiteral("20"));
        QCOMPARE(run.client().fileServer().options().maxGets, 20);
    }

    void fileServerPageRefusesAnUnreadableRoot()
    {
        Running run;
        FileServer &server = run.client().fileServer();
        FileServerPage page(server);
        page.rootField()->clear();
        QTest::keyClicks(page.rootField(), run.folder().path() + QStringLiteral("no such folder"));
        // A root that does not exist keeps the server off, re-checks the Off button, and names the
        // path in the problem label.
        page.onButton()->click();
        QVERIFY(!server.isOn());
        QVERIFY(page.offButton()->isChecked());
        QVERIFY(page.problemLabel()->text().contains(QLatin1String("no such folder")));

        page.rootField()->clear();
        QTest::keyClicks(page.rootField(), run.folder().path());
        // The client folder itself exists, so On succeeds and the problem text is cleared.
        page.onButton()->click();
        QVERIFY(server.isOn());
        QVERIFY(page.problemLabel()->text().isEmpty());
        // The end of the connection switches it off, and the page follows.
        server.switchOff();
        QVERIFY(page.offButton()->isChecked());
    }

    void fileServerPageListsTheGreetMessages()
    {
        Running run;
        // Of the three files in the fileserver folder, only the two .txt files are listed, with "a
        // rules.txt" first even though it was written second.
        run.folder().writeFile(QStringLiteral("fileserver/b welcome.txt"), "hi");
        run.folder().writeFile(QStringLiteral("fileserver/a rules.txt"), "rules");
        run.folder().writeFile(QStringLiteral("fileserver/notes.doc"), "no");
        FileServerPage page(run.client().fileServer());
        QCOMPARE(page.greetList()->count(), 2);
        QCOMPARE(page.greetList()->item(0)->text(), QStringLiteral("a rules.txt"));
        // Choosing a row in the list sets the server's greet file to that name.
        page.greetList()->setCurrentRow(1);
        QCOMPARE(run.client().fileServer().options().greetFile, QStringLiteral("b welcome.txt"));
    }

    void sendingPageOffersTheChosenFiles()
    {
        Running run;
        TransferPage page(run.client(), TransferRows::Direction::Sending);
        // The sending page has no inbound choice group, so the getter returns null.
        QVERIFY(!page.inboundChoice());
        QCOMPARE(page.list()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Destination"));
        QTemporaryDir folder;
        for (const char *name : {"one.txt", "two.txt", "skip.dat"}) {
            QFile file(folder.path() + u'/' + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        FileSelectDialog *dialog = nullptr;
        // The slot keeps the opened dialog's pointer so the test can drive the dialog after the
        // click returns.
        connect(&page, &TransferPage::fileDialogOpened, this, [&dialog](FileSelectDialog *opened) { dialog = opened; });
        page.button(QStringLiteral("Send a File"))->click();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Files for DCC Send"));
        dialog->folderField()->setText(folder.path());
        // The *.txt filter leaves two of the three files, skip.dat being the one left out.
        dialog->filterField()->setText(QStringLiteral("*.txt"));
        QCOMPARE(dialog->fileList()->count(), 2);
        dialog->fileList()->selectAll();
        QCOMPARE(dialog->countLabel()->text(), QStringLiteral("2 files selected."));
        // Without a nickname Send does nothing.
        dialog->sendButton()->click();
        // Send leaves the dialog visible while the nickname field is empty.
        QVERIFY(dialog->isVisible());
        dialog->nickField()->setText(QStringLiteral("carol"));
        // The log size taken before sending marks where the new lines start, so only lines from
        // this send are compared.
        const qsizetype before = run.client().statusLog().all().size();
        dialog->sendButton()->click();
        const QStringList said = run.client().statusLog().all().mid(before);
        // Each selected file gets its own failure line, in list order, because the client is not
        // connected.
        QCOMPARE(said.size(), 2);
        QVERIFY(said.at(0).startsWith(QStringLiteral("Unable to send one.txt to carol")));
        QVERIFY(said.at(1).startsWith(QStringLiteral("Unable to send two.txt to carol")));
    }
};

QTEST_MAIN(DccPagesTest)
#include "tst_dccpages.moc"
