#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace halyx {

class IniFile;

// The seven kinds of scripting object, each stored as its own object file.
enum class ObjectType { Greet, Farewell, AutoOp, AutoVoice, AutoProtect, AutoSend, AutoText };

namespace ObjectTypes {

// The `type` value of the object file ("channelautogreet", ...).
QString name(ObjectType type);
std::optional<ObjectType> fromName(const QString &name);
QList<ObjectType> all();
// The keys the type stores (after `type`) with the values a new object starts with.
QList<std::pair<QString, QString>> defaults(ObjectType type);

} // namespace ObjectTypes

// A stored list: every item followed by a comma ("alice,bob,"); text after the last comma is
// not an item, so "alice,bob" holds only alice.
namespace ListText {
QStringList items(const QString &text);
QString join(const QStringList &items);
// Whether name is one of the list's items, compared without case.
bool contains(const QString &text, const QString &name);
} // namespace ListText

// One loaded object: its type and the text of each of its keys as the file holds them (a
// missing key reads as "x"). Auto-text keeps its word list already cut into words.
struct ScriptObject
{
    QString name;
    ObjectType type = ObjectType::Greet;
    QString channel;
    QString message;
    QString sendTo;
    QString sendNickList;
    QString sendAs;
    QString addressList;
    QString nickList;
    QString kickMessage;
    QString response;
    QString file;
    QString keyword;
    QString userOption;
    QString messageOption;
    QStringList words;

    // The object an object file describes; nothing when its type is none of the seven.
    static std::optional<ScriptObject> read(const IniFile &file, const QString &name);
};

// Object files live in "scripts/objects/" as name + ".obj" with one section `DATA`.
namespace ObjectFiles {
inline const QString section = QStringLiteral("DATA");
QString path(const QString &programFolder, const QString &name);
// Writes a new object file of the type with the values an object starts with.
bool create(const QString &programFolder, const QString &name, ObjectType type, QString *error = nullptr);
// The type named in an object file, if it names one of the seven.
std::optional<ObjectType> typeOf(const QString &programFolder, const QString &name);
} // namespace ObjectFiles

} // namespace halyx
