/*
 * Finds icons for buttons. named first makes sure the installed theme and the desktop's icon
 * folders are searched. It then tries the theme name, then a known other spelling of it, and
 * finally paints a small icon itself so no button is blank.
 */
#include "ui/Icons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

namespace halyx::Icons {

namespace {

// Paints a 16 by 16 icon with a dark grey, two-pixel, round-capped pen. The four names it knows
// get a plus, a minus, a cross, or a door with an arrow; any other name gets a plain circle.
QIcon drawn(const QString &name)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x30, 0x30, 0x30), 2.0, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    if (name == QLatin1String("list-add")) {
        painter.drawLine(QPointF(8, 3), QPointF(8, 13));
        painter.drawLine(QPointF(3, 8), QPointF(13, 8));
    } else if (name == QLatin1String("list-remove")) {
        painter.drawLine(QPointF(3, 8), QPointF(13, 8));
    } else if (name == QLatin1String("edit-clear")) {
        painter.drawLine(QPointF(4, 4), QPointF(12, 12));
        painter.drawLine(QPointF(12, 4), QPointF(4, 12));
    } else if (name == QLatin1String("application-exit")) {
        painter.drawRect(QRectF(3, 3, 7, 10));
        painter.drawLine(QPointF(8, 8), QPointF(14, 8));
        painter.drawLine(QPointF(11, 5), QPointF(14, 8));
        painter.drawLine(QPointF(11, 11), QPointF(14, 8));
    } else {
        painter.drawEllipse(QRectF(4, 4, 8, 8));
    }
    return QIcon(pixmap);
}

// Names that desktop themes commonly carry but the installed theme spells another way.
QString installedSpelling(const QString &name)
{
    // The table is built once, on first use. value() gives an empty string for a name that is not
    // listed, and named treats that as no other spelling.
    static const QHash<QString, QString> spellings{
        {QStringLiteral("document-edit"), QStringLiteral("accessories-text-editor")},
        {QStringLiteral("edit-clear-history"), QStringLiteral("edit-clear-all")},
        {QStringLiteral("network-connect"), QStringLiteral("network-transmit-receive")},
        {QStringLiteral("network-disconnect"), QStringLiteral("network-offline")},
        {QStringLiteral("view-filter"), QStringLiteral("edit-find")},
        {QStringLiteral("view-list-text"), QStringLiteral("format-justify-left")},
        {QStringLiteral("view-visible"), QStringLiteral("edit-find-replace")},
        {QStringLiteral("configure"), QStringLiteral("preferences-system")},
        {QStringLiteral("document-import"), QStringLiteral("document-open")},
    };
    return spellings.value(name);
}

} // namespace

void useInstalledTheme()
{
    // The lambda runs only on the first call, because a static local is initialised once; later
    // calls find done already set and do nothing.
    static const bool done = [] {
        // Some platforms (a bare X server, offscreen) name no icon folders: the desktop's data
        // folders hold the installed themes.
        QStringList paths = QIcon::themeSearchPaths();
        const QStringList dataFolders = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                                   QStandardPaths::LocateDirectory);
        // Only folders not already in the search list are appended, so the existing paths keep
        // their place ahead of them.
        for (const QString &folder : dataFolders)
            if (!paths.contains(folder))
                paths << folder;
        QIcon::setThemeSearchPaths(paths);
        const QString installed = QString::fromLatin1(installedThemeName);
        QIcon::setFallbackThemeName(installed);
        const QString current = QIcon::themeName();
        // A desktop's own theme stays in place; only an unnamed theme or the bare hicolor one is
        // replaced by the installed theme.
        if (current.isEmpty() || current == QLatin1String("hicolor"))
            QIcon::setThemeName(installed);
        return true;
    }();
    Q_UNUSED(done);
}

QIcon named(const QString &themeName)
{
    useInstalledTheme();
    if (QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    const QString other = installedSpelling(themeName);
    if (!other.isEmpty() && QIcon::hasThemeIcon(other))
        return QIcon::fromTheme(other);
    return drawn(themeName);
}

} // namespace halyx::Icons
