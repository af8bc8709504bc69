#pragma once

#include "base/ChatKind.h"

#include <QString>
#include <QStringList>

namespace halyx {

// Which theme serves which chat. Each row is a theme name followed by its uses, each after a
// comma: "CH!unused!", "PC!unused!", "DC!unused!" mark the default theme for channels, private
// chats and DCC chats; "CH" + channel, "PC" + nickname, "DC" + nickname give one chat its theme.
// Rows are kept as the settings file holds them; lookups ignore letter case.
class UsesTable
{
public:
    UsesTable() = default;
    explicit UsesTable(const QStringList &rows) : tableRows(rows) {}

    const QStringList &rows() const { return tableRows; }
    void setRows(const QStringList &rows) { tableRows = rows; }

    // The theme for a chat: the first row naming the chat (the key is looked for as a substring
    // of the row, so "#ab" also matches a row holding "#abc"), else the last row holding the
    // kind's default use, else the first row. With no rows at all, "NewTheme1".
    QString choose(ChatKind kind, const QString &target) const;

    static QString marker(ChatKind kind);

private:
    QStringList tableRows;
};

} // namespace halyx
