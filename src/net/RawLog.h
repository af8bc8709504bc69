#pragma once

#include "net/RawLines.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

namespace halyx {

class StatusLog;

// The raw protocol traffic: kept for the Raw Data page (its newest lines) while showing is on,
// and written to "Logs/Halyxraw.txt" (every line) while raw logging is on. Notes are the client's own remarks about the
// traffic (a dropped overlong line, for example).
class RawLog : public QObject
{
    Q_OBJECT
public:
    static QString relativeFilePath() { return QStringLiteral("Logs/Halyxraw.txt"); }
    static QString ruler() { return QString(55, u'-'); }

    // The caption names the program on the first line of each log file.
    RawLog(const QString &programFolder, const QString &caption, StatusLog &status, QObject *parent = nullptr);
    ~RawLog() override;

    void add(const QString &text, RawDirection direction);

    bool isShowing() const { return showing; }
    void setShowing(bool on);

    bool isLogging() const { return file.isOpen(); }
    // Creates (or overwrites) the log file; false, with a status entry, when it can't be written.
    bool startLogging();
    // Ends the file; byShutdown picks the closing line written at cleanup and shutdown.
    void stopLogging(bool byShutdown = false);

    // The lines the Raw Data page shows.
    const RawLines &lines() const { return pageLines; }
    // Empties the Raw Data page.
    void clearPage();

    QString filePath() const { return folder + relativeFilePath(); }

Q_SIGNALS:
    void lineAdded(const QString &text, RawDirection direction);
    void pageCleared();
    void loggingChanged(bool on);
    void showingChanged(bool on);

private:
    void writeLine(const QString &text);

    QString folder;
    QString programCaption;
    StatusLog &status;
    QFile file;
    RawLines pageLines;
    // Lets finished compressions of the page's lines reach this log while it exists.
    std::shared_ptr<PackedBlock::Finished> packedHook;
    bool showing = true;
};

} // namespace halyx
