#pragma once

#include <QtGlobal>

#include <cstring>
#include <memory>
#include <vector>

namespace halyx {

// A growing array kept in fixed-size chunks: appending never moves what is stored (no copy of a
// long transcript when it grows) and wastes at most one chunk. T must be trivially copyable.
template <typename T, int ChunkBits = 10>
class ChunkedVector
{
public:
    static constexpr std::size_t chunkSize = std::size_t(1) << ChunkBits;

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }

    T &operator[](std::size_t index) { return chunks[index >> ChunkBits][index & mask]; }
    const T &operator[](std::size_t index) const { return chunks[index >> ChunkBits][index & mask]; }
    T &back() { return (*this)[count - 1]; }
    const T &back() const { return (*this)[count - 1]; }

    void push_back(const T &value)
    {
        if (count == chunks.size() * chunkSize)
            chunks.push_back(std::make_unique_for_overwrite<T[]>(chunkSize));
        (*this)[count++] = value;
    }

    // Forgets the elements from size on but keeps the memory for the next appends.
    void truncate(std::size_t size) { count = qMin(count, size); }
    void clear()
    {
        chunks.clear();
        chunks.shrink_to_fit();
        count = 0;
    }

    std::size_t memoryBytes() const
    {
        return chunks.size() * chunkSize * sizeof(T) + chunks.capacity() * sizeof(chunks[0]);
    }

private:
    static constexpr std::size_t mask = chunkSize - 1;
    std::vector<std::unique_ptr<T[]>> chunks;
    std::size_t count = 0;
};

// Holds the text of every line once, in blocks that never move, so words can point into it.
class TextStore
{
public:
    static constexpr std::size_t blockSize = 16 * 1024;

    // Copies the bytes into the store; the returned pointer stays valid until clear().
    const char *append(const char *data, std::size_t length)
    {
        if (length > blockSize / 4) {
            // Long texts get a block of their own so the current block's free space is kept.
            blocks.push_back(std::make_unique_for_overwrite<char[]>(length));
            storedBytes += length;
            std::memcpy(blocks.back().get(), data, length);
            return blocks.back().get();
        }
        if (length > left) {
            blocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
            storedBytes += blockSize;
            cursor = blocks.back().get();
            left = blockSize;
        }
        char *target = cursor;
        if (length > 0)
            std::memcpy(target, data, length);
        cursor += length;
        left -= length;
        return target;
    }

    void clear()
    {
        blocks.clear();
        blocks.shrink_to_fit();
        cursor = nullptr;
        left = 0;
        storedBytes = 0;
    }

    std::size_t memoryBytes() const { return storedBytes + blocks.capacity() * sizeof(blocks[0]); }

private:
    std::vector<std::unique_ptr<char[]>> blocks;
    char *cursor = nullptr;
    std::size_t left = 0;
    std::size_t storedBytes = 0;
};

} // namespace halyx
