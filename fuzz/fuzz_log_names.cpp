// Log file names come from names a stranger chooses (channels, nicknames, DCC chat partners),
// and log lines from what strangers say. Properties: a log's file name never leaves the logs
// folder, fits a file system's name limit and opens; a logged line holds no control character
// other than the formatting codes logs keep.

#include "FuzzSupport.h"

#include "chat/ChatLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace halyx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    static QTemporaryDir logs;
    const QString folder = logs.path() + u'/';
    const QStringList lines = fuzz::linesOf(fuzz::bytesOf(data, size));
    const QString name = lines.value(0);

    const QString fileName = ChatLog::fileNameFor(name);
    FUZZ_CHECK(fileName.endsWith(QLatin1String(".txt")));
    FUZZ_CHECK(!fileName.startsWith(u'.'));
    FUZZ_CHECK(fileName.toUtf8().size() <= 255);
    for (const QChar c : fileName)
        FUZZ_CHECK(c != u'/' && c != u'\\' && c.unicode() >= 0x20);
    FUZZ_CHECK(QDir::cleanPath(folder + fileName) == folder + fileName);

    ChatLog log;
    FUZZ_CHECK(log.start(folder, name, ChatLog::Subject::PrivateChat));
    FUZZ_CHECK(QFileInfo(log.path()).absolutePath() == logs.path());
    for (const QString &line : lines.mid(1)) {
        const QString shown = ChatLog::visibleText(line);
        for (const QChar c : shown)
            FUZZ_CHECK(c.unicode() >= 0x20 || c == u'\t' || c == u'\x02' || c == u'\x03' || c == u'\x0f' || c == u'\x16'
                       || c == u'\x1d' || c == u'\x1f');
        log.write(line);
    }
    log.stop();
    QFile::remove(folder + fileName);
    return 0;
}
