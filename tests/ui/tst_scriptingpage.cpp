// The "Scripting" page and an object editor, offscreen.
#include "base/IniFile.h"
#include "scripting/ObjectForm.h"
#include "scripting/ScriptFile.h"
#include "scripting/ScriptLibrary.h"
#include "support/TempProgramFolder.h"
#include "ui/FormatLineEdit.h"
#include "ui/FormatTextEdit.h"
#include "ui/ObjectEditorDialog.h"
#include "ui/ScriptingPage.h"

#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

// init runs before each test and gives it a fresh program folder with two objects, greet and ops,
// and a main.sct that lists both, so no test sees another's edits.
class ScriptingPageTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> temp;
    std::unique_ptr<ScriptLibrary> library;

    // The [DATA] header is added here, so a body holds only its key lines.
    void writeObject(const QString &name, const QByteArray &body)
    {
        temp->writeFile("scripts/objects/" + name + ".obj", "[DATA]\r\n" + body);
    }

private Q_SLOTS:
    void init()
    {
        temp = std::make_unique<TempProgramFolder>();
        QVERIFY(temp->folder().createLayout());
        library = std::make_unique<ScriptLibrary>(temp->path());
        writeObject("greet", "type=channelautogreet\r\nchannel=#c\r\nmessage=Hi\r\nsendto=0\r\nsendas=7\r\nsendnicklist=amy,Amy,\r\n");
        writeObject("ops", "type=channelautoop\r\nchannel=#c\r\naddresslist=*!*@*,\r\n");
        // Entry 0 (greet) has the flag 1 and entry 1 (ops) the flag 0, which matches the checked
        // and unchecked items the page test expects.
        temp->writeFile("scripts/main.sct", "[DATA]\r\nmaxobject=1\r\n0=1,greet\r\n1=0,ops\r\n");
    }

    void pageShowsAndChangesTheScript()
    {
        ScriptingPage page(*library);
        page.loadScript(temp->path() + "scripts/main.sct");
        QCOMPARE(page.caption()->text(), QStringLiteral("Current Script is: main.sct"));
        QListWidget *list = page.objectList();
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->checkState(), Qt::Checked);
        QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);

        // Ticking switches the object on at once.
        list->item(1)->setCheckState(Qt::Checked);
        // Both objects are loaded right after the tick, with no save in between.
        QCOMPARE(library->loadedObjects().size(), std::size_t(2));

        list->setCurrentRow(1);
        // ops moves to row 0, the selection moves with it, and the loaded objects follow the list
        // order, so the first is now the auto-op object.
        page.button("Move Object Up")->click();
        QCOMPARE(list->item(0)->text(), QStringLiteral("ops"));
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(library->loadedObjects().front().type, ObjectType::AutoOp);

        // The Disable button toggles: a second click enables the library again.
        page.button("Disable")->click();
        QVERIFY(library->isDisabled());
        page.button("Disable")->click();
        QVERIFY(!library->isDisabled());

        // A second copy of greet.obj is listed as "greet1", because "greet" is already taken.
        page.addObject(temp->path() + "scripts/objects/greet.obj");
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(2)->text(), QStringLiteral("greet1"));

        list->setCurrentRow(2);
        // The rename and the delete both act on the current row, so "welcome" is the one removed,
        // leaving ops and greet.
        page.renameSelected("welcome");
        QCOMPARE(list->item(2)->text(), QStringLiteral("welcome"));
        page.button("Delete Object")->click();
        QCOMPARE(list->count(), 2);

        page.saveScript(temp->path() + "scripts/saved.sct");
        QCOMPARE(page.caption()->text(), QStringLiteral("Current Script is: saved.sct"));
        // Both saved entries are enabled, ops first, in the list's order.
        QCOMPARE(ScriptFile::read(temp->path() + "scripts/saved.sct"),
                 (QList<ScriptEntry>{{"ops", true}, {"greet", true}}));

        page.button("Create New Script")->click();
        QCOMPARE(list->count(), 0);
        QCOMPARE(page.caption()->text(), QStringLiteral("Current Script is: NewScript"));
    }

    void editorRoundTrip()
    {
        ScriptingPage page(*library);
        // The object list depends on the library's objects, not on this name; row 0 is greet.
        page.loadScript("main.sct");
        page.objectList()->setCurrentRow(0);
        ObjectEditorDialog *editor = page.editSelected();
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), QStringLiteral("Channel Auto-Greeter"));
        // The editor is either not modal or modal only to its window.
        QVERIFY(!editor->isModal() || editor->windowModality() == Qt::WindowModal);
        // A stored "7" names no button: the default "Private Message" shows.
        QCOMPARE(editor->choiceButtons()->checkedId(), 0);
        QCOMPARE(editor->listBox()->count(), 2);
        // " amy " is trimmed and then matches the "amy" already in the list, so nothing is added;
        // "Amy" is kept beside it, which means entries are compared with case.
        editor->addEntry(" amy ");
        QCOMPARE(editor->listBox()->count(), 2);
        editor->addEntry("bea");
        QCOMPARE(editor->listBox()->count(), 3);

        editor->channelField()->setText("  #other ");
        editor->messageField()->setFocus();
        editor->messageField()->clear();
        QTest::keyClicks(editor->messageField(), "Hi ");
        // Ctrl+B puts a code into the text; the saved message below expects QChar(0x81) in that
        // place.
        QTest::keyClick(editor->messageField(), Qt::Key_B, Qt::ControlModifier);
        QTest::keyClicks(editor->messageField(), "<nick>");
        // Return in the message field does not close the editor.
        QTest::keyClick(editor->messageField(), Qt::Key_Return);
        QVERIFY(editor->isVisible());
        // Choice button 3 is saved as sendas=3 and audience button 1 as sendto=1.
        editor->choiceButtons()->button(3)->click();
        editor->audienceButtons()->button(1)->click();
        editor->findChild<QPushButton *>("okay")->click();

        const IniFile file(library->objectPath("greet"));
        QCOMPARE(file.readString("DATA", "channel", ""), QStringLiteral("#other"));
        QCOMPARE(file.readString("DATA", "message", ""), QStringLiteral("Hi ") + QChar(0x81) + QStringLiteral("<nick>"));
        QCOMPARE(file.readString("DATA", "sendas", ""), QStringLiteral("3"));
        QCOMPARE(file.readString("DATA", "sendto", ""), QStringLiteral("1"));
        // The list is saved comma-separated, with a comma after the last entry.
        QCOMPARE(file.readString("DATA", "sendnicklist", ""), QStringLiteral("amy,Amy,bea,"));
        QCOMPARE(file.readString("DATA", "type", ""), QStringLiteral("channelautogreet"));
        // The loaded object follows the saved file.
        QCOMPARE(library->loadedObjects().front().channel, QStringLiteral("#other"));

        // Reading the file back gives the fields that were saved.
        const std::optional<ObjectForm> again = ObjectForm::read(library->objectPath("greet"));
        QVERIFY(again);
        QCOMPARE(again->list, (QStringList{"amy", "Amy", "bea"}));
        QCOMPARE(again->choice, 3);
    }

    void autoTextWordsAreSavedOnePerLine()
    {
        writeObject("text", "type=channelautoontext\r\nchannel=#c\r\nmessage=\r\nwordlist=\r\nmessageoption=0\r\n");
        const std::optional<ObjectForm> form = ObjectForm::read(library->objectPath("text"));
        QVERIFY(form);
        // The editor works from the form read from the file and writes back to that same path.
        auto *editor = new ObjectEditorDialog(library->objectPath("text"), *form);
        QCOMPARE(editor->windowTitle(), QStringLiteral("Auto Text Responder"));
        // One word per line in the text box; each line becomes an entry of the comma list,
        // trailing comma included.
        editor->wordsField()->setPlainText("hi\nhello\n!help");
        editor->choiceButtons()->button(5)->click();
        editor->findChild<QPushButton *>("okay")->click();
        const IniFile file(library->objectPath("text"));
        QCOMPARE(file.readString("DATA", "wordlist", ""), QStringLiteral("hi,hello,!help,"));
        QCOMPARE(file.readString("DATA", "messageoption", ""), QStringLiteral("5"));
    }
};

QTEST_MAIN(ScriptingPageTest)
#include "tst_scriptingpage.moc"
