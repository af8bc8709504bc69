#pragma once

#include <QByteArray>

namespace halyx::test {

class TempProgramFolder;

// A halyx.ini in which every key holds a value other than its default, with the script and theme
// files it names, so a start-up and shutdown that lose or change any setting are caught.
struct SettingsFixture
{
    static QByteArray everyKeySet();
    // Writes halyx.ini and the files it refers to into the folder.
    static void install(const TempProgramFolder &folder);
    // Compares every key of expected with the same key of actual; returns a description of the
    // first difference, or an empty text when every value is the same.
    static QString firstDifference(const QByteArray &expected, const QByteArray &actual);
};

} // namespace halyx::test
