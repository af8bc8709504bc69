#pragma once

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

// Holds the record of every line once, in blocks that never move, so lines can point into it.
// Blocks are filled in line order, so the blocks of the oldest lines can be freed first.
class TextStore
{
public:
    static constexpr std::size_t blockSize = 16 * 1024;
    static constexpr std::size_t firstBlockSize = 1024;

    // Copies the bytes of line (a number that grows from line to line) into the store; the
    // returned pointer stays valid until the line is released or the store cleared.
    const char *append(const char *data, std::size_t length, qint64 line)
    {
        if (length > blockSize / 4) {
            // A long record gets a block of its own; the next record starts a fresh block.
            addBlock(length, line);
            left = 0;
            std::memcpy(blocks.back().bytes.get(), data, length);
            return blocks.back().bytes.get();
        }
        if (length > left) {
            // The first blocks are small, so a chat that holds a few lines costs a few lines.
            addBlock(qMax(length, filledBlocks < 4 ? firstBlockSize << filledBlocks : blockSize), line);
            ++filledBlocks;
            cursor = blocks.back().bytes.get();
            left = blocks.back().size;
        }
        char *target = cursor;
        if (length > 0)
            std::memcpy(target, data, length);
        cursor += length;
        left -= length;
        blocks.back().lastLine = line;
        return target;
    }

    // Frees the blocks that hold only lines before line.
    void releaseBefore(qint64 line)
    {
        while (!blocks.empty() && blocks.front().lastLine < line && (blocks.size() > 1 || left == 0)) {
            storedBytes -= blocks.front().size;
            blocks.pop_front();
        }
    }

    void clear()
    {
        blocks.clear();
        blocks.shrink_to_fit();
        cursor = nullptr;
        left = 0;
        storedBytes = 0;
        filledBlocks = 0;
    }

    std::size_t memoryBytes() const { return storedBytes + (blocks.empty() ? 0 : blocks.size() * sizeof(Block)); }

private:
    struct Block
    {
        std::unique_ptr<char[]> bytes;
        std::size_t size;
        qint64 lastLine;
    };

    void addBlock(std::size_t size, qint64 line)
    {
        blocks.push_back(Block{std::make_unique_for_overwrite<char[]>(size), size, line});
        storedBytes += size;
    }

    std::deque<Block> blocks;
    char *cursor = nullptr;
    std::size_t left = 0;
    std::size_t storedBytes = 0;
    std::size_t filledBlocks = 0; // blocks started for short records so far
};

} // namespace halyx
