#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

namespace halyx {

class StatusLog;

enum class RawDirection { Server, User, Note };

// The raw protocol traffic: shown on the Raw Data page while showing is on, and written to
// "Logs/Halyxraw.txt" while raw logging is on. Notes are the client's own remarks about the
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

    // Empties the Raw Data page.
    void clearPage() { Q_EMIT pageCleared(); }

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
    bool showing = true;
};

} // namespace halyx
