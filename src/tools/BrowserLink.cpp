/*
 * Opens web addresses either with a program named in the settings or through the desktop opener
 * given at construction, which is Qt's desktop services when none is given. The settings are held
 * by reference and read on every call. Each failure is both written to the status log and returned
 * as false.
 */
#include "tools/BrowserLink.h"

#include "base/Settings.h"
#include "base/StatusLog.h"
#include "chat/TranscriptLinks.h"

#include <QDesktopServices>
#include <QProcess>

namespace halyx {

namespace {
const QString unableToFindBrowser = QStringLiteral("Unable to find Browser.");
}

BrowserLink::BrowserLink(const Settings &chosen, StatusLog &statusLog, DesktopOpener opener)
    : settings(chosen)
    , status(statusLog)
    , desktop(opener ? std::move(opener) : DesktopOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); }))
{
}

QString BrowserLink::overrideProgram(const Settings &settings)
{
    const QString path = settings.browserPath.trimmed();
    // The path is trimmed first, so " 0 " also names no program. An empty result makes open() fail
    // rather than fall back to the desktop.
    return path == QLatin1String("0") ? QString() : path;
}

bool BrowserLink::openWebLink(const QString &linkText)
{
    const std::optional<QUrl> address = Links::webAddress(linkText);
    if (!address) {
        status.add(QStringLiteral("Could not open link"));
        return false;
    }
    return open(*address);
}

bool BrowserLink::open(const QUrl &url)
{
    if (settings.browserOverride) {
        const QString program = overrideProgram(settings);
        // The address goes to startDetached as one fully encoded argument. An empty program and a
        // failed start give the same message.
        if (program.isEmpty() || !QProcess::startDetached(program, {url.toString(QUrl::FullyEncoded)})) {
            status.add(unableToFindBrowser);
            return false;
        }
        return true;
    }
    if (!desktop(url)) {
        status.add(unableToFindBrowser);
        return false;
    }
    return true;
}

} // namespace halyx
