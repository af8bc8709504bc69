#include "scripting/ObjectRules.h"

#include "chat/FormatCodes.h"
#include "scripting/ScriptObject.h"

#include <array>

namespace halyx::ObjectRules {

QString substitute(const QString &templateText, const QString &nick, const QString &ownNick, const QString &channel,
                   const QString &word)
{
    const QString text = FormatCodes::toWire(templateText);
    const std::array<std::pair<QString, const QString *>, 4> placeholders{{
        {QStringLiteral("<nick>"), &nick},
        {QStringLiteral("<yournick>"), &ownNick},
        {QStringLiteral("<channel>"), &channel},
        {QStringLiteral("<word>"), &word},
    }};
    // One pass over the template: what was inserted is behind the read position.
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        bool replaced = false;
        if (text.at(at) == QLatin1Char('<')) {
            for (const auto &[placeholder, value] : placeholders) {
                if (QStringView(text).mid(at).startsWith(placeholder)) {
                    out += *value;
                    at += placeholder.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text.at(at++);
    }
    return out;
}

bool wildcardMatch(const QString &pattern, const QString &text)
{
    // Greedy match with one back-tracking point: linear in practice, no recursion.
    qsizetype p = 0, t = 0, star = -1, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            star = p++;
            resume = t;
        } else if (p < pattern.size()
                   && (pattern.at(p) == QLatin1Char('?') || pattern.at(p).toCaseFolded() == text.at(t).toCaseFolded())) {
            ++p;
            ++t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

bool addressListMatches(const QString &maskList, const QString &nick, const QString &userHost)
{
    const QString address = nick + QLatin1Char('!') + userHost;
    for (const QString &item : ListText::items(maskList)) {
        const QString mask = item.trimmed();
        // Only a full nick!user@host mask can match: a fragment ("bob", "*.example.com") must
        // not hand out channel status to whoever happens to fit it.
        const qsizetype bang = mask.indexOf(QLatin1Char('!'));
        if (bang <= 0 || mask.indexOf(QLatin1Char('@'), bang) <= bang + 1 || mask.endsWith(QLatin1Char('@')))
            continue;
        if (wildcardMatch(mask, address))
            return true;
    }
    return false;
}

bool servesChannel(const QString &objectChannel, const QString &eventChannel)
{
    // A new object's channel is empty: it serves nothing until the user names one.
    if (objectChannel.isEmpty())
        return false;
    return objectChannel.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0
           || objectChannel.compare(eventChannel, Qt::CaseInsensitive) == 0;
}

} // namespace halyx::ObjectRules
