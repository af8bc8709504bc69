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

    // What the theme editor offers to add: a kind's default, or one named chat.
    enum class UseKind { ChannelDefault, PrivateDefault, DccDefault, Channel, PrivateChat, DccChat };
    static bool needsArgument(UseKind kind);

    // The theme's uses as the editor lists them ("Channel Default", "Channel #x", "Private Default",
    // "Private: nick", "DCC Default", "DCC: nick"), from the first row that belongs to the theme.
    QStringList usesShown(const QString &themeName) const;
    // Gives the theme a use, taking it away from whichever theme held it before. False (and no
    // change) when the kind needs a channel or nickname and argument is empty after trimming.
    bool addUse(const QString &themeName, UseKind kind, const QString &argument);
    // Removes a use listed by usesShown() from the theme's row. Defaults are not removed this way
    // (they move by giving the default to another theme): false, and the table is unchanged.
    bool deleteUse(const QString &themeName, const QString &shown);

private:
    // Index of the theme's row (its text before the first comma equals the lower-cased name), or -1.
    int rowOf(const QString &themeName) const;

    QStringList tableRows;
};

} // namespace halyx
