// Theme margins come from files other users send: values out of range are clamped and reported.
#include "support/TempProgramFolder.h"
#include "themes/ThemeFile.h"

#include <QtTest>

using namespace halyx;
using halyx::test::TempProgramFolder;

// Registers Margins as a Qt meta-type so the margins column and QFETCH can hold it inside a
// QVariant; without it those templates fail to build.
Q_DECLARE_METATYPE(halyx::Margins)

class ThemeMarginsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the keys placed under [TEXT], the margins expected as left x1, top y1, right
    // x2, bottom y2, and the exact errors in reading order; 0 to 1000 is accepted and anything
    // outside is clamped to the nearer end.
    void marginsAreClampedAndReported_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<Margins>("margins");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("defaults") << QByteArray() << Margins{5, 5, 995, 995} << QStringList();
        QTest::newRow("in range") << QByteArray("textscalex1=0\r\ntextscaley1=100\r\ntextscalex2=1000\r\ntextscaley2=900\r\n")
                                  << Margins{0, 100, 1000, 900} << QStringList();
        // Only the named edge changes; the others keep their defaults of 5 for top and 995 for
        // right and bottom.
        QTest::newRow("left below zero")
            << QByteArray("textscalex1=-50\r\n") << Margins{0, 5, 995, 995}
            << QStringList{"THEME ERROR - Can't use -50 for TEXTSCALEX1.  Using 0 instead."};
        QTest::newRow("right far out")
            << QByteArray("textscalex2=5000\r\n") << Margins{5, 5, 1000, 995}
            << QStringList{"THEME ERROR - Can't use 5000 for TEXTSCALEX2.  Using 1000 instead."};
        QTest::newRow("top and bottom out")
            << QByteArray("textscaley1=-1\r\ntextscaley2=1001\r\n") << Margins{5, 0, 995, 1000}
            << QStringList{"THEME ERROR - Can't use -1 for TEXTSCALEY1.  Using 0 instead.",
                           "THEME ERROR - Can't use 1001 for TEXTSCALEY2.  Using 1000 instead."};
        // When the first edge of an axis is not below the second, both go back to the defaults 5
        // and 995 and one message names both keys; equal values count too, so a zero-width area is
        // refused.
        QTest::newRow("edges crossed")
            << QByteArray("textscalex1=600\r\ntextscalex2=400\r\n") << Margins{5, 5, 995, 995}
            << QStringList{"THEME ERROR - Can't use 600 and 400 for TEXTSCALEX1 and TEXTSCALEX2.  Using 5 and 995 instead."};
        QTest::newRow("edges equal")
            << QByteArray("textscaley1=500\r\ntextscaley2=500\r\n") << Margins{5, 5, 995, 995}
            << QStringList{"THEME ERROR - Can't use 500 and 500 for TEXTSCALEY1 and TEXTSCALEY2.  Using 5 and 995 instead."};
    }

    void marginsAreClampedAndReported()
    {
        QFETCH(QByteArray, lines);
        QFETCH(Margins, margins);
        QFETCH(QStringList, errors);
        TempProgramFolder folder;
        // The [TEXT] header goes first because the margin keys sit in that section; with an empty
        // row the file holds the header alone.
        folder.writeFile(QStringLiteral("themes/m.hth"), "[TEXT]\r\n" + lines);
        const Theme theme = ThemeFile::read(folder.folder(), QStringLiteral("m"));
        QCOMPARE(theme.margins, margins);
        QCOMPARE(theme.errors, errors);
    }
};

QTEST_MAIN(ThemeMarginsTest)
#include "tst_thememargins.moc"
