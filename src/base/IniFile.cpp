/*
 * Holds a settings file in memory as ordered sections of ordered entries, each section found
 * through a hash of its folded name and each key through a hash of its lowered name. Reading goes
 * open, parse, section and key lookup; writes change only memory until save() serializes
 * everything and hands it to saveFileAtomically. Comments, blank lines and lines that cannot be
 * parsed are dropped on reading, so a saved file holds only sections and entries. A one-entry
 * cache of the last section name asked for sits in front of the section hash.
 */
#include "base/IniFile.h"

#include "base/AtomicFile.h"

#include <QFile>
#include <QStringDecoder>

namespace halyx {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value is stored between quotes when reading would otherwise change it: blanks at either end
// are trimmed and one pair of enclosing quotes is dropped on reading.
QString encodeValue(QString value)
{
    // A line break inside a value would start a new line of the file and could forge other keys.
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const bool needsQuotes = !value.isEmpty()
        && (value.front().isSpace() || value.back().isSpace()
            || (value.size() >= 2 && value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"')));
    return needsQuotes ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

QString decodeValue(const QString &raw)
{
    QString value = raw.trimmed();
    if (value.size() >= 2 && value.front() == QLatin1Char('"') && value.back() == QLatin1Char('"'))
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QString decodeLine(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // One invalid byte makes the whole line Latin-1.
    return QString::fromLatin1(bytes);
}

IniFile::IniFile(const QString &path)
{
    open(path);
}

void IniFile::open(const QString &path)
{
    filePath = path;
    fileSections.clear();
    sectionByFoldedName.clear();
    // Every piece of state is reset before reading, so a second open never mixes two files and the
    // cache cannot point into the old sections.
    lastSectionKnown = false;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        parse(file.readAll());
}

void IniFile::parse(const QByteArray &contents)
{
    Section *current = nullptr;
    for (const QByteArray &rawLine : contents.split('\n')) {
        // Splitting on LF leaves a CR at the end of a CR LF line, and trimmed() removes it.
        const QString line = decodeLine(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const int close = line.indexOf(QLatin1Char(']'));
            // The name lies between '[' and the first ']', with the rest of the line ignored: "[
            // Main ]x" gives "Main"; without ']' the rest of the line is the name, and "[]" gives
            // an empty name.
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            // A header repeated in any case continues the first section of that name, so their
            // keys merge.
            current = findSection(name);
            if (!current) {
                addSection(name);
                current = &fileSections.back();
            }
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // Lines with no '=', with '=' first (an empty key), or before any section header are
        // skipped.
        if (equals <= 0 || !current)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first occurrence of a key wins, as later duplicates are never read.
        if (!current->find(key))
            current->append(key, decodeValue(line.mid(equals + 1)));
    }
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    // Only the exact spelling hits the cache; another case of the same name misses it but finds
    // the same index in the hash.
    if (!lastSectionKnown || name != lastSectionName) {
        const auto found = sectionByFoldedName.constFind(name.toCaseFolded());
        lastSectionName = name;
        // Misses are cached too, as npos.
        lastSectionIndex = found == sectionByFoldedName.cend() ? npos : *found;
        lastSectionKnown = true;
    }
    return lastSectionIndex == npos ? nullptr : &fileSections[lastSectionIndex];
}

void IniFile::addSection(const QString &name)
{
    sectionByFoldedName.insert(name.toCaseFolded(), fileSections.size());
    fileSections.push_back(Section{name, {}, {}});
    // The cache may hold a miss for the name just added, so it is dropped.
    lastSectionKnown = false;
}

void IniFile::indexSections()
{
    sectionByFoldedName.clear();
    lastSectionKnown = false;
    for (std::size_t n = 0; n < fileSections.size(); ++n)
        sectionByFoldedName.insert(fileSections[n].name.toCaseFolded(), n);
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    // The cast is sound because this overload is only reached through a non-const object.
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

const IniFile::Entry *IniFile::Section::find(const QString &key) const
{
    // Keys are matched by toLower while sections are matched by toCaseFolded, so some non-ASCII
    // names match in one and not in the other.
    const auto found = indexByLowerKey.constFind(key.toLower());
    return found == indexByLowerKey.cend() ? nullptr : &entries[*found];
}

IniFile::Entry *IniFile::Section::find(const QString &key)
{
    return const_cast<Entry *>(std::as_const(*this).find(key));
}

void IniFile::Section::append(const QString &key, const QString &value)
{
    indexByLowerKey.insert(key.toLower(), entries.size());
    entries.push_back({key, value});
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Section *found = findSection(section);
    const Entry *entry = found ? found->find(key) : nullptr;
    // The cut to maxValueLength also applies to the default.
    return (entry ? entry->value : defaultValue).left(maxValueLength);
}

int IniFile::readInt(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    // Empty text, "12abc" and numbers outside int's range all fail toInt and give the default.
    const int value = readString(section, key, QString()).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const Section *found = findSection(section);
    return found && found->find(key);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Section *found = findSection(section);
    if (!found) {
        addSection(section);
        found = &fileSections.back();
    }
    // What is kept is what a later read returns, so a write followed by a read is faithful.
    const QString stored = decodeValue(encodeValue(value));
    if (Entry *entry = found->find(key))
        entry->value = stored;
    else
        found->append(key, stored);
}

void IniFile::writeInt(const QString &section, const QString &key, qint64 value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::eraseSection(const QString &section)
{
    const QString folded = section.toCaseFolded();
    // Every section whose name folds to the same text is removed, and the hash is built again
    // because the positions moved.
    std::erase_if(fileSections, [&](const Section &s) { return s.name.toCaseFolded() == folded; });
    indexSections();
}

void IniFile::eraseKey(const QString &section, const QString &key)
{
    Section *found = findSection(section);
    if (!found || !found->find(key))
        return;
    // Entries are matched with Qt::CaseInsensitive here, not with the lowered index used by find.
    std::erase_if(found->entries, [&](const Entry &entry) { return sameName(entry.key, key); });
    // The positions behind the removed entry moved: the index is built again.
    found->indexByLowerKey.clear();
    for (std::size_t n = 0; n < found->entries.size(); ++n)
        found->indexByLowerKey.insert(found->entries[n].key.toLower(), n);
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &section : fileSections)
        names << section.name;
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    if (const Section *found = findSection(section))
        for (const Entry &entry : found->entries)
            names << entry.key;
    return names;
}

QByteArray IniFile::serialize() const
{
    QByteArray out;
    bool first = true;
    for (const Section &section : fileSections) {
        if (!first)
            out += "\r\n";
        first = false;
        // Output is always UTF-8, even for a file that was read as Latin-1; sections are separated
        // by one empty CR LF line, with none after the last.
        out += '[' + section.name.toUtf8() + "]\r\n";
        for (const Entry &entry : section.entries)
            out += entry.key.toUtf8() + '=' + encodeValue(entry.value).toUtf8() + "\r\n";
    }
    return out;
}

bool IniFile::save(QString *errorMessage) const
{
    // The previous file is replaced only by a complete write; on failure it is left untouched.
    const bool saved = saveFileAtomically(filePath, serialize());
    if (!saved && errorMessage)
        *errorMessage = QStringLiteral("Unable to write to %1").arg(filePath);
    return saved;
}

} // namespace halyx
