#pragma once

#include <QString>

namespace halyx::ObjectRules {

// The word objects without one pass to the substitution.
inline const QString noWord = QStringLiteral("zemptyslotx");

// Converts the user's format characters, then replaces every "<nick>", "<yournick>",
// "<channel>" and "<word>" of the template. Inserted values are never searched again, so a
// nickname that reads "<channel>" stays as it is.
QString substitute(const QString &templateText, const QString &nick, const QString &ownNick, const QString &channel,
                   const QString &word);

// Whether text matches pattern, "*" standing for any run and "?" for any one character,
// compared without case.
bool wildcardMatch(const QString &pattern, const QString &text);

// Whether the user's whole address nick!user@host matches one item of the stored mask list
// (each "nick!user@host" with wildcards, followed by a comma).
bool addressListMatches(const QString &maskList, const QString &nick, const QString &userHost);

// An object's channel serves the event's channel when it names it (without case) or is "all".
bool servesChannel(const QString &objectChannel, const QString &eventChannel);

} // namespace halyx::ObjectRules
