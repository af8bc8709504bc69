/*
 * Builds a halyx.ini whose keys hold set values, writes it and the two files it names into a
 * temporary program folder, and compares two settings files key by key. everyKeySet() assembles
 * the bytes with CRLF line ends. install() writes those bytes through TempProgramFolder, together
 * with a script file and a theme file. firstDifference() loads both byte arrays back through
 * IniFile and reports the first key of the expected file whose value differs in the actual one.
 */
#include "support/SettingsFixture.h"

#include "base/IniFile.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QTemporaryDir>

namespace halyx::test {

QByteArray SettingsFixture::everyKeySet()
{
    // Recent servers are numbered 0 and 3, with 1 and 2 left out, and recentport0 holds two ports
    // separated by a comma.
    QByteArray ini =
        "[MISC]\r\n"
        "lastposter=sunset.bmp\r\n"
        "useposter=1\r\n"
        "browseroverride=1\r\n"
        "browserpath=/usr/local/bin/webbrowser --new-tab\r\n"
        "modname=mine.mod\r\n"
        "tileframecolor=16711935\r\n"
        "autolog=1\r\n"
        "reconnect=0\r\n"
        "winstate=0\r\n"
        "winx=120\r\n"
        "winy=80\r\n"
        "winwidth=800\r\n"
        "winheight=600\r\n"
        "[SCRIPTS]\r\n"
        "scriptdisabled=1\r\n"
        "last=greeters\r\n"
        "[servers]\r\n"
        "serverlistbookmark=4\r\n"
        "recent0=Local - Test server\r\n"
        "recenthost0=127.0.0.1\r\n"
        "recentport0=6667,6668\r\n"
        "recent3=Net - Other\r\n"
        "recenthost3=irc.example.org\r\n"
        "recentport3=7000\r\n"
        "[SOUND]\r\n"
        "rprivate=1\r\n"
        "raccept=1\r\n";
    // Writes the 35 sound keys s0 to s34. For example, n = 7 gives "s7=1,/sounds/event7.wav",
    // while s4 alone is "s4=1," with nothing after the comma.
    for (int n = 0; n < 35; ++n)
        ini += "s" + QByteArray::number(n) + (n == 4 ? "=1,\r\n" : "=1,/sounds/event" + QByteArray::number(n) + ".wav\r\n");
    // Alias 1 is present but empty, the nick list ends in a comma, and fav0 keeps two spaces on
    // each side of its dash.
    ini +=
        "pdefaultsoundpath=/sounds/\r\n"
        "psounddialogpath=/sounds/play/\r\n"
        "sounddialogpath=/sounds/select/\r\n"
        "[FILTERS]\r\n"
        "top=1\r\n"
        "0=*.jpg pictures\r\n"
        "1=*.mp3 music\r\n"
        "[ALIASES]\r\n"
        "top=2\r\n"
        "0=/hi /msg $1 hello $2\r\n"
        "1=\r\n"
        "2=/op /mode # +o $1\r\n"
        "[USER]\r\n"
        "nicks=Alpha,beta,Gamma,\r\n"
        "lastnick=beta\r\n"
        "name=Real Name\r\n"
        "email=me@example.org\r\n"
        "identd=myident\r\n"
        "[DCC]\r\n"
        "chatinboundaction=2\r\n"
        "filesavefolder=/home/me/Downloads/\r\n"
        "fileinboundaction=1\r\n"
        "[IGNORE]\r\n"
        "ignoretime=5\r\n"
        "floodprotection=1\r\n"
        "floodlines=20\r\n"
        "i0=*!*@bad.example.net\r\n"
        "i1=troll\r\n"
        "[NOTIFY]\r\n"
        "notifylimit=10101010\r\n"
        "notifies=friend1,Friend2\r\n"
        "[DISPLAY]\r\n"
        "recent=mytheme\r\n"
        "lasttheme=1\r\n"
        "0=#linux mytheme\r\n"
        "1=private dark\r\n"
        "[MESSAGES]\r\n"
        // Written as an older 8-bit program would: the raw format bytes 0x81 and 0x85.
        "quit=Bye \x81" "bold\x85 now\r\n"
        "leave=See you\r\n"
        "time=Time to chat\r\n"
        "version=My client\r\n"
        "ping=Pong!\r\n"
        "away=Gone fishing\r\n"
        "xquit=1\r\n"
        "xleave=1\r\n"
        "xtime=1\r\n"
        "xversion=1\r\n"
        "xping=1\r\n"
        "xaway=1\r\n"
        "joinoninvite=1\r\n"
        "invisible=1\r\n"
        "[CHANNELS]\r\n"
        "topfav=1\r\n"
        "fav0=#linux  -  Linux talk\r\n"
        "fav1=#qt\r\n"
        "[PRIVATECHAT]\r\n"
        "ignoreall=1\r\n";
    return ini;
}

void SettingsFixture::install(const TempProgramFolder &folder)
{
    // The script and theme files match [SCRIPTS] last=greeters and [DISPLAY] recent=mytheme; each
    // holds only a section header.
    folder.writeSettings(everyKeySet());
    folder.writeFile(QStringLiteral("scripts/greeters.sct"), "[SCRIPT]\r\n");
    folder.writeFile(QStringLiteral("themes/mytheme.hth"), "[THEME]\r\n");
}

QString SettingsFixture::firstDifference(const QByteArray &expected, const QByteArray &actual)
{
    // IniFile is built from a path, so both byte arrays are first written to files in a temporary
    // folder that is removed on return.
    QTemporaryDir dir;
    const auto load = [&dir](const QString &name, const QByteArray &contents) {
        QFile out(dir.filePath(name));
        // A failed open leaves the file unwritten; the IniFile is still built from the path.
        if (out.open(QIODevice::WriteOnly))
            out.write(contents);
        out.close();
        return IniFile(dir.filePath(name));
    };
    const IniFile before = load(QStringLiteral("expected.ini"), expected);
    const IniFile after = load(QStringLiteral("actual.ini"), actual);
    // Passed to readString as the fallback, so a key missing from actual reads differently from
    // one that is present with an empty value.
    const QString absent = QStringLiteral("\x01absent");
    // Only keys of expected are walked: a key that actual has and expected lacks is never
    // reported.
    for (const QString &section : before.sections()) {
        for (const QString &key : before.keys(section)) {
            const QString want = before.readString(section, key, absent);
            const QString got = after.readString(section, key, absent);
            // For example, a lastnick changed to Alpha gives: [USER] lastnick: expected "beta",
            // got "Alpha".
            if (want != got)
                return QStringLiteral("[%1] %2: expected \"%3\", got \"%4\"").arg(section, key, want, got);
        }
    }
    return {};
}

} // namespace halyx::test
