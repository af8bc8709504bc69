/*
 * Sends each raw line to two places: the log file while it is open, and the in-memory page lines,
 * with a lineAdded signal, while showing is on. startLogging and stopLogging open and close the
 * file, frame it with a caption, start and end lines and rulers, and report both to the status
 * log. The shared packed hook calls adoptPacked on the page lines when their compressions finish.
 */
#include "net/RawLog.h"

#include "base/StallWatch.h"
#include "base/StatusLog.h"
#include "base/TimeText.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace halyx {

RawLog::RawLog(const QString &programFolder, const QString &caption, StatusLog &statusLog, QObject *parent)
    : QObject(parent)
    , folder(programFolder)
    , programCaption(caption)
    , status(statusLog)
    , packedHook(std::make_shared<PackedBlock::Finished>([this] { pageLines.adoptPacked(); }))
{
    pageLines.setPackedHook(packedHook);
}

RawLog::~RawLog()
{
    if (file.isOpen())
        file.close();
}

void RawLog::add(const QString &text, RawDirection direction)
{
    const StallWatch::Activity watched("raw log");
    // File logging does not depend on showing: a hidden page still gets every line in the file.
    if (file.isOpen())
        writeLine(text);
    if (showing) {
        pageLines.append(text, direction);
        Q_EMIT lineAdded(text, direction);
    }
}

void RawLog::clearPage()
{
    pageLines.clear();
    Q_EMIT pageCleared();
}

void RawLog::setShowing(bool on)
{
    if (showing == on)
        return;
    showing = on;
    Q_EMIT showingChanged(on);
}

bool RawLog::startLogging()
{
    if (file.isOpen())
        return true;
    // The Logs folder is created first; if that fails, the open below fails and is reported.
    QDir().mkpath(QFileInfo(filePath()).absolutePath());
    file.setFileName(filePath());
    // Truncate makes each start overwrite the earlier log.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        status.add(QStringLiteral("Unable to write to ") + filePath());
        Q_EMIT loggingChanged(false);
        return false;
    }
    writeLine(programCaption + QStringLiteral(" Raw Data Facility"));
    writeLine(QStringLiteral("Raw Logging Started ") + TimeText::dateAndTime(QLocale::ShortFormat));
    writeLine(ruler());
    status.add(QStringLiteral("Raw Logging Enabled."));
    Q_EMIT loggingChanged(true);
    return true;
}

void RawLog::stopLogging(bool byShutdown)
{
    // Stopping a closed log writes nothing and emits no signal.
    if (!file.isOpen())
        return;
    writeLine(ruler());
    writeLine((byShutdown ? QStringLiteral("Raw Logging Terminated by Shutdown ") : QStringLiteral("Raw Logging Terminated "))
              + TimeText::dateAndTime(QLocale::ShortFormat));
    // The status entry names the path, so the user can find the finished file.
    status.add(QStringLiteral("Raw Logging Disabled. (") + filePath() + QStringLiteral(")"));
    file.close();
    Q_EMIT loggingChanged(false);
}

void RawLog::writeLine(const QString &text)
{
    file.write(text.toUtf8());
    // In Text mode Qt writes this LF as CR LF on Windows.
    file.write("\n");
    // Written through at once, so the file is whole even if the program is killed.
    file.flush();
}

} // namespace halyx
