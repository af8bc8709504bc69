#pragma once

#include <QFile>
#include <QString>

namespace halyx {

// The log file of one chat window: "logs/<name>.txt", one line per transcript line with its
// formatting codes. Each window's session is appended, after a dated "Session started" line when
// the file already holds earlier sessions. A name that is no safe file name (a "/", "..") is
// made safe, so a log never lands outside the logs folder.
class ChatLog
{
public:
    enum class Subject { Channel, PrivateChat, DccChat };

    static QString fileNameFor(const QString &name);
    // A line as the log keeps it: the formatting codes stay, every other control character
    // (escape sequences a sender could aim at a terminal that shows the log, NUL, BEL...)
    // becomes a visible stand-in.
    static QString visibleText(const QString &line);

    // Opens (or creates) the file in folder (which ends in "/") for appending and writes the
    // header; false when the file cannot be opened.
    bool start(const QString &folder, const QString &name, Subject subject);
    // Writes one line; a failed write stops logging silently.
    void write(const QString &line);
    // Writes the footer and closes; errors are ignored.
    void stop();

    bool isOpen() const { return file.isOpen(); }
    QString path() const { return file.fileName(); }

    static QString dashLine() { return QString(55, QLatin1Char('-')); }
    static QString sessionStartedText() { return QStringLiteral("Session started "); }

private:
    void writeRaw(const QString &line);
    QFile file;
};

} // namespace halyx
