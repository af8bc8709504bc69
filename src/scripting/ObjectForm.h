#pragma once

#include "scripting/ScriptObject.h"

#include <QString>
#include <QStringList>

namespace halyx {

// What an object editor shows and saves: the values of one object file as fields. The editors
// of all seven types read and write through this, so the file mapping lives in one place.
struct ObjectForm
{
    // A list value is read as at most this many entries.
    static constexpr int maxListEntries = 101;

    ObjectType type = ObjectType::Greet;
    QString channel;
    QString message;    // greet, farewell, auto-text message; auto-protect kick message
    QString keyword;    // auto-send
    QString file;       // auto-send
    int choice = 0;     // the digit of the selected radio button (sendas, response, messageoption)
    int audience = 0;   // sendto / useroption: 0 all users, 1 listed nicknames only
    QStringList list;   // nicknames, addresses or (auto-text) words

    // How many values the choice offers for the type (0 when it has none).
    static int choiceCount(ObjectType type);
    static bool hasAudience(ObjectType type);

    // Reads the object file at path; nothing when it names none of the seven types.
    static std::optional<ObjectForm> read(const QString &path);
    // Writes the fields under `DATA` (leaving `type` as it is).
    bool write(const QString &path, QString *error = nullptr) const;
    // The list as its editor adds to it: the trimmed text appended unless already held exactly.
    bool addEntry(const QString &text);
};

} // namespace halyx
