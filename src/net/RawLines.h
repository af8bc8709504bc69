#pragma once

#include "base/PackedBlock.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <deque>
#include <vector>

namespace halyx {

enum class RawDirection : quint8 { Server, User, Note };

// The newest lines of raw protocol traffic, for the Raw Data page: at most a fixed number, the
// oldest dropped first. A line costs its UTF-8 text and five bytes, kept in blocks so dropping
// old lines frees whole blocks; full blocks are compressed on a worker thread (protocol lines
// repeat their prefixes, so they shrink about fourfold) and read back through a small cache.
// Every line gets a serial number that grows for the life of the store (clearing included), so
// a view can tell which lines it has already seen.
class RawLines
{
public:
    static constexpr qsizetype defaultCapacity = 50000;

    explicit RawLines(qsizetype capacity = defaultCapacity);

    void append(QStringView text, RawDirection direction);
    void clear();

    qsizetype capacity() const { return maxLines; }
    qsizetype size() const { return qsizetype(endSerial - firstSerial); }
    bool isEmpty() const { return size() == 0; }
    // Serial of the oldest line kept, and one past the newest.
    qint64 first() const { return firstSerial; }
    qint64 end() const { return endSerial; }

    // index 0 is the oldest line kept.
    QString text(qsizetype index) const;
    RawDirection direction(qsizetype index) const;

    std::size_t memoryBytes() const;

    // Called on the main thread when compressions finished; the owner then calls adoptPacked().
    void setPackedHook(const std::weak_ptr<PackedBlock::Finished> &hook) { packedHook = hook; }
    // Takes the finished compressions, freeing the raw bytes they replace.
    void adoptPacked();
    // Blocks compressed and taken so far (tests).
    qsizetype packedBlocks() const;

private:
    static constexpr int blockLines = 1024;
    struct Block
    {
        PackedBlock text;              // the lines' UTF-8, one after another
        std::vector<quint32> ends;     // where each line's text ends
        std::vector<RawDirection> directions;
    };
    // The block (counted from the front) and position in it of a kept line.
    std::pair<std::size_t, int> locate(qsizetype index) const;

    qsizetype maxLines;
    std::deque<Block> blocks;
    int skipped = 0; // lines at the front of the first block that were dropped
    qint64 firstBlockSerial = 0; // the number of blocks.front(), for the cache; never reused
    std::weak_ptr<PackedBlock::Finished> packedHook;
    quint64 owner;               // these lines' blocks in the cache of decompressed blocks
    qint64 firstSerial = 0;
    qint64 endSerial = 0;
};

} // namespace halyx
