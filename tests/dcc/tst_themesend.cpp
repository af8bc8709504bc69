// Sending a theme to another user: the theme file and its picture travel over real loopback
// sockets flagged as a theme, land in the receiver's themes folder and never replace a theme the
// receiver already has.
#include "support/DccRig.h"

#include "base/ProgramFolder.h"
#include "dcc/IncomingTransfer.h"
#include "dcc/ThemeSending.h"
#include "themes/ThemeFile.h"

#include <QImage>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

// Limit for each poll of the loopback transfers.
constexpr int waitMs = 20000;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // Empty when the file can't be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

ProgramFolder programFolder(const DccSide &side)
{
    // The side's folder with a trailing slash, used as the program folder that holds "themes".
    return ProgramFolder(side.folder.path() + u'/');
}

// Alice's theme "Dusk", saved with a picture "dusk.bmp", read back as a chat would hold it.
Theme makeTheme(DccSide &alice)
{
    const ProgramFolder folder = programFolder(alice);
    // The themes folder must exist before the picture is saved into it.
    QDir().mkpath(folder.filePath(ThemeFile::folderName()));
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    picture.save(folder.filePath(QStringLiteral("themes/dusk.bmp")), "BMP");
    Theme theme = Theme::newTheme();
    theme.name = QStringLiteral("Dusk");
    theme.author = QStringLiteral("Alice");
    theme.backColour = 0x203040;
    theme.picture.on = true;
    theme.picture.name = QStringLiteral("dusk.bmp");
    ThemeFile::write(folder, theme);
    // Reading it back gives the theme as loaded from its file, picture included; offerTheme needs
    // a theme that has a file (see the last test).
    return ThemeFile::read(folder, QStringLiteral("Dusk"));
}

bool allDone(DccSide &side, int count)
{
    // True only when exactly count incoming transfers exist and each one is Done; one too many or
    // too few keeps the poll waiting.
    if (side.transfers->incomingCount() != count)
        return false;
    for (int n = 0; n < count; ++n)
        if (side.transfers->incomingAt(n)->state() != IncomingTransfer::State::Done)
            return false;
    return true;
}

} // namespace

class ThemeSendTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aThemeAndItsPictureReachTheFriendsThemesFolder()
    {
        DccSide alice(QStringLiteral("alice"));
        DccSide bob(QStringLiteral("bob"));
        const Theme theme = makeTheme(alice);
        QVERIFY(theme.picture.on);

        // With the picture on, one call offers two files: the theme and its picture.
        QVERIFY(ThemeSending::offerTheme(*alice.transfers, programFolder(alice), theme, QStringLiteral("bob")));
        const QStringList sent = alice.sent;
        // In the notices, "zzz" follows each file's extension, yet bob's copy below is saved as
        // Dusk.hth.
        QVERIFY(sent.contains(QStringLiteral("NOTICE bob :DCC Send \"Dusk.hthzzz (127.0.0.1)")));
        QVERIFY(sent.contains(QStringLiteral("NOTICE bob :DCC Send \"dusk.bmpzzz (127.0.0.1)")));
        const QString themeOffer = sent.filter(QStringLiteral("DCC SEND \"Dusk.hthzzz\" ")).value(0);
        // The offer itself goes as a CTCP inside a PRIVMSG, not as a notice.
        QVERIFY2(themeOffer.startsWith(QStringLiteral("PRIVMSG bob :\x01")), qPrintable(themeOffer));

        deliver(alice, bob);
        QTRY_VERIFY_WITH_TIMEOUT(allDone(bob, 2), waitMs);
        const ProgramFolder bobs = programFolder(bob);
        QCOMPARE(readFile(bobs.filePath(QStringLiteral("themes/Dusk.hth"))),
                 readFile(programFolder(alice).filePath(QStringLiteral("themes/Dusk.hth"))));
        QCOMPARE(readFile(bobs.filePath(QStringLiteral("themes/dusk.bmp"))),
                 readFile(programFolder(alice).filePath(QStringLiteral("themes/dusk.bmp"))));
        // Nothing went to the folder for other received files, and that folder is still remembered.
        QVERIFY(!QFileInfo::exists(bob.receivedFolder() + QStringLiteral("Dusk.hth")));
        // Saving into themes leaves bob's fileSaveFolder setting at its default.
        QCOMPARE(bob.settings.fileSaveFolder, Settings().fileSaveFolder);

        // Bob's chats can use it as it is: same values, picture and all.
        const Theme received = ThemeFile::read(bobs, QStringLiteral("dusk"));
        QCOMPARE(received.errors, QStringList());
        QCOMPARE(received.author, QStringLiteral("Alice"));
        QCOMPARE(received.backColour, 0x203040);
        // A pixel still has the fill colour, so the picture travelled and was loaded.
        QCOMPARE(received.picture.image.pixelColor(3, 3), QColor(Qt::darkMagenta));
    }

    void aThemeOfTheSameNameIsKeptAndTheNewOneSavedBesideIt_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("accepted") << int(FileOfferAnswer::Choice::Accept);
        // Resuming would append the new theme to the old one.
        QTest::newRow("resume asked") << int(FileOfferAnswer::Choice::Resume);
    }
    void aThemeOfTheSameNameIsKeptAndTheNewOneSavedBesideIt()
    {
        QFETCH(int, choice);
        DccSide alice(QStringLiteral("alice"));
        DccSide bob(QStringLiteral("bob"));
        Theme theme = makeTheme(alice);
        // Without the picture only one transfer runs, which allDone(bob, 1) below expects.
        theme.picture.on = false; // the theme file alone
        const QString mine = bob.folder.path() + QStringLiteral("/themes/Dusk.hth");
        // Bob already holds a theme of the same name with other content.
        writeFile(mine, "[THEMEDATA]\r\nAuthor=Bob\r\n");
        // In prompt mode the queued answer is given, and the prompt keeps a record of the offer.
        bob.settings.fileOfferAction = FileOfferAction::Prompt;
        bob.prompts.answerNextFile({FileOfferAnswer::Choice(choice), QString()});

        QVERIFY(ThemeSending::offerTheme(*alice.transfers, programFolder(alice), theme, QStringLiteral("bob")));
        deliver(alice, bob);
        QCOMPARE(bob.prompts.fileOffers.size(), 1);
        // The prompt is told this is a theme, sees the name without "zzz", and gets bob's themes
        // folder as the target.
        QVERIFY(bob.prompts.fileOffers.first().theme);
        QCOMPARE(bob.prompts.fileOffers.first().fileName, QStringLiteral("Dusk.hth"));
        QCOMPARE(bob.prompts.fileOffers.first().folder, bob.folder.path() + QStringLiteral("/themes/"));
        QTRY_VERIFY_WITH_TIMEOUT(allDone(bob, 1), waitMs);

        // Whether the answer was Accept or Resume, the old file is unchanged and the new theme
        // lands as "Dusk (1)".
        QCOMPARE(readFile(mine), QByteArray("[THEMEDATA]\r\nAuthor=Bob\r\n"));
        const Theme beside = ThemeFile::read(programFolder(bob), QStringLiteral("Dusk (1)"));
        QCOMPARE(beside.author, QStringLiteral("Alice"));
    }

    void aThemeWithoutAFileIsNotOffered()
    {
        DccSide alice(QStringLiteral("alice"));
        Theme theme = Theme::newTheme();
        // A new theme that was never written has no file, so the offer fails, no CTCP is sent and
        // a single status line reports it.
        QVERIFY(!ThemeSending::offerTheme(*alice.transfers, programFolder(alice), theme, QStringLiteral("bob")));
        QVERIFY(alice.takeCtcp().isEmpty());
        QCOMPARE(alice.status.size(), 1);
        QVERIFY(alice.status.first().startsWith(QStringLiteral("Can't open ")));
    }
};

QTEST_MAIN(ThemeSendTest)
#include "tst_themesend.moc"
