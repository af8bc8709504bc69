#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace halyx {

// A sectioned settings file ("[section]" lines and "key=value" lines, CR LF line ends).
// Section and key names compare without letter case; reads trim the value, drop one pair of
// enclosing quotes and cut it to 1023 characters. The whole file is held in memory and written
// back atomically by save(), so a failed save never leaves a half-written file behind.
class IniFile
{
public:
    static constexpr int maxValueLength = 1023;

    IniFile() = default;
    explicit IniFile(const QString &path);

    // Reads the file at path; a missing or unreadable file reads as an empty one.
    void open(const QString &path);
    QString path() const { return filePath; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // A value that is absent or not a decimal number yields the default.
    int readInt(const QString &section, const QString &key, int defaultValue) const;
    bool contains(const QString &section, const QString &key) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInt(const QString &section, const QString &key, qint64 value);
    void eraseSection(const QString &section);
    // Removes one key (any case); nothing happens when it is not there.
    void eraseKey(const QString &section, const QString &key);

    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Writes the file atomically (temporary file, then rename). On failure the previous file is
    // untouched and the error is returned in the form "Unable to write to <file>".
    bool save(QString *errorMessage = nullptr) const;
    QByteArray serialize() const;

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        std::vector<Entry> entries;
        QHash<QString, std::size_t> indexByLowerKey; // keys compare without case
        const Entry *find(const QString &key) const;
        Entry *find(const QString &key);
        void append(const QString &key, const QString &value);
    };

    void parse(const QByteArray &contents);
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);

    void indexSections();
    void addSection(const QString &name);

    QString filePath;
    std::vector<Section> fileSections;
    // Section names compare without case; a file of many sections is read without comparing
    // each new name with every earlier one.
    QHash<QString, std::size_t> sectionByFoldedName;
    // The last section asked for, exactly as it was spelt, and where it is (npos when absent):
    // callers read many keys of one section in a row, and folding the name's case for each key
    // costs more than the lookup. Forgotten whenever sections are added or removed.
    static constexpr std::size_t npos = std::size_t(-1);
    mutable QString lastSectionName;
    mutable std::size_t lastSectionIndex = npos;
    mutable bool lastSectionKnown = false;
};

// Decodes one line of text: UTF-8 when it is valid UTF-8, otherwise Latin-1, so files written by
// older 8-bit programs read back with their bytes (including 0x81..0x85) as the same code points.
QString decodeLine(const QByteArray &bytes);

} // namespace halyx
