/*
 * Reads one object file's `DATA` section into editor fields and writes them back, using a per-type
 * table of which keys hold the message, the radio choice, the audience and the list. `read` takes
 * the type from the file, looks up its keys, reads each one and keeps stored radio digits within
 * the choice count. `write` writes only the keys the type has and leaves the `type` key alone, so
 * calling `read` before `write` keeps the file's type.
 */
#include "scripting/ObjectForm.h"

#include "base/IniFile.h"

namespace halyx {

namespace {

// Key names of the four fields whose keys depend on the type; a null pointer means the type has no
// such field, and `read` and `write` then skip it.
struct Keys
{
    const char *message;
    const char *choice;
    const char *audience;
    const char *list;
};

Keys keysOf(ObjectType type)
{
    switch (type) {
    case ObjectType::Greet:
    case ObjectType::Farewell:
        return {"message", "sendas", "sendto", "sendnicklist"};
    case ObjectType::AutoOp:
    case ObjectType::AutoVoice:
        return {nullptr, nullptr, nullptr, "addresslist"};
    case ObjectType::AutoProtect:
        return {"kickmsg", "response", nullptr, "nicklist"};
    case ObjectType::AutoSend:
        return {nullptr, nullptr, "useroption", "nicklist"};
    case ObjectType::AutoText:
        return {"message", "messageoption", nullptr, "wordlist"};
    }
    // Reached only for a value outside the enumeration: every key is null, so such a form reads
    // and writes nothing type-specific.
    return {};
}

// The digit of a radio group; a stored value that names no button leaves the first one.
int digit(const QString &value, int count)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    // Only a single character counts: with count 5, "3" gives 3, while "5", "12", "-1" or "" give
    // 0. With count 0 every value gives 0.
    return ok && value.size() == 1 && n >= 0 && n < count ? n : 0;
}

} // namespace

// The counts bound `digit` in `read`; a type without a choice key gets 0, so its choice always
// reads as 0.
int ObjectForm::choiceCount(ObjectType type)
{
    switch (type) {
    case ObjectType::Greet:
    case ObjectType::Farewell:
        return 5;
    case ObjectType::AutoProtect:
        return 3;
    case ObjectType::AutoText:
        return 6;
    default:
        return 0;
    }
}

bool ObjectForm::hasAudience(ObjectType type)
{
    return keysOf(type).audience != nullptr;
}

std::optional<ObjectForm> ObjectForm::read(const QString &path)
{
    const IniFile file(path);
    const QString &section = ObjectFiles::section;
    // A missing `type` key reads as a name that no type row holds, so such a file gives nothing.
    const std::optional<ObjectType> type = ObjectTypes::fromName(file.readString(section, QStringLiteral("type"), QStringLiteral("sdxdx")));
    if (!type)
        return std::nullopt;
    const Keys keys = keysOf(*type);
    // A null key gives an empty string without reading the file, so fields the type lacks stay
    // empty.
    const auto value = [&](const char *key) {
        return key ? file.readString(section, QString::fromLatin1(key), QString()) : QString();
    };
    ObjectForm form;
    form.type = *type;
    form.channel = value("channel");
    form.message = value(keys.message);
    form.choice = digit(value(keys.choice), choiceCount(*type));
    form.audience = digit(value(keys.audience), 2);
    if (*type == ObjectType::AutoSend) {
        form.keyword = value("keyword");
        form.file = value("file");
    }
    // The entries the engine acts on: text after the last comma (the "0" a new object holds) is none.
    form.list = ListText::items(value(keys.list)).mid(0, maxListEntries);
    return form;
}

bool ObjectForm::write(const QString &path, QString *error) const
{
    IniFile ini(path);
    const QString &section = ObjectFiles::section;
    const Keys keys = keysOf(type);
    const auto put = [&](const char *key, const QString &value) {
        if (key)
            ini.writeString(section, QString::fromLatin1(key), value);
    };
    put("channel", channel.trimmed());
    put(keys.message, message);
    if (keys.choice)
        put(keys.choice, QString::number(choice));
    if (keys.audience)
        put(keys.audience, QString::number(audience));
    if (type == ObjectType::AutoSend) {
        put("keyword", keyword.trimmed());
        put("file", file);
    }
    // `join` puts a comma after every item, including the last, so `items` reads the same list
    // back: ["a","b"] becomes "a,b,".
    put(keys.list, ListText::join(list));
    return ini.save(error);
}

bool ObjectForm::addEntry(const QString &text)
{
    const QString entry = text.trimmed();
    // The comparison is case-sensitive, so "Bob" is still added when "bob" is listed.
    if (entry.isEmpty() || list.contains(entry))
        return false;
    list << entry;
    return true;
}

} // namespace halyx
