#pragma once

#include <QByteArray>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace halyx {

// A block of bytes that is written once, then sealed and compressed on a worker thread, so long
// histories (a chat's transcript, the Raw Data page's lines) cost a fraction of their text. Until
// the compressed form is taken (adopt(), on the owner's thread) the bytes stay readable as they
// are; after that, reading goes through an UnpackedBlocks cache.
class PackedBlock
{
public:
    // Called on the owner's thread after a compression finished, while the owner still exists;
    // the owner then calls adopt() on its blocks.
    using Finished = std::function<void()>;

    PackedBlock() = default;
    PackedBlock(PackedBlock &&) noexcept = default;
    PackedBlock &operator=(PackedBlock &&) noexcept = default;
    ~PackedBlock();

    // The block's bytes while it is open (before seal()): the owner writes into them.
    QByteArray &openBytes() { return raw; }
    // The bytes as they are, or null once the compressed form was adopted.
    const char *rawData() const { return packed.isNull() ? raw.constData() : nullptr; }
    // Bytes the block holds in use (the first size() bytes of the open buffer).
    qsizetype size() const { return length; }
    bool isPacked() const { return !packed.isNull(); }

    // Ends writing at used bytes and starts compressing them on the worker; finished (if set)
    // is called on the main thread afterwards unless the hook is gone by then.
    void seal(qsizetype used, const std::weak_ptr<Finished> &finished);
    // Takes a finished compression: the raw bytes are freed. True when the block is now packed.
    bool adopt();
    // Whether a compression was started and not taken yet.
    bool isPending() const { return bool(job); }
    // Decompresses the block into target (size() bytes); false when the bytes are damaged.
    bool unpackInto(char *target) const;

    std::size_t memoryBytes() const;

private:
    struct Job;
    QByteArray raw;
    QByteArray packed;
    qsizetype length = 0;
    std::shared_ptr<Job> job;
};

namespace BlockPacking {
// Waits until the worker has compressed every block handed to it (tests, benchmarks, shutdown);
// the owners still adopt the results themselves.
void waitForDone();
}

// Decompressed copies of the packed blocks read last, shared by every store of the thread (the
// GUI thread reads one chat at a time), so a thousand chats that were once shown cost no more
// than one. Each store has an owner number of its own. A pointer returned by bytes() stays valid
// until Slots other blocks were read through the cache.
namespace UnpackedBlocks {
inline constexpr int Slots = 8;
// A number no other store of the process has.
quint64 newOwner();
// The bytes of owner's block numbered key (numbers are never reused by an owner).
const char *bytes(quint64 owner, qint64 key, const PackedBlock &block);
// Forgets owner's blocks numbered below key (they were dropped).
void forgetBefore(quint64 owner, qint64 key);
// Bytes the cache holds.
std::size_t memoryBytes();
}

} // namespace halyx
