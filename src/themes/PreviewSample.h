#pragma once

#include "base/LineKind.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace halyx::PreviewSample {

// The sample conversation the theme editor's preview shows: every line kind, and the formatting
// codes a theme may choose to ignore (bold, reverse, underline, colours).
QList<QPair<LineKind, QString>> lines();

// The preview's nick list: four operators, three voiced users and five others; the user's own
// nickname is added as one more plain member.
struct Member
{
    char group; // 'a' operator, 'b' voiced, 'c' everyone else
    QString nick;
};
QList<Member> members();

} // namespace halyx::PreviewSample
