#pragma once

#include <QList>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace halyx {

// A sorted set that also knows each element's row: the elements live in short sorted runs
// (chunks), and the rows where the chunks start are kept beside them. Finding an element or a row
// is two binary searches; adding or removing one moves at most a chunk's worth of elements and
// shifts the chunk starts after it (a few hundred integers for a channel of 100,000). A sorted
// batch is taken in one pass, with no allocation per element. A chunk is a QList, so a type Qt
// knows to be relocatable (QString, and structs declared so) moves as plain memory.
template <typename T, typename Less>
class OrderedRows
{
public:
    std::size_t size() const { return total; }
    bool empty() const { return total == 0; }

    void clear()
    {
        chunks.clear();
        starts.clear();
        total = 0;
    }

    // The number of elements less than key: the row key has or would have.
    std::size_t rankOf(const T &key) const
    {
        const auto [chunk, offset] = lowerBound(key);
        return chunk < chunks.size() ? starts[chunk] + offset : total;
    }

    // The element equal to key (neither less than the other), nullptr when there is none.
    const T *find(const T &key) const
    {
        const auto [chunk, offset] = lowerBound(key);
        if (chunk == chunks.size())
            return nullptr;
        const T &found = chunks[chunk][offset];
        return less(key, found) ? nullptr : &found;
    }

    // The element at row (0 <= row < size()).
    const T &at(std::size_t row) const
    {
        const std::size_t chunk = std::size_t(std::upper_bound(starts.begin(), starts.end(), row) - starts.begin()) - 1;
        return chunks[chunk][row - starts[chunk]];
    }

    // Adds value unless an equal element is present; false when it was.
    bool insert(T value)
    {
        if (chunks.empty()) {
            chunks.emplace_back().push_back(std::move(value));
            starts.push_back(0);
            total = 1;
            return true;
        }
        auto [chunk, offset] = lowerBound(value);
        if (chunk == chunks.size()) {
            // Beyond every element: the end of the last chunk.
            chunk = chunks.size() - 1;
            offset = std::size_t(chunks[chunk].size());
        } else if (!less(value, chunks[chunk][offset])) {
            return false;
        }
        place(chunk, offset, std::move(value));
        return true;
    }

    // Removes the element equal to key; false when there is none.
    bool erase(const T &key)
    {
        const auto [chunk, offset] = lowerBound(key);
        if (chunk == chunks.size() || less(key, chunks[chunk][offset]))
            return false;
        QList<T> &run = chunks[chunk];
        run.remove(qsizetype(offset));
        --total;
        std::size_t shifted = chunk + 1; // the first chunk that starts a row earlier now
        if (run.empty()) {
            chunks.erase(chunks.begin() + std::ptrdiff_t(chunk));
            starts.erase(starts.begin() + std::ptrdiff_t(chunk));
            shifted = chunk;
        }
        for (std::size_t later = shifted; later < starts.size(); ++later)
            --starts[later];
        return true;
    }

    // Adds the elements of sorted (in ascending order) that have no equal element here. Each
    // search starts where the one before ended.
    void insertSorted(std::vector<T> &&sorted)
    {
        std::size_t from = 0;
        for (T &value : sorted) {
            if (chunks.empty()) {
                insert(std::move(value));
                continue;
            }
            auto [chunk, offset] = lowerBound(value, from);
            if (chunk == chunks.size()) {
                chunk = chunks.size() - 1;
                offset = std::size_t(chunks[chunk].size());
            } else if (!less(value, chunks[chunk][offset])) {
                from = chunk;
                continue;
            }
            place(chunk, offset, std::move(value));
            from = chunk;
        }
    }

    // Replaces the contents with sorted, which is in ascending order without equal elements.
    void assignSorted(std::vector<T> &&sorted)
    {
        clear();
        total = sorted.size();
        for (std::size_t first = 0; first < sorted.size(); first += chunkSize) {
            const std::size_t last = std::min(sorted.size(), first + chunkSize);
            QList<T> &run = chunks.emplace_back();
            run.reserve(2 * chunkSize + 1);
            for (std::size_t element = first; element < last; ++element)
                run.append(std::move(sorted[element]));
            starts.push_back(first);
        }
    }

    // Calls visit with every element in order.
    template <typename Visit>
    void forEach(Visit visit) const
    {
        for (const QList<T> &run : chunks)
            for (const T &element : run)
                visit(element);
    }

private:
    static constexpr std::size_t chunkSize = 64;

    void place(std::size_t chunk, std::size_t offset, T &&value)
    {
        QList<T> &run = chunks[chunk];
        run.insert(qsizetype(offset), std::move(value));
        ++total;
        for (std::size_t later = chunk + 1; later < starts.size(); ++later)
            ++starts[later];
        if (std::size_t(run.size()) > 2 * chunkSize)
            split(chunk);
    }

    // The chunk holding the first element not less than key and its offset there; chunks.size()
    // when every element is less. The search starts at chunk from (no element before it is
    // key's lower bound).
    std::pair<std::size_t, std::size_t> lowerBound(const T &key, std::size_t from = 0) const
    {
        const auto chunk = std::partition_point(chunks.begin() + std::ptrdiff_t(from), chunks.end(),
                                                [&](const QList<T> &run) { return less(run.back(), key); });
        if (chunk == chunks.end())
            return {chunks.size(), 0};
        const auto element = std::lower_bound(chunk->begin(), chunk->end(), key, less);
        return {std::size_t(chunk - chunks.begin()), std::size_t(element - chunk->begin())};
    }

    void split(std::size_t chunk)
    {
        QList<T> upper;
        upper.reserve(2 * chunkSize + 1);
        QList<T> &run = chunks[chunk];
        const qsizetype half = run.size() / 2;
        for (qsizetype element = half; element < run.size(); ++element)
            upper.append(std::move(run[element]));
        run.resize(half);
        chunks.insert(chunks.begin() + std::ptrdiff_t(chunk) + 1, std::move(upper));
        starts.insert(starts.begin() + std::ptrdiff_t(chunk) + 1, starts[chunk] + std::size_t(half));
    }

    std::vector<QList<T>> chunks; // never an empty one
    std::vector<std::size_t> starts;    // the row of each chunk's first element
    std::size_t total = 0;
    Less less;
};

} // namespace halyx
