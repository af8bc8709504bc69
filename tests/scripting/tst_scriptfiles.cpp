// Script and object files: the list encoding, creation values, loading, saving, adding and renaming.
#include "app/Client.h"
#include "base/IniFile.h"
#include "scripting/ScriptFile.h"
#include "scripting/ScriptLibrary.h"
#include "scripting/ScriptObject.h"
#include "support/TempProgramFolder.h"

#include <QSignalSpy>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

Q_DECLARE_METATYPE(QList<halyx::ScriptEntry>)

class ScriptFilesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> temp;

    // Puts the [DATA] header in front of the body, so callers pass only CRLF-ended key=value
    // lines, and writes to scripts/objects/<name>.obj, where ObjectFiles::path is later used to
    // find the same name.
    void writeObject(const QString &name, const QByteArray &body)
    {
        temp->writeFile(QStringLiteral("scripts/objects/") + name + QStringLiteral(".obj"), "[DATA]\r\n" + body);
    }

private Q_SLOTS:
    // Runs before every test function, so no test sees files left by another; the test stops here
    // if the folder layout cannot be made.
    void init()
    {
        temp = std::make_unique<TempProgramFolder>();
        QVERIFY(temp->folder().createLayout());
    }

    void listText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("items");
        // Only text closed by a comma counts as an item: "hi,hello" yields just "hi" because
        // "hello" has no closing comma.
        QTest::newRow("final comma") << "hi,hello," << QStringList{"hi", "hello"};
        QTest::newRow("no final comma") << "hi,hello" << QStringList{"hi"};
        QTest::newRow("empty") << "" << QStringList{};
        // A stored "0" reads as an empty list, like an empty string.
        QTest::newRow("created value 0") << "0" << QStringList{};
        QTest::newRow("one") << "alice," << QStringList{"alice"};
    }
    void listText()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, items);
        QCOMPARE(ListText::items(stored), items);
        // Joining is checked only for the forms join can produce, empty or comma-terminated;
        // {"hi"} would join to "hi,", not "hi,hello", and an empty list cannot give back "0".
        if (stored.isEmpty() || stored.endsWith(u','))
            QCOMPARE(ListText::join(items), stored);
    }

    void listMembership_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("listed");
        // Matching ignores case ("Bob" matches "bob") and needs a whole comma-closed item, so
        // "ali" misses "alice," and "bob" after the last comma misses too; an empty name in an
        // empty list is not listed.
        QTest::newRow("listed, other case") << "alice,Bob," << "bob" << true;
        QTest::newRow("not listed") << "alice,bob," << "carol" << false;
        QTest::newRow("trailing text is no item") << "alice,bob" << "bob" << false;
        QTest::newRow("part of an item") << "alice,bob," << "ali" << false;
        QTest::newRow("empty list") << "" << "" << false;
    }
    void listMembership()
    {
        QFETCH(QString, list);
        QFETCH(QString, name);
        QFETCH(bool, listed);
        QCOMPARE(ListText::contains(list, name), listed);
    }

    void scriptFileRoundTrip_data()
    {
        QTest::addColumn<QList<ScriptEntry>>("entries");
        QTest::newRow("empty") << QList<ScriptEntry>{};
        QTest::newRow("mixed") << QList<ScriptEntry>{{"greet", true}, {"ops", false}, {"text", true}};
    }
    void scriptFileRoundTrip()
    {
        QFETCH(QList<ScriptEntry>, entries);
        const QString path = temp->path() + QStringLiteral("scripts/s.sct");
        QVERIFY(ScriptFile::write(path, entries));
        QCOMPARE(ScriptFile::read(path), entries);
        // An empty list is stored with maxobject at -1, one below the first index 0.
        if (entries.isEmpty())
            QCOMPARE(IniFile(path).readString("DATA", "maxobject", ""), QStringLiteral("-1"));
    }

    void scriptFileReading()
    {
        // No maxobject: one entry, key "0"; any first character but "0" switches it on.
        temp->writeFile("scripts/a.sct", "[DATA]\r\n0=x,greet\r\n");
        QCOMPARE(ScriptFile::read(temp->path() + "scripts/a.sct"), (QList<ScriptEntry>{{"greet", true}}));
        temp->writeFile("scripts/b.sct", "[DATA]\r\nmaxobject=1\r\n0=0,ops\r\n");
        // With maxobject=1 but only key 0 present, the missing key 1 still gives an entry, read as
        // an empty name and switched on.
        QCOMPARE(ScriptFile::read(temp->path() + "scripts/b.sct"), (QList<ScriptEntry>{{"ops", false}, {"", true}}));
    }

    void aHugeCountReadsOnlyWhatTheFileHolds()
    {
        // The count claims two billion entries, but the file holds only keys 0 and 5.
        temp->writeFile("scripts/huge.sct", "[DATA]\r\nmaxobject=2000000000\r\n0=1,greet\r\n5=0,ops\r\n");
        const QList<ScriptEntry> entries = ScriptFile::read(temp->path() + "scripts/huge.sct");
        // The read does not build an entry for every claimed index, yet key 5 still lands at
        // position 5.
        QVERIFY(entries.size() < 2000);
        QCOMPARE(entries.value(0), (ScriptEntry{"greet", true}));
        QCOMPARE(entries.value(5), (ScriptEntry{"ops", false}));
    }

    void createdObjectsHoldTheirDefaults_data()
    {
        QTest::addColumn<int>("type");
        // One row per type, named by the type's stored name, so a failure shows which type broke.
        for (ObjectType type : ObjectTypes::all())
            QTest::newRow(qPrintable(ObjectTypes::name(type))) << int(type);
    }
    void createdObjectsHoldTheirDefaults()
    {
        QFETCH(int, type);
        const auto objectType = ObjectType(type);
        QVERIFY(ObjectFiles::create(temp->path(), "fresh", objectType));
        const IniFile file(ObjectFiles::path(temp->path(), "fresh"));
        QCOMPARE(file.readString("DATA", "type", ""), ObjectTypes::name(objectType));
        // The "missing" fallback makes an absent default key fail the compare instead of reading
        // as empty.
        for (const auto &[key, value] : ObjectTypes::defaults(objectType))
            QCOMPARE(file.readString("DATA", key, "missing"), value);
        const std::optional<ScriptObject> object = ScriptObject::read(file, "fresh");
        QVERIFY(object);
        QCOMPARE(object->type, objectType);
        QCOMPARE(object->channel, QString());
    }

    void greetDefaultMessage()
    {
        const auto defaults = ObjectTypes::defaults(ObjectType::Greet);
        // Index 1 of the Greet defaults is its message; the adding test compares against the same
        // index.
        QCOMPARE(defaults.at(1).second, QStringLiteral("Welcome to <channel>, <nick>!  Thanks for stopping by! If you have "
                                                       "any questions about our channel, just ask <yournick>."));
    }

    // Keys absent from an object file read as "x"; a type name outside the known set makes read
    // return nothing.
    void missingKeysReadAsX()
    {
        writeObject("bare", "type=channelautoprotect\r\n");
        const std::optional<ScriptObject> object = ScriptObject::read(IniFile(ObjectFiles::path(temp->path(), "bare")), "bare");
        QVERIFY(object);
        QCOMPARE(object->kickMessage, QStringLiteral("x"));
        QCOMPARE(object->nickList, QStringLiteral("x"));
        writeObject("odd", "type=somethingelse\r\n");
        QVERIFY(!ScriptObject::read(IniFile(ObjectFiles::path(temp->path(), "odd")), "odd"));
    }

    void loadingLeavesOutMissingObjectsAndLoadsEnabledInOrder()
    {
        writeObject("greet", "type=channelautogreet\r\nchannel=#a\r\n");
        writeObject("ops", "type=channelautoop\r\nchannel=#b\r\n");
        writeObject("text", "type=channelautoontext\r\nwordlist=hi,hello,\r\n");
        temp->writeFile("scripts/main.sct",
                        "[DATA]\r\nmaxobject=3\r\n0=1,text\r\n1=1,gone\r\n2=0,greet\r\n3=1,ops\r\n");
        ScriptLibrary library(temp->path());
        library.load("main.sct");
        QCOMPARE(library.caption(), QStringLiteral("Current Script is: main.sct"));
        // The entry without an object file is dropped; the switched-off entry stays listed.
        QCOMPARE(library.entries(), (QList<ScriptEntry>{{"text", true}, {"greet", false}, {"ops", true}}));
        // Only enabled objects are loaded, in entry order: text, then ops.
        QCOMPARE(library.loadedObjects().size(), std::size_t(2));
        QCOMPARE(library.loadedObjects().at(0).words, (QStringList{"hi", "hello"}));
        QCOMPARE(library.loadedObjects().at(1).channel, QStringLiteral("#b"));

        // Switching greet on loads it at once, so three objects are loaded.
        library.setEnabled(1, true);
        QCOMPARE(library.loadedObjects().size(), std::size_t(3));
        // Moving text down puts greet first, and the loaded objects follow the new order; the move
        // from the last index is refused.
        QVERIFY(library.move(0, 1));
        QVERIFY(!library.move(2, 1));
        QCOMPARE(library.entries().at(1).name, QStringLiteral("text"));
        QCOMPARE(library.loadedObjects().at(0).type, ObjectType::Greet);
        // Removing takes the entry off the list only; the object file is kept on disk.
        library.removeObject(0);
        QCOMPARE(library.entries().size(), 2);
        QVERIFY(QFile::exists(ObjectFiles::path(temp->path(), "greet"))); // the file stays

        // Saving under a new name and loading that file back gives the same entry list.
        QVERIFY(library.save("other.sct"));
        ScriptLibrary again(temp->path());
        again.load("other.sct");
        QCOMPARE(again.entries(), library.entries());
    }

    void addingAListedObjectMakesANewOneOfItsType()
    {
        writeObject("greet", "type=channelautogreet\r\nchannel=#mine\r\nmessage=custom\r\n");
        writeObject("greet1", "type=channelautogreet\r\n");
        ScriptLibrary library(temp->path());
        // A new script has no file yet and is captioned NewScript.
        library.newScript();
        QCOMPARE(library.caption(), QStringLiteral("Current Script is: NewScript"));
        QCOMPARE(library.addObject("greet"), QStringLiteral("greet"));
        // A name already in the list is not added twice; each further add takes the next numbered
        // name.
        QCOMPARE(library.addObject("greet"), QStringLiteral("greet1"));
        QCOMPARE(library.addObject("greet"), QStringLiteral("greet2"));
        const IniFile made(ObjectFiles::path(temp->path(), "greet2"));
        QCOMPARE(made.readString("DATA", "type", ""), QStringLiteral("channelautogreet"));
        // greet2 gets the type's default message, not the "custom" text from greet, so it is made
        // fresh from its type rather than copied.
        QCOMPARE(made.readString("DATA", "message", ""), ObjectTypes::defaults(ObjectType::Greet).at(1).second);
        // Added entries start switched off.
        QVERIFY(!library.entries().at(0).enabled);
    }

    void renameRewritesEveryScript()
    {
        writeObject("greet", "type=channelautogreet\r\n");
        writeObject("taken", "type=channelautoop\r\n");
        temp->writeFile("scripts/one.sct", "[DATA]\r\nmaxobject=0\r\n0=1,greet\r\n");
        // two.sct lists the object as GREET, so the rename must match names without regard to
        // case.
        temp->writeFile("scripts/two.sct", "[DATA]\r\nmaxobject=1\r\n0=0,GREET\r\n1=1,taken\r\n");
        ScriptLibrary library(temp->path());
        library.load("one.sct");
        // Refused because an object file with that name already exists.
        QCOMPARE(library.rename(0, "taken"), ScriptLibrary::RenameResult::NameTaken);
        // Blank text trims to nothing and leaves the name as it was; a slash makes the name
        // invalid.
        QCOMPARE(library.rename(0, "  "), ScriptLibrary::RenameResult::Unchanged);
        QCOMPARE(library.rename(0, "a/b"), ScriptLibrary::RenameResult::Invalid);
        // Surrounding spaces are trimmed, so the file becomes welcome.obj.
        QCOMPARE(library.rename(0, " welcome "), ScriptLibrary::RenameResult::Renamed);
        QVERIFY(QFile::exists(ObjectFiles::path(temp->path(), "welcome")));
        QCOMPARE(ScriptFile::read(temp->path() + "scripts/one.sct"), (QList<ScriptEntry>{{"welcome", true}}));
        // Every script in the folder is rewritten, keeping each entry's flag and position.
        QCOMPARE(ScriptFile::read(temp->path() + "scripts/two.sct"),
                 (QList<ScriptEntry>{{"welcome", false}, {"taken", true}}));
        QCOMPARE(library.loadedObjects().size(), std::size_t(1));
    }

    void saveIfChangedKeepsUnsavedEdits()
    {
        writeObject("greet", "type=channelautogreet\r\n");
        temp->writeFile("scripts/one.sct", "[DATA]\r\nmaxobject=0\r\n0=0,greet\r\n");
        ScriptLibrary library(temp->path());
        library.load("one.sct");
        // Succeeds even when nothing was edited since loading, and leaves the flag as stored.
        QVERIFY(library.saveIfChanged());
        QCOMPARE(ScriptFile::read(temp->path() + "scripts/one.sct").at(0).enabled, false);
        library.setEnabled(0, true);
        QVERIFY(library.saveIfChanged());
        QCOMPARE(ScriptFile::read(temp->path() + "scripts/one.sct").at(0).enabled, true);
    }

    void startUpLoadsTheLastScriptAndShutdownKeepsIt()
    {
        writeObject("greet", "type=channelautogreet\r\n");
        temp->writeFile("scripts/main.sct", "[DATA]\r\nmaxobject=0\r\n0=0,greet\r\n");
        // The settings name the last script without its .sct extension.
        temp->writeSettings("[SCRIPTS]\r\nscriptdisabled=0\r\nlast=main\r\n");
        {
            Client client(temp->folder());
            client.startUp();
            QCOMPARE(client.scripts().currentName(), QStringLiteral("main.sct"));
            QVERIFY(!client.scripts().isDisabled());
            client.scripts().setEnabled(0, true);
            // The disabled state is written to the settings at shutdown, not on this call.
            client.scripts().setDisabled(true);
            QVERIFY(client.shutDown());
        }
        const IniFile settings(temp->settingsFile());
        QCOMPARE(settings.readString("SCRIPTS", "last", ""), QStringLiteral("main"));
        QCOMPARE(settings.readString("SCRIPTS", "scriptdisabled", ""), QStringLiteral("1"));
        // The tick given since the last save is kept.
        QCOMPARE(ScriptFile::read(temp->path() + "scripts/main.sct"), (QList<ScriptEntry>{{"greet", true}}));
    }

    void aFreshFolderGetsOneObjectOfEachType()
    {
        ScriptLibrary library(temp->path());
        library.createStarterObjects();
        const QList<ObjectType> types = ObjectTypes::all();
        // The starter names line up with ObjectTypes::all by position, one object per type.
        for (qsizetype n = 0; n < types.size(); ++n)
            QCOMPARE(ObjectFiles::typeOf(temp->path(), ScriptLibrary::starterNames().at(n)), std::optional(types.at(n)));
        // A folder that holds objects is left alone.
        QFile::remove(ObjectFiles::path(temp->path(), "greet"));
        // One starter object is still on disk, so the second call creates nothing and the removed
        // greet stays absent.
        library.createStarterObjects();
        QVERIFY(!QFile::exists(ObjectFiles::path(temp->path(), "greet")));
    }

    void startUpWithAMissingScriptDisables()
    {
        // The settings name a script with no file.
        temp->writeSettings("[SCRIPTS]\r\nscriptdisabled=0\r\nlast=gone\r\n");
        Client client(temp->folder());
        client.startUp();
        // A last script that cannot be found leaves scripting disabled with an empty entry list.
        QVERIFY(client.scripts().isDisabled());
        QVERIFY(client.scripts().entries().isEmpty());
    }
};

QTEST_MAIN(ScriptFilesTest)
#include "tst_scriptfiles.moc"
