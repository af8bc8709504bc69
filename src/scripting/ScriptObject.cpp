/*
 * Maps each object type to the name stored in its file and to the default keys a new object gets.
 * It also splits and joins the comma-terminated list values, reads an object file into a
 * `ScriptObject`, and creates object files. `typeRows` is the one table behind both directions of
 * the name mapping and behind the order `all` returns. `ObjectFiles::create` writes `type` plus
 * the defaults, which `ScriptObject::read` and `ObjectForm` later read back.
 */
#include "scripting/ScriptObject.h"

#include "base/IniFile.h"

#include <array>

namespace halyx {

namespace {

struct TypeRow
{
    ObjectType type;
    const char16_t *name;
};

// Row order is the order `all` returns, which `ScriptLibrary::starterNames` relies on index by
// index.
constexpr std::array<TypeRow, 7> typeRows{{
    {ObjectType::Greet, u"channelautogreet"},
    {ObjectType::Farewell, u"channelautofarewell"},
    {ObjectType::AutoOp, u"channelautoop"},
    {ObjectType::AutoVoice, u"channelautovoice"},
    {ObjectType::AutoProtect, u"channelautoprotect"},
    {ObjectType::AutoSend, u"channelautosend"},
    {ObjectType::AutoText, u"channelautoontext"},
}};

// A key absent from the object file reads as this value in `read`, so an absent key differs from a
// stored empty one.
const QString missing = QStringLiteral("x");

} // namespace

namespace ObjectTypes {

QString name(ObjectType type)
{
    for (const TypeRow &row : typeRows)
        if (row.type == type)
            return QString::fromUtf16(row.name);
    // A value without a row gives an empty name, which `fromName` matches to no type.
    return {};
}

std::optional<ObjectType> fromName(const QString &name)
{
    // The match is case-sensitive: "ChannelAutoGreet" names no type.
    for (const TypeRow &row : typeRows)
        if (name == QString::fromUtf16(row.name))
            return row.type;
    return std::nullopt;
}

QList<ObjectType> all()
{
    QList<ObjectType> types;
    for (const TypeRow &row : typeRows)
        types << row.type;
    return types;
}

// List defaults of "0" and "" both read as empty lists through `items`; only types with a message
// start with a text.
QList<std::pair<QString, QString>> defaults(ObjectType type)
{
    using P = std::pair<QString, QString>;
    switch (type) {
    case ObjectType::Greet:
        return {P{"channel", ""},
                P{"message", "Welcome to <channel>, <nick>!  Thanks for stopping by! If you have any questions about "
                             "our channel, just ask <yournick>."},
                P{"sendto", "0"}, P{"sendnicklist", ""}, P{"sendas", "0"}};
    case ObjectType::Farewell:
        return {P{"channel", ""}, P{"message", "Thanks for visiting <channel>, <nick>!"}, P{"sendto", "0"},
                P{"sendnicklist", ""}, P{"sendas", "0"}};
    case ObjectType::AutoOp:
    case ObjectType::AutoVoice:
        return {P{"channel", ""}, P{"addresslist", "0"}};
    case ObjectType::AutoProtect:
        return {P{"channel", ""}, P{"nicklist", "0"}, P{"response", "0"}, P{"kickmsg", "0"}};
    case ObjectType::AutoSend:
        return {P{"channel", ""}, P{"file", ""}, P{"nicklist", ""}, P{"keyword", ""}, P{"useroption", "0"}};
    case ObjectType::AutoText:
        return {P{"channel", ""}, P{"message", ""}, P{"wordlist", ""}, P{"messageoption", "0"}};
    }
    return {};
}

} // namespace ObjectTypes

namespace ListText {

QStringList items(const QString &text)
{
    QStringList pieces = text.split(QLatin1Char(','));
    // `split` always returns at least one piece, so `removeLast` is always valid: "a,b," gives a
    // and b, "a,b" gives only a, and "0" or "" gives nothing.
    pieces.removeLast(); // what follows the last comma (or the whole text without one)
    return pieces;
}

QString join(const QStringList &items)
{
    QString text;
    // Every item gets a trailing comma, so an empty list gives an empty string.
    for (const QString &item : items)
        text += item + QLatin1Char(',');
    return text;
}

bool contains(const QString &text, const QString &name)
{
    const QStringList list = items(text);
    // Unlike `ObjectForm::addEntry`, names here match without case.
    return std::any_of(list.cbegin(), list.cend(),
                       [&name](const QString &item) { return item.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace ListText

std::optional<ScriptObject> ScriptObject::read(const IniFile &file, const QString &name)
{
    const std::optional<ObjectType> type = ObjectTypes::fromName(file.readString(ObjectFiles::section, QStringLiteral("type"), QString()));
    if (!type)
        return std::nullopt;
    const auto key = [&file](const char *k) { return file.readString(ObjectFiles::section, QString::fromLatin1(k), missing); };
    ScriptObject o;
    o.name = name;
    o.type = *type;
    // Fields of the other types keep their defaults; only auto-text's words are split into a list
    // here, while the other lists stay as the stored text.
    o.channel = key("channel");
    switch (o.type) {
    case ObjectType::Greet:
    case ObjectType::Farewell:
        o.message = key("message");
        o.sendTo = key("sendto");
        o.sendNickList = key("sendnicklist");
        o.sendAs = key("sendas");
        break;
    case ObjectType::AutoOp:
    case ObjectType::AutoVoice:
        o.addressList = key("addresslist");
        break;
    case ObjectType::AutoProtect:
        o.nickList = key("nicklist");
        o.kickMessage = key("kickmsg");
        o.response = key("response");
        break;
    case ObjectType::AutoSend:
        o.nickList = key("nicklist");
        o.file = key("file");
        o.keyword = key("keyword");
        o.userOption = key("useroption");
        break;
    case ObjectType::AutoText:
        o.words = ListText::items(key("wordlist"));
        o.message = key("message");
        o.messageOption = key("messageoption");
        break;
    }
    return o;
}

namespace ObjectFiles {

QString path(const QString &programFolder, const QString &name)
{
    // The name is used as given; `ScriptLibrary::rename` rejects names holding "/" before they
    // reach this path.
    return programFolder + QStringLiteral("scripts/objects/") + name + QStringLiteral(".obj");
}

bool create(const QString &programFolder, const QString &name, ObjectType type, QString *error)
{
    IniFile file;
    file.open(path(programFolder, name));
    // Opening an existing file and erasing its section replaces that object's values with the
    // type's defaults.
    file.eraseSection(section);
    file.writeString(section, QStringLiteral("type"), ObjectTypes::name(type));
    for (const auto &[key, value] : ObjectTypes::defaults(type))
        file.writeString(section, key, value);
    return file.save(error);
}

std::optional<ObjectType> typeOf(const QString &programFolder, const QString &name)
{
    const IniFile file(path(programFolder, name));
    // A missing file or an unknown `type` key gives nothing, which makes `addObject` fail.
    return ObjectTypes::fromName(file.readString(section, QStringLiteral("type"), QStringLiteral("sdxdx")));
}

} // namespace ObjectFiles

} // namespace halyx
