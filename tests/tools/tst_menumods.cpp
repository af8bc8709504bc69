// The user's own sub-menu: compiling its text, and its file.
#include "base/IniFile.h"
#include "tools/MenuMods.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace halyx;

namespace {

// The placed tree as text: "caption[command]" with children in braces.
QString shape(const std::vector<MenuModNode> &nodes)
{
    // Recursive: each node prints its caption, then its command in brackets if it has one, then
    // its children in braces. Siblings are joined by commas, so a whole nested tree compares as
    // one string.
    QStringList parts;
    for (const MenuModNode &node : nodes) {
        QString text = node.caption;
        if (!node.command.isEmpty())
            text += u'[' + node.command + u']';
        if (!node.children.empty())
            text += u'{' + shape(node.children) + u'}';
        parts << text;
    }
    return parts.join(u',');
}

} // namespace

class MenuModsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Blank lines and outer blanks are dropped. The first line is the caption, and the leading
    // dots of each later line give its depth. The text up to the first colon is the entry's
    // caption, and the rest is its command.
    void compile_data()
    {
        QTest::addColumn<QStringList>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tree");

        QTest::newRow("entries with and without commands")
            << QStringList{"Mine", ".Op:/mode <channel> +o <nick>", ".Say", "..Hi:/me waves", "..Bye:/leave"} << "Mine"
            << "Op[/mode <channel> +o <nick>],Say{Hi[/me waves],Bye[/leave]}";
        QTest::newRow("blank lines and blanks around lines dropped")
            << QStringList{"", "  Mine  ", "   ", "  .A:/a  "} << "Mine" << "A[/a]";
        // A first line starting with a dash or a dot builds no menu, so the caption is empty and
        // there are no items.
        QTest::newRow("first line a separator builds nothing") << QStringList{"-", ".A:/a"} << "" << "";
        QTest::newRow("first line an entry builds nothing") << QStringList{".A:/a", ".B:/b"} << "" << "";
        QTest::newRow("empty text") << QStringList{} << "" << "";
        QTest::newRow("caption is up to the first colon") << QStringList{"M", ".A:/msg bob x:y"} << "M" << "A[/msg bob x:y]";
        QTest::newRow("a line without dots makes no entry") << QStringList{"M", "plain:/a", ".B:/b"} << "M" << "B[/b]";
        // An entry goes under the most recent earlier entry one dot shallower. When there is none,
        // the line is dropped and later lines are still placed.
        QTest::newRow("two dots with no parent stop the building")
            << QStringList{"M", "..Orphan:/x", ".A:/a"} << "M" << "A[/a]";
        QTest::newRow("a stop deeper down keeps what was placed")
            << QStringList{"M", ".A", "...Far:/f", "..B:/b", ".C:/c"} << "M" << "A{B[/b]},C[/c]";
        // "....E" finds its parent "...C" even though ".D" came between them. It also shows that
        // an entry with a command can have children.
        QTest::newRow("a parent further up the list")
            << QStringList{"M", ".A", "..B", "...C:/c", ".D", "....E:/e"} << "M" << "A{B{C[/c]{E[/e]}}},D";
        QTest::newRow("an entry goes under the nearest one up")
            << QStringList{"M", ".A", ".B", "..C:/c"} << "M" << "A,B{C[/c]}";
        QTest::newRow("fourteen deep at most")
            << QStringList{"M", QString(14, u'.') + "Deep:/d", ".Top:/t"} << "M" << "Top[/t]";
        // Two entries with the same caption at different levels each keep their own command.
        QTest::newRow("same caption keeps its own command")
            << QStringList{"M", ".Op:/mode <channel> +o <nick>", ".Sub", "..Op:/msg <nick> op"} << "M"
            << "Op[/mode <channel> +o <nick>],Sub{Op[/msg <nick> op]}";
        // The typed format character becomes a different control character in the compiled
        // command. The literal is split because "b" is a hex digit and would otherwise be absorbed
        // into the escape.
        QTest::newRow("format characters converted")
            << QStringList{"M", ".B:/me \u0081bold\u0081"} << "M" << "B[/me \x02" "bold\x02]";
    }
    void compile()
    {
        QFETCH(QStringList, text);
        QFETCH(QString, caption);
        QFETCH(QString, tree);
        const CompiledMenuMod compiled = MenuMods::compile(text);
        QCOMPARE(compiled.caption, caption);
        QCOMPARE(compiled.hasMenu(), !caption.isEmpty());
        QCOMPARE(shape(compiled.items), tree);
    }

    void fileRoundTrip()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/Menu Mods/");
        QVERIFY(QDir().mkpath(folder));
        MenuMods mods(folder);
        QSignalSpy named(&mods, &MenuMods::currentNameChanged);
        mods.setText({QStringLiteral("Mine"), QString(), QStringLiteral(".Op:/mode <channel> +o <nick>"),
                      QStringLiteral(".Hi:/me \u0084" "4waves")});
        // save writes the text to the given path and makes that file name current, which emits
        // currentNameChanged with the label text.
        QVERIFY(mods.save(folder + QStringLiteral("Default.mod")));
        QCOMPARE(mods.currentName(), QStringLiteral("Default.mod"));
        QCOMPARE(named.last().first().toString(), QStringLiteral("Current Menu Mod is :Default.mod"));
        QVERIFY(mods.compiled().hasMenu());

        const IniFile file(folder + QStringLiteral("Default.mod"));
        // Lines are stored under [MOD] with their index as the key, and maxmod holds the highest
        // index: 3 for four lines numbered 0 to 3.
        QCOMPARE(file.readString(QStringLiteral("MOD"), QStringLiteral("maxmod"), QString()), QStringLiteral("3"));
        QVERIFY(file.contains(QStringLiteral("MOD"), QStringLiteral("1"))); // the empty line is written too

        MenuMods again(folder);
        // loadCurrent finds the name in the folder given to the constructor.
        again.loadCurrent(QStringLiteral("Default.mod"));
        // Empty lines are skipped on reading; the format characters come back as typed.
        QCOMPARE(again.text(), (QStringList{QStringLiteral("Mine"), QStringLiteral(".Op:/mode <channel> +o <nick>"),
                                           QStringLiteral(".Hi:/me \u0084" "4waves")}));
        QCOMPARE(shape(again.compiled().items), shape(mods.compiled().items));
    }

    // A shorter save lowers maxmod but leaves higher keys in the file. readFile stops at maxmod,
    // so the old ".D:/d" under key 4 is not returned.
    void shorterSaveKeepsOldKeysHidden()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("five.mod"));
        QVERIFY(MenuMods::writeFile(path, {"M", ".A:/a", ".B:/b", ".C:/c", ".D:/d"}));
        QVERIFY(MenuMods::writeFile(path, {"M", ".X:/x", ".Y:/y"}));
        const IniFile file(path);
        QCOMPARE(file.readString(QStringLiteral("MOD"), QStringLiteral("maxmod"), QString()), QStringLiteral("2"));
        QCOMPARE(file.readString(QStringLiteral("MOD"), QStringLiteral("4"), QString()), QStringLiteral(".D:/d"));
        QCOMPARE(MenuMods::readFile(path), (QStringList{"M", ".X:/x", ".Y:/y"}));
    }

    void missingFiles()
    {
        QTemporaryDir dir;
        MenuMods mods(dir.path() + u'/');
        // A missing current file leaves the text empty and builds no menu, but the name is still
        // recorded and shown in the label.
        mods.loadCurrent(QStringLiteral("1"));
        QVERIFY(mods.text().isEmpty());
        QVERIFY(!mods.compiled().hasMenu());
        QCOMPARE(mods.currentLabel(), QStringLiteral("Current Menu Mod is :1"));
        // Loading a file that is not there changes nothing.
        mods.setText({QStringLiteral("Kept")});
        // load returns false, and the text and current name stay as they were.
        QVERIFY(!mods.load(dir.filePath(QStringLiteral("gone.mod"))));
        QCOMPARE(mods.text(), QStringList{QStringLiteral("Kept")});
        QCOMPARE(mods.currentName(), QStringLiteral("1"));
    }

    void fileOutsideTheFolderIsRememberedByPath()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/Menu Mods/");
        QVERIFY(QDir().mkpath(folder));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.mod"));
        QVERIFY(MenuMods::writeFile(elsewhere, {"Far", ".A:/a"}));
        MenuMods mods(folder);
        // A file outside the folder is remembered by a name that loadCurrent can resolve from the
        // same folder the next time.
        QVERIFY(mods.load(elsewhere));
        QCOMPARE(mods.text(), (QStringList{"Far", ".A:/a"}));
        // The next start finds it again by the name kept.
        MenuMods next(folder);
        next.loadCurrent(mods.currentName());
        QCOMPARE(next.text(), mods.text());
    }

    void failedSaveKeepsNameAndFile()
    {
        QTemporaryDir dir;
        MenuMods mods(dir.path() + u'/');
        mods.loadCurrent(QStringLiteral("Default.mod"));
        mods.setText({QStringLiteral("M")});
        QString error;
        // A failed save returns false, puts a message in error, and leaves the current name
        // unchanged.
        QVERIFY(!mods.save(dir.filePath(QStringLiteral("no/such/folder/x.mod")), &error));
        QVERIFY(error.startsWith(QStringLiteral("Unable to write to")));
        QCOMPARE(mods.currentName(), QStringLiteral("Default.mod"));
    }
};

QTEST_MAIN(MenuModsTest)
#include "tst_menumods.moc"
