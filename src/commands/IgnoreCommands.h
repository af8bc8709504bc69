#pragma once

#include <QString>

namespace halyx {

class IgnoreList;

// "/ignore nick [minutes]" and "/unignore nick": each returns the line to show in the chat the
// command was typed in (empty for none; the ignore list reports on the status list itself).
namespace IgnoreCommands {

QString ignore(IgnoreList *list, const QString &arguments);
QString unignore(IgnoreList *list, const QString &arguments);

} // namespace IgnoreCommands
} // namespace halyx
