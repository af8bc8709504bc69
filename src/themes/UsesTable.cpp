#include "themes/UsesTable.h"

#include "themes/Theme.h"

namespace halyx {

namespace {

QString themeNameOf(const QString &row)
{
    const int comma = row.indexOf(QLatin1Char(','));
    return comma < 0 ? row : row.left(comma);
}

} // namespace

QString UsesTable::marker(ChatKind kind)
{
    switch (kind) {
    case ChatKind::Channel: return QStringLiteral("CH");
    case ChatKind::PrivateChat: return QStringLiteral("PC");
    case ChatKind::DccChat: return QStringLiteral("DC");
    }
    return QString();
}

QString UsesTable::choose(ChatKind kind, const QString &target) const
{
    if (tableRows.isEmpty())
        return Theme::newThemeName();
    const QString prefix = QLatin1Char(',') + marker(kind).toLower();
    const QString key = prefix + target.toLower();
    const QString defaultKey = prefix + QStringLiteral("!unused!");
    const QString *defaultRow = nullptr;
    for (const QString &row : tableRows) {
        const QString lower = row.toLower();
        if (lower.contains(key))
            return themeNameOf(lower);
        if (lower.contains(defaultKey))
            defaultRow = &row;
    }
    return themeNameOf((defaultRow ? *defaultRow : tableRows.first()).toLower());
}

} // namespace halyx
