#include "chat/TranscriptStorage.h"

namespace halyx {

TextStore::TextStore()
    : owner(UnpackedBlocks::newOwner())
{
}

TextStore::Handle TextStore::append(const char *data, std::size_t length, qint64 line)
{
    if (length > blockSize / 4) {
        // A long record gets a block of its own; the next record starts a fresh block.
        sealNewest();
        addBlock(length, line);
        std::memcpy(blocks.back().bytes.openBytes().data(), data, length);
        used = length;
        left = 0;
        return handle(0);
    }
    if (length > left) {
        sealNewest();
        // The first blocks are small, so a chat that holds a few lines costs a few lines.
        addBlock(qMax(length, filledBlocks < 4 ? firstBlockSize << filledBlocks : blockSize), line);
        ++filledBlocks;
    }
    const std::size_t offset = used;
    if (length > 0)
        std::memcpy(blocks.back().bytes.openBytes().data() + offset, data, length);
    used += length;
    left -= length;
    blocks.back().lastLine = line;
    return handle(offset);
}

void TextStore::addBlock(std::size_t size, qint64 line)
{
    Block &block = blocks.emplace_back();
    // Exactly the size (growing an empty array by resize() would reserve twice as much).
    block.bytes.openBytes() = QByteArray(qsizetype(size), Qt::Uninitialized);
    block.lastLine = line;
    used = 0;
    left = size;
    newestOpen = true;
}

void TextStore::sealNewest()
{
    if (blocks.empty() || !newestOpen)
        return;
    newestOpen = false;
    PackedBlock &newest = blocks.back().bytes;
    if (used >= smallestPacked) {
        newest.seal(qsizetype(used), packedHook);
    } else if (std::size_t(newest.openBytes().size()) > used) {
        // A block cut short (a long record came next) keeps only what it holds.
        newest.openBytes().truncate(qsizetype(used));
        newest.openBytes().squeeze();
    }
}

const char *TextStore::record(Handle handle) const
{
    const qint64 serial = qint64(handle >> offsetBits);
    const std::size_t offset = std::size_t(handle & ((Handle(1) << offsetBits) - 1));
    const PackedBlock &block = blocks[std::size_t(serial - firstSerial)].bytes;
    if (const char *raw = block.rawData())
        return raw + offset;
    return UnpackedBlocks::bytes(owner, serial, block) + offset;
}

void TextStore::releaseBefore(qint64 line)
{
    while (!blocks.empty() && blocks.front().lastLine < line && (blocks.size() > 1 || left == 0)) {
        if (blocks.size() == 1)
            newestOpen = false;
        blocks.pop_front();
        ++firstSerial;
    }
    pendingSerial = qMax(pendingSerial, firstSerial);
    UnpackedBlocks::forgetBefore(owner, firstSerial);
}

void TextStore::clear()
{
    blocks.clear();
    blocks.shrink_to_fit();
    firstSerial = 0;
    pendingSerial = 0;
    used = 0;
    left = 0;
    filledBlocks = 0;
    newestOpen = false;
    owner = UnpackedBlocks::newOwner();
}

void TextStore::adoptPacked()
{
    // The worker finishes blocks in the order they were sealed.
    for (std::size_t index = std::size_t(pendingSerial - firstSerial); index < blocks.size(); ++index) {
        PackedBlock &block = blocks[index].bytes;
        if (block.isPending()) {
            block.adopt();
            if (block.isPending())
                return;
        }
        if (!(newestOpen && index + 1 == blocks.size()))
            pendingSerial = firstSerial + qint64(index) + 1;
    }
}

std::size_t TextStore::packedBlocks() const
{
    std::size_t count = 0;
    for (const Block &block : blocks)
        count += block.bytes.isPacked() ? 1 : 0;
    return count;
}

std::size_t TextStore::memoryBytes() const
{
    std::size_t bytes = blocks.size() * sizeof(Block);
    for (const Block &block : blocks)
        bytes += block.bytes.memoryBytes();
    return bytes;
}

} // namespace halyx
