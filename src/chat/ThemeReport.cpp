/*
 * Builds a theme report from the theme's name, author, description and loading errors, framed by
 * rule lines, and writes either the whole report or only the errors into a transcript as server
 * lines.
 */
#include "chat/ThemeReport.h"

#include "chat/Transcript.h"
#include "themes/Theme.h"

namespace halyx::ThemeReport {

QStringList lines(const Theme &theme)
{
    // The same rule opens and closes the report.
    const QString rule = QStringLiteral("------------------------------");
    QStringList report{rule,
                       QStringLiteral("------ Theme Information -----"),
                       QStringLiteral("--Name: ") + theme.name,
                       QStringLiteral("--Author: ") + theme.author,
                       QStringLiteral("--Description: ") + theme.description,
                       theme.errors.isEmpty() ? QStringLiteral("--Errors: None.") : QStringLiteral("--Errors:")};
    // Each error gets its own line under the errors heading, which reads None. only when the list
    // is empty.
    for (const QString &error : theme.errors)
        report << QStringLiteral("-- ") + error;
    report << rule;
    return report;
}

void show(Transcript &transcript)
{
    for (const QString &line : lines(transcript.theme()))
        transcript.addLine(LineKind::Server, line);
}

void showErrors(Transcript &transcript)
{
    const QStringList errors = transcript.theme().errors;
    for (const QString &error : errors)
        transcript.addLine(LineKind::Server, error);
}

} // namespace halyx::ThemeReport
