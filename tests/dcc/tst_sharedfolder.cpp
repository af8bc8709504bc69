// The shared folder of the file server: listing, moving about with any letter case, and the
// root as a jail that no name a visitor types can leave (symbolic links included).
#include "dcc/InboundFilters.h"
#include "dcc/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace halyx;

namespace {

// Creates any missing parent folders first; a failing QVERIFY here only returns from this helper,
// so the calling slot carries on.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class SharedFolderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;
    // The jail's path inside the scratch folder; "outside" sits beside it, beyond the root.
    QString root;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(scratch.isValid());
        root = scratch.path() + QStringLiteral("/shared");
        write(root + QStringLiteral("/Music/Live/Song.mp3"), "la la la");
        write(root + QStringLiteral("/Music/notes.txt"), "ab");
        write(root + QStringLiteral("/readme.TXT"), "hello");
        // A name starting with a dot, which the listing must leave out.
        write(root + QStringLiteral("/.hidden"), "x");
        QDir().mkpath(root + QStringLiteral("/Docs"));
        // The target that every escape row below tries to reach.
        write(scratch.path() + QStringLiteral("/outside/secret.txt"), "secret");
        // Links that lead out of the root, and one that stays inside it.
        QVERIFY(QFile::link(scratch.path() + QStringLiteral("/outside"), root + QStringLiteral("/escape")));
        QVERIFY(QFile::link(scratch.path() + QStringLiteral("/outside/secret.txt"), root + QStringLiteral("/leak.txt")));
        QVERIFY(QFile::link(root + QStringLiteral("/Music"), root + QStringLiteral("/tunes")));
    }

    void listingShowsFoldersThenFilesAndNothingOutside()
    {
        // Starts at the root, which is shown as a lone slash and has no ".." entry.
        SharedFolder folder(root);
        QVERIFY(folder.valid());
        QCOMPARE(folder.shownFolder(), QStringLiteral("/"));
        QStringList lines;
        for (const SharedFolder::Entry &entry : folder.entries())
            lines << SharedFolder::listingLine(entry);
        // Folders come first, each as one blank and the name in brackets, then files as two
        // blanks, the name, " - " and the size in bytes (readme holds 5). The dot-file and both
        // links leading out are absent, while "tunes" is listed as a folder because its target
        // lies inside.
        QCOMPARE(lines, (QStringList{QStringLiteral(" [Docs]"), QStringLiteral(" [Music]"), QStringLiteral(" [tunes]"),
                                     QStringLiteral("  readme.TXT - 5")}));
    }

    void movesAboutInAnyLetterCase()
    {
        SharedFolder folder(root);
        // Lower-case "music" finds "Music", and shownFolder gives the real spelling with a slash
        // at each end.
        QVERIFY(folder.enter(QStringLiteral("music")));
        QCOMPARE(folder.shownFolder(), QStringLiteral("/Music/"));
        // Below the root, the listing starts with a ".." entry.
        QCOMPARE(folder.entries().first().name, QStringLiteral(".."));
        QVERIFY(folder.enter(QStringLiteral("LIVE")));
        QCOMPARE(folder.shownFolder(), QStringLiteral("/Music/Live/"));
        // file() returns a full path whose last part is the name as stored on disk, not as typed.
        const std::optional<QString> song = folder.file(QStringLiteral("song.MP3"));
        QVERIFY(song);
        QCOMPARE(QFileInfo(*song).fileName(), QStringLiteral("Song.mp3"));
        folder.up();
        QCOMPARE(folder.shownFolder(), QStringLiteral("/Music/"));
        // At the root up() changes nothing: the second call below leaves the folder at "/".
        folder.up();
        folder.up();
        QCOMPARE(folder.shownFolder(), QStringLiteral("/"));
        QVERIFY(folder.atRoot());
        // A link that stays inside the root may be used.
        QVERIFY(folder.enter(QStringLiteral("tunes")));
        QVERIFY(folder.file(QStringLiteral("notes.txt")));
    }

    void escapesAreRefused_data()
    {
        // True rows test enter(), false rows test file(); every row must fail both at the root and
        // one level down.
        QTest::addColumn<bool>("folderName");
        QTest::addColumn<QString>("name");
        QTest::newRow("cd ..") << true << QStringLiteral("..");
        QTest::newRow("cd ../..") << true << QStringLiteral("../..");
        QTest::newRow("cd /etc") << true << QStringLiteral("/etc");
        QTest::newRow("cd through a link outside") << true << QStringLiteral("escape");
        // A path that begins inside and climbs out is refused as a whole, not followed step by
        // step.
        QTest::newRow("cd Music/../..") << true << QStringLiteral("Music/../..");
        QTest::newRow("cd with a backslash") << true << QStringLiteral("..\\..");
        // NUL or control characters make the name fail even when the visible part names a real
        // folder.
        QTest::newRow("cd with NUL") << true << QStringLiteral("Music") + QChar(0) + QStringLiteral("x");
        QTest::newRow("cd with a control character") << true << QStringLiteral("Music\x01");
        // Matches readme.TXT only when case is ignored, and even then a file can't be entered.
        QTest::newRow("cd a file") << true << QStringLiteral("readme.txt");
        QTest::newRow("get ../x") << false << QStringLiteral("../outside/secret.txt");
        QTest::newRow("get an absolute name") << false << (QStringLiteral("/") + QStringLiteral("etc/passwd"));
        QTest::newRow("get through a link outside") << false << QStringLiteral("leak.txt");
        // file() takes a single name in the current folder; a path with a slash is refused even
        // when it leads to a real file inside.
        QTest::newRow("get inside a sub-folder by path") << false << QStringLiteral("Music/notes.txt");
        QTest::newRow("get a folder") << false << QStringLiteral("Docs");
        QTest::newRow("get a hidden-free name with NUL") << false << QStringLiteral("readme.TXT") + QChar(0);
        QTest::newRow("get .") << false << QStringLiteral(".");
    }

    void escapesAreRefused()
    {
        QFETCH(bool, folderName);
        QFETCH(QString, name);
        SharedFolder folder(root);
        if (folderName)
            QVERIFY(!folder.enter(name));
        else
            QVERIFY(!folder.file(name));
        // A refused name leaves the current folder where it was.
        QCOMPARE(folder.shownFolder(), QStringLiteral("/"));
        // Nor from one level down.
        QVERIFY(folder.enter(QStringLiteral("Music")));
        // From /Music/ even the ".." row must fail through enter(); up() is the way back.
        if (folderName)
            QVERIFY(!folder.enter(name));
        else
            QVERIFY(!folder.file(name));
        QCOMPARE(folder.shownFolder(), QStringLiteral("/Music/"));
    }

    void aRootThatCanNotBeReadIsInvalid_data()
    {
        QTest::addColumn<QString>("rootFolder");
        QTest::newRow("missing") << scratch.path() + QStringLiteral("/nowhere");
        QTest::newRow("a file") << scratch.path() + QStringLiteral("/shared/readme.TXT");
        // An empty path is invalid too, so it never stands for the current directory.
        QTest::newRow("empty") << QString();
    }

    void aRootThatCanNotBeReadIsInvalid()
    {
        QFETCH(QString, rootFolder);
        SharedFolder folder(rootFolder);
        QVERIFY(!folder.valid());
        // An invalid folder lists nothing and can't be entered.
        QVERIFY(folder.entries().isEmpty());
        QVERIFY(!folder.enter(QStringLiteral("Music")));
    }

    void filterLookUp_data()
    {
        const QString sounds = scratch.path() + QStringLiteral("/shared/Music");
        const QString docs = scratch.path() + QStringLiteral("/shared/Docs");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folder");
        // Each line is a pattern, blanks and a folder. Case is ignored in both pattern and name,
        // and the first matching line gives the folder.
        QTest::newRow("match") << QStringList{QStringLiteral("*.wav ") + sounds} << QStringLiteral("ring.wav") << sounds;
        QTest::newRow("capital pattern") << QStringList{QStringLiteral("*.WAV ") + sounds} << QStringLiteral("ring.wav") << sounds;
        QTest::newRow("capital name") << QStringList{QStringLiteral("*.wav ") + sounds} << QStringLiteral("RING.WAV") << sounds;
        QTest::newRow("no match") << QStringList{QStringLiteral("*.wav ") + sounds} << QStringLiteral("a.mid") << QString();
        QTest::newRow("first match wins") << QStringList{QStringLiteral("*.wav ") + docs, QStringLiteral("*.wav ") + sounds}
                                          << QStringLiteral("x.wav") << docs;
        // A matching line whose folder does not exist ends the search empty instead of trying
        // later lines.
        QTest::newRow("missing folder stops the search")
            << QStringList{QStringLiteral("*.wav /no/such/folder"), QStringLiteral("*.wav ") + sounds} << QStringLiteral("x.wav")
            << QString();
        // A line with no blank after the pattern is skipped, and blanks around the pattern and
        // folder are trimmed.
        QTest::newRow("line without a blank is skipped")
            << QStringList{QStringLiteral("*.wav"), QStringLiteral("  *.wav   ") + sounds + QStringLiteral("  ")}
            << QStringLiteral("x.wav") << sounds;
        // The extension is what follows the last dot, so "*.gz" matches "a.tar.gz".
        QTest::newRow("last dot is the extension") << QStringList{QStringLiteral("*.gz ") + docs} << QStringLiteral("a.tar.gz") << docs;
        QTest::newRow("no lines") << QStringList{} << QStringLiteral("x.wav") << QString();
    }

    void filterLookUp()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, file);
        QFETCH(QString, folder);
        // An empty string means no folder was found.
        QCOMPARE(InboundFilters::folderFor(lines, file), folder);
    }
};

QTEST_GUILESS_MAIN(SharedFolderTest)
#include "tst_sharedfolder.moc"
