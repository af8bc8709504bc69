/*
 * Tests the settings-file reader and writer and the atomic save beneath it. Each case writes bytes
 * into a temporary program folder, opens them through IniFile and checks what reads back. The
 * reading cases cover names that ignore case, trimming and unquoting, defaults for absent or
 * malformed values, the 1023-character cap, duplicate keys, 8-bit text and a hundred thousand
 * sections. The writing cases check that values survive a save, that line breaks cannot add keys,
 * and that a failed save leaves the old file. saveFileAtomically is checked for file modes, and
 * ProgramFolder for clearing files left by interrupted saves.
 */
#include "base/AtomicFile.h"
#include "base/IniFile.h"
#include "base/ProgramFolder.h"
#include "support/FullDisk.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QtTest>

#include <sys/stat.h>

using namespace halyx;
using halyx::test::FullDisk;
using halyx::test::TempProgramFolder;

// QtTest runs every slot on one object, so all tests share folder. load writes test.ini again each
// time, so no case sees an earlier case's content.
class IniFileTest : public QObject
{
    Q_OBJECT

private:
    IniFile load(const QByteArray &contents)
    {
        folder.writeFile(QStringLiteral("test.ini"), contents);
        return IniFile(folder.path() + QStringLiteral("test.ini"));
    }
    TempProgramFolder folder;

private Q_SLOTS:
    void namesIgnoreCase_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("as written") << "user" << "nicks";
        QTest::newRow("upper section") << "USER" << "nicks";
        QTest::newRow("upper key") << "user" << "Nicks";
        QTest::newRow("mixed") << "UsEr" << "NICKS";
    }
    // Every row reads the same value, whatever the case of the section and key names.
    void namesIgnoreCase()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        const IniFile file = load("[user]\r\nnicks=Alpha,\r\n");
        QCOMPARE(file.readString(section, key, QStringLiteral("none")), QStringLiteral("Alpha,"));
    }

    void writingUsesTheExistingSectionAndKey()
    {
        // The write finds the lower-case section and the mixed-case key, keeps both spellings and
        // adds nothing.
        IniFile file = load("[user]\r\nNicks=Alpha,\r\n");
        file.writeString(QStringLiteral("USER"), QStringLiteral("nicks"), QStringLiteral("Beta,"));
        QCOMPARE(file.sections(), QStringList{QStringLiteral("user")});
        QCOMPARE(file.keys(QStringLiteral("user")), QStringList{QStringLiteral("Nicks")});
        QCOMPARE(file.readString(QStringLiteral("user"), QStringLiteral("nicks"), QString()), QStringLiteral("Beta,"));
    }

    void valuesAreTrimmedAndUnquoted_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("value");
        QTest::newRow("blanks") << QByteArray("k=   spaced out   ") << "spaced out";
        QTest::newRow("quotes") << QByteArray("k=\"quoted\"") << "quoted";
        // Blanks are trimmed before the quotes are removed, so blanks inside the quotes survive.
        QTest::newRow("quoted blanks kept") << QByteArray("k=  \" inner \"  ") << " inner ";
        // Only the outer pair of quotes is removed; inner quotes stay in the value.
        QTest::newRow("one pair only") << QByteArray("k=\"\"twice\"\"") << "\"twice\"";
        QTest::newRow("unbalanced quote kept") << QByteArray("k=\"open") << "\"open";
        QTest::newRow("lone quote kept") << QByteArray("k=\"") << "\"";
        QTest::newRow("equals in value") << QByteArray("k=a=b") << "a=b";
        // Blanks around the key name are trimmed too, so "  k  " is found as "k".
        QTest::newRow("blank key name") << QByteArray("  k  =x") << "x";
        QTest::newRow("empty") << QByteArray("k=") << "";
    }
    void valuesAreTrimmedAndUnquoted()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, value);
        const IniFile file = load("[s]\r\n" + line + "\r\n");
        QCOMPARE(file.readString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("default")), value);
    }

    void absentKeysGiveTheDefault()
    {
        const IniFile file = load("[s]\r\nk=1\r\n");
        QCOMPARE(file.readString(QStringLiteral("s"), QStringLiteral("other"), QStringLiteral("dflt")), QStringLiteral("dflt"));
        QCOMPARE(file.readString(QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("dflt")), QStringLiteral("dflt"));
        const IniFile missing(folder.path() + QStringLiteral("does-not-exist.ini"));
        QCOMPARE(missing.readString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    }

    void numbersFallBackToTheDefault_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("number");
        // The whole trimmed value must be an integer. Text, a trailing suffix or an empty value
        // all give the default, 99.
        QTest::newRow("number") << QByteArray("42") << 42;
        QTest::newRow("negative") << QByteArray("-5") << -5;
        QTest::newRow("blank around") << QByteArray(" 7 ") << 7;
        QTest::newRow("text") << QByteArray("ten") << 99;
        QTest::newRow("trailing text") << QByteArray("10x") << 99;
        QTest::newRow("empty") << QByteArray("") << 99;
    }
    void numbersFallBackToTheDefault()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, number);
        const IniFile file = load("[s]\r\nk=" + value + "\r\n");
        QCOMPARE(file.readInt(QStringLiteral("s"), QStringLiteral("k"), 99), number);
    }

    void longValuesAreCutTo1023Characters()
    {
        const QByteArray value(1500, 'x');
        const IniFile file = load("[s]\r\nk=" + value + "\r\n");
        // A 1500-character value reads back as its first 1023 characters.
        QCOMPARE(file.readString(QStringLiteral("s"), QStringLiteral("k"), QString()), QString(1023, QLatin1Char('x')));
    }

    void firstOfDuplicateKeysWins()
    {
        // Both k and K match within a section, so the first one wins. The repeated [S] merges into
        // [s]: it adds "other" but does not replace k.
        const IniFile file = load("[s]\r\nk=first\r\nK=second\r\n[S]\r\nk=third\r\nother=4\r\n");
        QCOMPARE(file.readString(QStringLiteral("s"), QStringLiteral("k"), QString()), QStringLiteral("first"));
        QCOMPARE(file.readString(QStringLiteral("s"), QStringLiteral("other"), QString()), QStringLiteral("4"));
    }

    void linesEndInCrLfAndLfAloneIsRead()
    {
        const IniFile lfOnly = load("[s]\nk=v\nj=w\n");
        QCOMPARE(lfOnly.readString(QStringLiteral("s"), QStringLiteral("j"), QString()), QStringLiteral("w"));
        // LF-only input is read, but serialize always writes CRLF line ends.
        QCOMPARE(lfOnly.serialize(), QByteArray("[s]\r\nk=v\r\nj=w\r\n"));
    }

    void eraseSectionRemovesEveryKey()
    {
        IniFile file = load("[keep]\r\na=1\r\n[FILTERS]\r\ntop=3\r\n0=x\r\n");
        // The lower-case name erases the upper-case section, along with both of its keys.
        file.eraseSection(QStringLiteral("filters"));
        QCOMPARE(file.sections(), QStringList{QStringLiteral("keep")});
        QCOMPARE(file.readString(QStringLiteral("FILTERS"), QStringLiteral("0"), QStringLiteral("gone")), QStringLiteral("gone"));
    }

    // A shared file of a hundred thousand section lines (a hostile one makes each line a new
    // section) reads at once, repeated sections in any case merge, and erasing one leaves the
    // others found.
    void manySectionsAreFoundWithoutCase()
    {
        QByteArray contents;
        constexpr int count = 100000;
        for (int n = 0; n < count; ++n)
            contents += "[Section" + QByteArray::number(n) + "]\r\nk=" + QByteArray::number(n) + "\r\n";
        contents += "[SECTION7]\r\nlater=yes\r\n[ÄRGER]\r\na=1\r\n[ärger]\r\nb=2\r\n";
        IniFile file = load(contents);
        // 100000 numbered sections plus one: [SECTION7] merges into [Section7], and ÄRGER and
        // ärger merge too, so case folding covers non-ASCII letters.
        QCOMPARE(file.sections().size(), count + 1);
        QCOMPARE(file.readString(QStringLiteral("section99999"), QStringLiteral("K"), QString()), QStringLiteral("99999"));
        QCOMPARE(file.readString(QStringLiteral("Section7"), QStringLiteral("later"), QString()), QStringLiteral("yes"));
        QCOMPARE(file.keys(QStringLiteral("äRGER")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        file.eraseSection(QStringLiteral("SECTION5"));
        // Erasing one section leaves 100000, and the neighbouring section6 is still found.
        QCOMPARE(file.sections().size(), count);
        QCOMPARE(file.readString(QStringLiteral("section5"), QStringLiteral("k"), QStringLiteral("gone")), QStringLiteral("gone"));
        QCOMPARE(file.readString(QStringLiteral("section6"), QStringLiteral("k"), QString()), QStringLiteral("6"));
        file.writeString(QStringLiteral("NEW"), QStringLiteral("k"), QStringLiteral("v"));
        QCOMPARE(file.readString(QStringLiteral("new"), QStringLiteral("k"), QString()), QStringLiteral("v"));
        // A new section is appended at the end with the spelling it was written with.
        QCOMPARE(file.sections().constLast(), QStringLiteral("NEW"));
    }

    void repeatedLookupsSeeSectionsAddedAndRemoved()
    {
        // The same spelling asked for again and again, across every change of the sections.
        const QString name = QStringLiteral("Later");
        IniFile file = load("[A]\r\nk=1\r\n[B]\r\nk=2\r\n");
        QCOMPARE(file.readString(name, QStringLiteral("k"), QStringLiteral("absent")), QStringLiteral("absent"));
        file.writeString(name, QStringLiteral("k"), QStringLiteral("3"));
        QCOMPARE(file.readString(name, QStringLiteral("k"), QStringLiteral("absent")), QStringLiteral("3"));
        QCOMPARE(file.readString(QStringLiteral("B"), QStringLiteral("k"), QString()), QStringLiteral("2"));
        // Removing a section before it moves the section's place.
        file.eraseSection(QStringLiteral("a"));
        QCOMPARE(file.readString(name, QStringLiteral("k"), QStringLiteral("absent")), QStringLiteral("3"));
        QCOMPARE(file.readString(QStringLiteral("B"), QStringLiteral("k"), QString()), QStringLiteral("2"));
        file.eraseSection(QStringLiteral("later"));
        QCOMPARE(file.readString(name, QStringLiteral("k"), QStringLiteral("absent")), QStringLiteral("absent"));
        // A copy keeps the sections of the file it was copied from.
        const IniFile copy = file;
        QCOMPARE(copy.readString(QStringLiteral("B"), QStringLiteral("k"), QString()), QStringLiteral("2"));
        // Opening a path that does not exist leaves the file empty, so even B gives the default.
        file.open(QStringLiteral("/nonexistent/halyx.ini"));
        QCOMPARE(file.readString(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("absent")), QStringLiteral("absent"));
    }

    void eightBitFilesReadAsLatin1()
    {
        // Raw 0x81..0x85 bytes are the user's format characters; 0xE9 is Latin-1 "é".
        const IniFile file = load("[MESSAGES]\r\nquit=\x81" "bold\x85 caf\xe9\r\naway=caf\xc3\xa9\r\n");
        QCOMPARE(file.readString(QStringLiteral("MESSAGES"), QStringLiteral("quit"), QString()),
                 QStringLiteral("\u0081bold\u0085 caf\u00e9"));
        // This line's bytes form valid UTF-8 and read as "café", while the quit line in the same
        // file reads byte by byte. So the choice is made per line, not per file.
        QCOMPARE(file.readString(QStringLiteral("MESSAGES"), QStringLiteral("away"), QString()), QStringLiteral("caf\u00e9"));
    }

    void writtenValuesReadBackUnchanged_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "hello";
        QTest::newRow("format characters") << "\u0081bold\u0085";
        QTest::newRow("leading blanks") << "   indented";
        QTest::newRow("trailing blank") << "bye ";
        QTest::newRow("enclosing quotes") << "\"quoted\"";
        // Characters Latin-1 cannot hold, including one outside the 16-bit range, must survive the
        // save.
        QTest::newRow("non-latin") << "\u043f\u0440\u0438\u0432\u0435\u0442 \U0001F600";
        QTest::newRow("empty") << "";
    }
    void writtenValuesReadBackUnchanged()
    {
        QFETCH(QString, value);
        const QString path = folder.path() + QStringLiteral("roundtrip.ini");
        IniFile out(path);
        out.writeString(QStringLiteral("s"), QStringLiteral("k"), value);
        // The value is compared before the save and after reloading. Blanks and enclosing quotes
        // survive, so the writer must guard them against the reader's trimming and unquoting.
        QCOMPARE(out.readString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("x")), value);
        QVERIFY(out.save());
        const IniFile in(path);
        QCOMPARE(in.readString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("x")), value);
    }

    void lineBreaksInAValueCannotForgeKeys()
    {
        const QString path = folder.path() + QStringLiteral("forge.ini");
        IniFile out(path);
        out.writeString(QStringLiteral("MESSAGES"), QStringLiteral("quit"), QStringLiteral("bye\r\n[USER]\nnicks=evil,"));
        QVERIFY(out.save());
        const IniFile in(path);
        QCOMPARE(in.sections(), QStringList{QStringLiteral("MESSAGES")});
        // Each CR LF or lone LF became one space, so no [USER] section or nicks key appeared.
        QCOMPARE(in.readString(QStringLiteral("MESSAGES"), QStringLiteral("quit"), QString()),
                 QStringLiteral("bye [USER] nicks=evil,"));
    }

    void failedSaveKeepsThePreviousFile()
    {
        const TempProgramFolder temp;
        const QString path = temp.path() + QStringLiteral("keep.ini");
        const QByteArray previous = "[s]\r\nk=old value\r\n";
        temp.writeFile(QStringLiteral("keep.ini"), previous);
        IniFile file(path);
        // A 4000-character value, so the new file is larger than the old one.
        file.writeString(QStringLiteral("s"), QStringLiteral("k"), QString(4000, QLatin1Char('n')));

        QString error;
        bool saved_ok = false;
        {
            // FullDisk is scoped so its effect ends before the old file is read back.
            const FullDisk full(64);
            QVERIFY(full.isActive());
            saved_ok = file.save(&error);
        }
        QVERIFY(!saved_ok);
        QCOMPARE(error, QStringLiteral("Unable to write to ") + path);
        // The old content is intact, and keep.ini is the only file left, so no temporary file
        // stayed behind.
        QCOMPARE(temp.readFile(QStringLiteral("keep.ini")), previous);
        QCOMPARE(QDir(temp.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.ini")});
    }

    void saveKeepsTheFilesPermissions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("readable by all") << 0644;
        QTest::newRow("private") << 0600;
        QTest::newRow("group writable") << 0664;
    }
    void saveKeepsTheFilesPermissions()
    {
        QFETCH(int, mode);
        const TempProgramFolder temp;
        temp.writeFile(QStringLiteral("mode.ini"), "[s]\r\nk=1\r\n");
        const QByteArray path = QFile::encodeName(temp.path() + QStringLiteral("mode.ini"));
        QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
        QVERIFY(saveFileAtomically(QString::fromLocal8Bit(path), "[s]\r\nk=2\r\n"));
        struct stat after = {};
        QCOMPARE(::stat(path.constData(), &after), 0);
        // The mask keeps the permission and special bits and drops the file-type bits, so the
        // saved file must keep the mode the old one had.
        QCOMPARE(int(after.st_mode & 07777), mode);
        QCOMPARE(temp.readFile(QStringLiteral("mode.ini")), QByteArray("[s]\r\nk=2\r\n"));
    }

    void aNewFileFollowsTheUmask()
    {
        const TempProgramFolder temp;
        const mode_t previous = ::umask(022);
        // With umask 022 a new file gets 0666 & ~022 = 0644.
        const bool saved = saveFileAtomically(temp.path() + QStringLiteral("new.ini"), "x");
        ::umask(previous);
        QVERIFY(saved);
        struct stat after = {};
        QCOMPARE(::stat(QFile::encodeName(temp.path() + QStringLiteral("new.ini")).constData(), &after), 0);
        QCOMPARE(int(after.st_mode & 07777), 0644);
    }

    void leftoversOfAKilledSaveAreRemovedAtTheNextStart()
    {
        const TempProgramFolder temp;
        ProgramFolder program(temp.path());
        QVERIFY(program.createLayout());
        // A leftover is named target, then marker, then six characters; this one and the one in
        // themes both match.
        temp.writeFile(QStringLiteral("halyx.ini") + atomicSaveMarker() + QStringLiteral("a1B2c3"), "complete but never renamed");
        temp.writeFile(QStringLiteral("themes/cool.hth") + atomicSaveMarker() + QStringLiteral("zzzzzz"), "half");
        // Files of the user's that merely look alike stay.
        temp.writeFile(QStringLiteral("halyx.ini.backup"), "mine");
        // Seven characters after the marker do not match the six-character form, so this file
        // stays.
        temp.writeFile(QStringLiteral("notes") + atomicSaveMarker() + QStringLiteral("toolong"), "mine");
        // Two files removed, one of them in the themes subfolder, so the scan goes into
        // subfolders.
        QCOMPARE(program.removeSaveLeftovers(), 2);
        QVERIFY(!QFile::exists(temp.path() + QStringLiteral("halyx.ini") + atomicSaveMarker() + QStringLiteral("a1B2c3")));
        QVERIFY(!QFile::exists(temp.path() + QStringLiteral("themes/cool.hth") + atomicSaveMarker() + QStringLiteral("zzzzzz")));
        QVERIFY(QFile::exists(temp.path() + QStringLiteral("halyx.ini.backup")));
        QVERIFY(QFile::exists(temp.path() + QStringLiteral("notes") + atomicSaveMarker() + QStringLiteral("toolong")));
    }

    void saveIntoAMissingFolderFails()
    {
        IniFile file(folder.path() + QStringLiteral("no/such/folder/x.ini"));
        file.writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
        QString error;
        // The save does not create missing folders; it fails and reports the path.
        QVERIFY(!file.save(&error));
        QVERIFY(error.startsWith(QStringLiteral("Unable to write to ")));
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_inifile.moc"
