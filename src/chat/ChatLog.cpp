/*
 * Writes one chat's log file. start derives a name that is safe for a file system, appends a
 * header, and reopens an existing file without losing its history. write passes each line through
 * visibleText, and stop adds a footer. writeRaw closes the file on the first failed write or
 * flush, after which write does nothing.
 */
#include "chat/ChatLog.h"

#include "base/Logging.h"
#include "base/StallWatch.h"
#include "base/TimeText.h"

#include <QCryptographicHash>

#include <algorithm>
#include <iterator>

namespace halyx {

QString ChatLog::fileNameFor(const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name)
        safe.append(c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 ? QLatin1Char('_') : c);
    // An empty name or one starting with a dot gets a leading "_": "." becomes "_.".
    if (safe.isEmpty() || safe.startsWith(QLatin1Char('.')))
        safe.prepend(QLatin1Char('_'));
    // File systems take names of at most 255 bytes; a longer name (a server may allow long
    // channel names) is cut on a character boundary and told apart from its cousins by a hash
    // of the whole name, rather than leaving the chat without a log.
    constexpr qsizetype maxNameBytes = 255 - 4;
    if (safe.toUtf8().size() > maxNameBytes) {
        // The tag is "-" and 8 hex digits, 9 bytes, taken from the original name, so names that
        // differ only in their cut-off part still differ.
        const QString tag = QLatin1Char('-')
            + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
        qsizetype bytes = tag.size();
        qsizetype keep = 0;
        while (keep < safe.size()) {
            // A surrogate pair is measured and kept whole, so the cut never splits a character.
            const qsizetype step = safe.at(keep).isHighSurrogate() && keep + 1 < safe.size() ? 2 : 1;
            const qsizetype width = safe.mid(keep, step).toUtf8().size();
            // For example, with the 9-byte tag, characters are kept while the total stays at or
            // below 251 bytes, so at most 242 bytes of the name remain.
            if (bytes + width > maxNameBytes)
                break;
            bytes += width;
            keep += step;
        }
        safe = safe.left(keep) + tag;
    }
    return safe + QStringLiteral(".txt");
}

QString ChatLog::visibleText(const QString &line)
{
    // Tab and the other listed control codes pass through unchanged; every other C0 code is
    // replaced.
    static constexpr char16_t kept[] = {u'\t', 0x02, 0x03, 0x0f, 0x16, 0x1d, 0x1f};
    QString shown = line;
    for (QChar &c : shown) {
        const char16_t code = c.unicode();
        if (code < 0x20 && std::find(std::begin(kept), std::end(kept), code) == std::end(kept))
            c = QChar(char16_t(0x2400 + code)); // the control pictures: "␛" for ESC, "␀" for NUL
        else if (code == 0x7f)
            c = QChar(char16_t(0x2421));
        else if (code >= 0x80 && code <= 0x9f)
            c = QChar(char16_t(0xfffd));
    }
    return shown;
}

bool ChatLog::start(const QString &folder, const QString &name, Subject subject)
{
    // Any log already open is closed with its footer first.
    stop();
    file.setFileName(folder + fileNameFor(name));
    // Appended to, never emptied: a chat reopened after a drop or a restart keeps its history.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        qCWarning(logFiles) << "Cannot open the chat log" << file.fileName() << file.errorString();
        return false;
    }
    // A non-empty file gets a blank line and a session marker before the new header.
    if (file.size() > 0) {
        writeRaw(QString());
        writeRaw(sessionStartedText() + TimeText::dateAndTime(QLocale::LongFormat));
    }
    QString header;
    switch (subject) {
    case Subject::Channel: header = QStringLiteral("Logging Started for Channel "); break;
    case Subject::PrivateChat: header = QStringLiteral("Logging Started for Private Chat with "); break;
    case Subject::DccChat: header = QStringLiteral("Logging Started for DCC Chat with "); break;
    }
    writeRaw(header + name + QStringLiteral(" at ") + TimeText::dateAndTime(QLocale::LongFormat));
    writeRaw(dashLine());
    // A failed header write closes the file, so success is judged afterwards.
    return file.isOpen();
}

void ChatLog::writeRaw(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    // A short write or a failed flush closes the file, which stops all later logging.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        qCWarning(logFiles) << "Writing the chat log" << file.fileName() << "failed; logging stops:" << file.errorString();
        file.close();
    }
}

void ChatLog::write(const QString &line)
{
    const StallWatch::Activity watched("log write");
    if (file.isOpen())
        writeRaw(visibleText(line));
}

void ChatLog::stop()
{
    if (!file.isOpen())
        return;
    writeRaw(dashLine());
    // Checked again because writing the dash line may have closed the file.
    if (file.isOpen())
        writeRaw(QStringLiteral("Log Terminated. ") + TimeText::dateAndTime(QLocale::LongFormat));
    file.close();
}

} // namespace halyx
