#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace halyx {

struct Settings;
class StatusLog;

// Shows web pages in the user's browser: links clicked in chats, the help and the About
// addresses. "Use Default Browser" hands the address to the desktop; "Use this Instead..."
// starts the program chosen, with the address as its one argument (no shell ever sees it).
// Reads the browser choice from the settings at every call, so the Misc page's changes apply at once.
class BrowserLink
{
public:
    // Hands an address to the desktop's browser; true when the desktop took it.
    using DesktopOpener = std::function<bool(const QUrl &url)>;

    // The desktop opener defaults to Qt's desktop services; tests hand in their own.
    BrowserLink(const Settings &settings, StatusLog &status, DesktopOpener desktop = {});

    // A link from a chat transcript: opened only as an http, https or ftp address ("www." texts
    // as http), exactly as written; anything else is refused with "Could not open link".
    bool openWebLink(const QString &linkText);
    // An address of the program's own (the help pages, the About page's address).
    bool open(const QUrl &url);

    // The program "Use this Instead..." names, or empty when none is chosen ("0" is the stored
    // default and names none).
    static QString overrideProgram(const Settings &settings);

private:
    const Settings &settings;
    StatusLog &status;
    DesktopOpener desktop;
};

} // namespace halyx
