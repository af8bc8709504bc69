/*
 * Tests how the program folder is chosen from the command line and the install, how paths are
 * normalised, and how the folder layout is created. It also checks the conversion of typed format
 * characters to IRC control codes. Each test works inside a TempProgramFolder, so files are
 * created and removed under a private root.
 */
#include "base/ProgramFolder.h"
#include "chat/FormatCodes.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QtTest>

using namespace halyx;
using halyx::test::TempProgramFolder;

class ProgramFolderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folderIsChosenByPreference_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("portable");
        QTest::addColumn<QString>("expected");
        // An explicit --folder wins even when the exe folder holds halyx.ini, which would
        // otherwise mark a portable install.
        QTest::newRow("--folder DIR") << QStringList{QStringLiteral("halyxirc"), QStringLiteral("--folder"), QStringLiteral("{given}")} << true << "{given}/";
        // The given path already ends in '/', and the expected path shows that the slash is not
        // doubled.
        QTest::newRow("--folder=DIR") << QStringList{QStringLiteral("halyxirc"), QStringLiteral("--folder={given}/")} << false << "{given}/";
        // A halyx.ini in the exe folder makes the exe folder the program folder.
        QTest::newRow("portable install") << QStringList{QStringLiteral("halyxirc")} << true << "{exe}/";
        QTest::newRow("user data folder") << QStringList{QStringLiteral("halyxirc")} << false << "{data}/";
        // A --folder with no value after it is ignored, so the choice falls back as if the flag
        // were absent.
        QTest::newRow("--folder without a value")
            << QStringList{QStringLiteral("halyxirc"), QStringLiteral("--folder")} << false << "{data}/";
    }
    void folderIsChosenByPreference()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, portable);
        QFETCH(QString, expected);
        TempProgramFolder root;
        // Paths under the temporary root exist only at run time, so the rows use {given}, {exe}
        // and {data} placeholders, which fill() replaces in both the arguments and the expected
        // path.
        const QString given = root.path() + QStringLiteral("given");
        const QString exe = root.path() + QStringLiteral("exe");
        const QString data = root.path() + QStringLiteral("data");
        // The exe folder must exist before writeFile can put halyx.ini into it for the portable
        // rows.
        QDir().mkpath(exe);
        if (portable)
            root.writeFile(QStringLiteral("exe/halyx.ini"), "[USER]\r\n");
        const auto fill = [&](QString text) {
            return text.replace(QStringLiteral("{given}"), given).replace(QStringLiteral("{exe}"), exe).replace(QStringLiteral("{data}"), data);
        };
        for (QString &argument : arguments)
            argument = fill(argument);
        const ProgramFolder folder = ProgramFolder::resolve(arguments, exe, data);
        QCOMPARE(folder.path(), fill(expected));
        // Every resolved path ends in '/', so that callers such as settingsFile() can append a
        // file name directly.
        QVERIFY(folder.path().endsWith(QLatin1Char('/')));
        QCOMPARE(folder.settingsFile(), fill(expected) + QStringLiteral("halyx.ini"));
    }

    void relativeFoldersBecomeAbsolute()
    {
        const ProgramFolder folder(QStringLiteral("some/relative/../dir"));
        // A relative path is made absolute against the current directory, and ".." is collapsed,
        // so "some/relative/../dir" becomes "<cwd>/some/dir/".
        QCOMPARE(folder.path(), QDir::currentPath() + QStringLiteral("/some/dir/"));
    }

    void layoutIsCreatedWhenMissing()
    {
        TempProgramFolder root;
        root.writeFile(QStringLiteral("themes/keep.hth"), "[THEME]\r\n");
        // The target lies two levels below the root and neither level exists, so createLayout must
        // make intermediate folders too.
        const ProgramFolder folder(root.path() + QStringLiteral("new/place"));
        QVERIFY(folder.createLayout());
        for (const QString &sub : ProgramFolder::layout())
            QVERIFY2(QFileInfo(folder.path() + sub).isDir(), qPrintable(sub));
        // Running createLayout on a folder that already has content succeeds and leaves the
        // existing file byte for byte.
        QVERIFY(ProgramFolder(root.path()).createLayout());
        QCOMPARE(root.readFile(QStringLiteral("themes/keep.hth")), QByteArray("[THEME]\r\n"));
    }

    void layoutThatCannotBeMadeIsReported()
    {
        TempProgramFolder root;
        root.writeFile(QStringLiteral("blocker"), "a file, not a folder");
        // A plain file stands where the folder should be, so the layout cannot be created and
        // createLayout reports false instead of succeeding.
        QVERIFY(!ProgramFolder(root.path() + QStringLiteral("blocker")).createLayout());
    }

    void formatCharactersTurnIntoIrcCodes()
    {
        // Characters 0x81 to 0x85 are replaced with the control codes shown in the expected
        // string. 0x80, 0x86, é and the plain letters pass through unchanged.
        QCOMPARE(FormatCodes::toWire(QStringLiteral("\u0081b\u0082u\u0083r\u0084" "4c\u0085o \u00e9\u0080\u0086")),
                 QStringLiteral("\u0002b\u001fu\u0016r\u0003" "4c\u000fo \u00e9\u0080\u0086"));
        QCOMPARE(FormatCodes::forControlLetter(QLatin1Char('k')), QChar(0x84));
        // Letters with no format character give a null QChar.
        QVERIFY(FormatCodes::forControlLetter(QLatin1Char('x')).isNull());
    }
};

QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "tst_programfolder.moc"
