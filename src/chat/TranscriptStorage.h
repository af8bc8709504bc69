#pragma once

#include "base/PackedBlock.h"

#include <QtGlobal>

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace halyx {

// A growing array kept in fixed-size chunks: appending never moves what is stored once the first
// chunk is full (no copy of a long transcript when it grows) and wastes at most one chunk. The
// first chunk starts small and grows by copying, so the many chats that hold a few lines cost
// little. Indices never change; the oldest elements can be released a chunk at a time (a
// transcript dropping its oldest lines). T must be trivially copyable.
template <typename T, int ChunkBits = 10>
class ChunkedVector
{
public:
    static constexpr std::size_t chunkSize = std::size_t(1) << ChunkBits;
    static constexpr std::size_t firstCapacity = chunkSize < 16 ? chunkSize : 16;

    // One past the last index ever appended.
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }

    T &operator[](std::size_t index) { return chunks[index >> ChunkBits][index & mask]; }
    const T &operator[](std::size_t index) const { return chunks[index >> ChunkBits][index & mask]; }
    T &back() { return (*this)[count - 1]; }
    const T &back() const { return (*this)[count - 1]; }

    void push_back(const T &value)
    {
        if (count == capacity)
            grow();
        (*this)[count++] = value;
    }

    // Frees the chunks that hold only elements before index; those may no longer be read.
    void releaseBefore(std::size_t index)
    {
        for (std::size_t chunk = released; chunk < index >> ChunkBits && chunk < chunks.size(); ++chunk)
            chunks[chunk].reset();
        released = qMax(released, qMin(index >> ChunkBits, chunks.size()));
    }

    void clear()
    {
        chunks.clear();
        chunks.shrink_to_fit();
        count = 0;
        capacity = 0;
        released = 0;
    }

    std::size_t memoryBytes() const { return (capacity - released * chunkSize) * sizeof(T) + chunks.capacity() * sizeof(chunks[0]); }

private:
    static constexpr std::size_t mask = chunkSize - 1;

    void grow()
    {
        if (chunks.empty()) {
            chunks.push_back(std::make_unique_for_overwrite<T[]>(firstCapacity));
            capacity = firstCapacity;
        } else if (capacity < chunkSize) {
            // Only the first chunk is ever smaller than the others.
            const std::size_t larger = qMin(chunkSize, capacity * 4);
            auto moved = std::make_unique_for_overwrite<T[]>(larger);
            std::memcpy(static_cast<void *>(moved.get()), chunks[0].get(), count * sizeof(T));
            chunks[0] = std::move(moved);
            capacity = larger;
        } else {
            chunks.push_back(std::make_unique_for_overwrite<T[]>(chunkSize));
            capacity += chunkSize;
        }
    }

    std::vector<std::unique_ptr<T[]>> chunks;
    std::size_t count = 0;
    std::size_t capacity = 0;  // elements the chunks can hold, released ones included
    std::size_t released = 0;  // chunks before this one are freed
};

// Holds the record of every line once, in blocks filled in line order, so the blocks of the oldest
// lines can be freed first. A line keeps a handle to its record; the full blocks are compressed on
// a worker thread (about 2.5 times smaller), and reading a record of a compressed block
// decompresses that block into a small cache, so only the blocks being read cost their full size.
class TextStore
{
public:
    static constexpr std::size_t blockSize = 16 * 1024;
    static constexpr std::size_t firstBlockSize = 1024;
    // Smaller blocks (the first ones of a chat) are not worth compressing.
    static constexpr std::size_t smallestPacked = 4 * 1024;
    using Handle = quint64;

    TextStore();
    TextStore(TextStore &&) noexcept = default;
    TextStore &operator=(TextStore &&) noexcept = default;

    // Copies the bytes of line (a number that grows from line to line) into the store.
    Handle append(const char *data, std::size_t length, qint64 line);

    // A record's bytes: valid until records are appended, released or the store cleared, until
    // the store takes finished compressions (adoptPacked(), run from the event loop), or until
    // records of UnpackedBlocks::Slots other blocks were read.
    const char *record(Handle handle) const;

    // Frees the blocks that hold only lines before line.
    void releaseBefore(qint64 line);
    void clear();

    // Called on the main thread when compressions finished; the owner then calls adoptPacked().
    void setPackedHook(const std::weak_ptr<PackedBlock::Finished> &hook) { packedHook = hook; }
    // Takes the finished compressions, freeing the raw bytes they replace.
    void adoptPacked();
    // Blocks compressed and taken so far (tests, benchmarks).
    std::size_t packedBlocks() const;

    std::size_t memoryBytes() const;

private:
    static constexpr int offsetBits = 24;
    struct Block
    {
        PackedBlock bytes;
        qint64 lastLine = 0;
    };

    void addBlock(std::size_t size, qint64 line);
    // Ends the newest block and, when it is large enough, hands it to the worker.
    void sealNewest();
    Handle handle(std::size_t offset) const { return (Handle(firstSerial + blocks.size() - 1) << offsetBits) | offset; }

    std::deque<Block> blocks;
    qint64 firstSerial = 0;   // the number of blocks.front(); numbers grow until clear()
    std::size_t used = 0;     // bytes of the newest block written
    std::size_t left = 0;
    std::size_t filledBlocks = 0; // blocks started for short records so far
    qint64 pendingSerial = 0;     // blocks numbered below have no compression waiting to be taken
    bool newestOpen = false;      // the newest block is still being written
    std::weak_ptr<PackedBlock::Finished> packedHook;
    quint64 owner;            // this store's blocks in the cache of decompressed blocks
};

} // namespace halyx
