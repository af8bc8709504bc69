// Handing addresses to the browser: the desktop's browser (a recording opener stands in for it,
// so no test opens a real browser) or a program the user chose, here a small script that writes
// down the argument it was given.
#include "base/Settings.h"
#include "base/StatusLog.h"
#include "tools/BrowserLink.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace halyx;

// Shares one temporary folder across the tests: it holds the script standing in for a chosen
// browser and the record file that script leaves behind.
class BrowserLinkTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // The script's name holds a space, so the launch works only if the path reaches the system as
    // one piece.
    QString script;
    // The record appears only when the script has finished, since it is moved into place in one
    // step; waiting for it to exist waits for the script.
    QString record;

    QString recorded() const
    {
        QFile file(record);
        // Returns an empty string when the record cannot be opened.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private Q_SLOTS:
    void initTestCase();
    // Removing the record before each test keeps a leftover from an earlier test from satisfying
    // the wait in this one.
    void init() { QFile::remove(record); }
    void defaultBrowserGetsWebAddresses_data();
    void defaultBrowserGetsWebAddresses();
    void chosenProgramGetsTheAddressAsItsOneArgument();
    void missingProgramSaysSo();
    void desktopRefusalSaysSo();
    void ownAddressesOpenToo();
};

void BrowserLinkTest::initTestCase()
{
    QVERIFY(dir.isValid());
    record = dir.filePath(QStringLiteral("argument.txt"));
    script = dir.filePath(QStringLiteral("fake browser"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Writes how many arguments it got, then each between brackets, to the record (atomically).
    file.write("#!/bin/sh\nprintf '%s' \"$#\" > \"$0.part\"\nfor a in \"$@\"; do printf '[%s]' \"$a\" >> \"$0.part\"; done\n"
               "mv \"$0.part\" \"" + record.toUtf8() + "\"\n");
    file.close();
    // Without the owner's execute bit the script could not be started.
    QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
}

void BrowserLinkTest::defaultBrowserGetsWebAddresses_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened"); // empty: refused
    QTest::newRow("https kept as written") << "https://Example.com/Watch?v=AbC" << "https://example.com/Watch?v=AbC";
    QTest::newRow("www") << "www.example.com" << "http://www.example.com";
    QTest::newRow("file refused") << "file:///etc/passwd" << "";
    QTest::newRow("javascript refused") << "javascript:alert(1)" << "";
}

void BrowserLinkTest::defaultBrowserGetsWebAddresses()
{
    QFETCH(QString, link);
    QFETCH(QString, opened);
    Settings settings;
    StatusLog status;
    QList<QUrl> handed;
    // The opener stands in for the desktop's browser: it records each address and reports success.
    BrowserLink browser(settings, status, [&handed](const QUrl &url) {
        handed.append(url);
        return true;
    });
    // openWebLink returns true exactly when the row expects an address to be handed on.
    QCOMPARE(browser.openWebLink(link), !opened.isEmpty());
    if (opened.isEmpty()) {
        QVERIFY(handed.isEmpty());
        QCOMPARE(status.last(), QStringLiteral("Could not open link"));
    } else {
        QCOMPARE(handed.size(), 1);
        QCOMPARE(handed.first().toString(QUrl::FullyEncoded), opened);
    }
}

void BrowserLinkTest::chosenProgramGetsTheAddressAsItsOneArgument()
{
    Settings settings;
    settings.browserOverride = true;
    settings.browserPath = script;
    StatusLog status;
    bool desktopAsked = false;
    // The opener only flags that it was asked; with a chosen program set it must not be used.
    BrowserLink browser(settings, status, [&desktopAsked](const QUrl &) { return desktopAsked = true; });
    // Shell characters reach the program as they are, inside its one argument.
    QVERIFY(browser.openWebLink(QStringLiteral("https://example.com/a;b$(id)&c=`x`")));
    // The script runs on its own, so the test polls for the record for up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    // The leading 1 means one argument; the shell characters arrive untouched, and only the
    // backticks appear as %60 after encoding.
    QCOMPARE(recorded(), QStringLiteral("1[https://example.com/a;b$(id)&c=%60x%60]"));
    QVERIFY(!desktopAsked);
    QVERIFY(status.all().isEmpty());
}

void BrowserLinkTest::missingProgramSaysSo()
{
    Settings settings;
    settings.browserOverride = true;
    settings.browserPath = dir.filePath(QStringLiteral("no such browser"));
    StatusLog status;
    BrowserLink browser(settings, status, [](const QUrl &) { return true; });
    QVERIFY(!browser.openWebLink(QStringLiteral("http://example.com")));
    QCOMPARE(status.last(), QStringLiteral("Unable to find Browser."));
    // The stored default "0" names no program.
    settings.browserPath = QStringLiteral("0");
    // Clearing the log makes last() reflect only the second attempt.
    status.clear();
    QVERIFY(!browser.openWebLink(QStringLiteral("http://example.com")));
    QCOMPARE(status.last(), QStringLiteral("Unable to find Browser."));
}

void BrowserLinkTest::desktopRefusalSaysSo()
{
    Settings settings;
    StatusLog status;
    // A desktop that refuses the address gives the same message as a missing chosen program.
    BrowserLink browser(settings, status, [](const QUrl &) { return false; });
    QVERIFY(!browser.openWebLink(QStringLiteral("http://example.com")));
    QCOMPARE(status.last(), QStringLiteral("Unable to find Browser."));
}

void BrowserLinkTest::ownAddressesOpenToo()
{
    Settings settings;
    settings.browserOverride = true;
    settings.browserPath = script;
    StatusLog status;
    // open() takes a local file address and hands it to the chosen program, so the failing desktop
    // opener plays no part.
    BrowserLink browser(settings, status, [](const QUrl &) { return false; });
    const QUrl help = QUrl::fromLocalFile(dir.filePath(QStringLiteral("Help/welcome.html")));
    QVERIFY(browser.open(help));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QCOMPARE(recorded(), QStringLiteral("1[") + help.toString(QUrl::FullyEncoded) + QLatin1Char(']'));
}

// Nothing here needs a GUI, so the test runs with a core application.
QTEST_GUILESS_MAIN(BrowserLinkTest)
#include "tst_browserlink.moc"
