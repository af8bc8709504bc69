/*
 * Stores lines in a deque of blocks of up to 1024 lines. Each block keeps its lines' UTF-8 back to
 * back in a PackedBlock, plus a vector of end offsets and a vector of directions. append fills the
 * last block, and once it is full, seals it with the packed hook; adoptPacked later takes the
 * finished compressions. Dropping old lines only advances firstSerial and skipped until the whole
 * front block is skipped, and then frees that block. Reads turn an index into a block and slot
 * through locate, and fetch sealed bytes from the cache by owner and block serial.
 */
#include "net/RawLines.h"

namespace halyx {

// A capacity below 1 is raised to 1.
RawLines::RawLines(qsizetype capacity)
    : maxLines(qMax<qsizetype>(1, capacity))
    , owner(UnpackedBlocks::newOwner())
{
}

void RawLines::append(QStringView text, RawDirection direction)
{
    if (blocks.empty() || int(blocks.back().ends.size()) == blockLines) {
        if (!blocks.empty()) {
            QByteArray &full = blocks.back().text.openBytes();
            // Squeezing drops the spare capacity before the block is sealed.
            full.squeeze();
            blocks.back().text.seal(full.size(), packedHook);
        }
        Block &fresh = blocks.emplace_back();
        fresh.ends.reserve(blockLines);
        fresh.directions.reserve(blockLines);
    }
    Block &last = blocks.back();
    QByteArray &bytes = last.text.openBytes();
    bytes.append(text.toUtf8());
    // End offsets grow through the block, so each line starts where the previous one ends.
    last.ends.push_back(quint32(bytes.size()));
    last.directions.push_back(direction);
    ++endSerial;

    if (size() > maxLines) {
        ++firstSerial;
        ++skipped;
        // The front block is freed only once all its lines are skipped and a newer block exists.
        if (skipped == int(blocks.front().ends.size()) && blocks.size() > 1) {
            blocks.pop_front();
            ++firstBlockSerial;
            skipped = 0;
            UnpackedBlocks::forgetBefore(owner, firstBlockSerial);
        }
    }
}

void RawLines::clear()
{
    // Block serials move past the cleared blocks, so their cache entries are never matched again;
    // firstSerial jumps to endSerial, so line serials keep growing.
    firstBlockSerial += qint64(blocks.size());
    blocks.clear();
    UnpackedBlocks::forgetBefore(owner, firstBlockSerial);
    skipped = 0;
    firstSerial = endSerial;
}

void RawLines::adoptPacked()
{
    for (Block &block : blocks)
        block.text.adopt();
}

qsizetype RawLines::packedBlocks() const
{
    return std::count_if(blocks.begin(), blocks.end(), [](const Block &block) { return block.text.isPacked(); });
}

std::pair<std::size_t, int> RawLines::locate(qsizetype index) const
{
    // Every block but the last is full.
    const qsizetype position = index + skipped;
    // Example: skipped 3 and index 1022 give position 1025, which is block 1, slot 1.
    return {std::size_t(position / blockLines), int(position % blockLines)};
}

QString RawLines::text(qsizetype index) const
{
    if (index < 0 || index >= size())
        return {};
    const auto [blockIndex, at] = locate(index);
    const Block &block = blocks[blockIndex];
    const quint32 begin = at == 0 ? 0 : block.ends[std::size_t(at - 1)];
    const char *bytes = block.text.rawData();
    // Without bytes held directly, the block is read through the cache under its serial.
    if (!bytes)
        bytes = UnpackedBlocks::bytes(owner, firstBlockSerial + qint64(blockIndex), block.text);
    return QString::fromUtf8(bytes + begin, qsizetype(block.ends[std::size_t(at)] - begin));
}

RawDirection RawLines::direction(qsizetype index) const
{
    if (index < 0 || index >= size())
        return RawDirection::Server;
    const auto [blockIndex, at] = locate(index);
    return blocks[blockIndex].directions[std::size_t(at)];
}

std::size_t RawLines::memoryBytes() const
{
    std::size_t bytes = 0;
    for (const Block &block : blocks)
        bytes += block.text.memoryBytes() + block.ends.capacity() * sizeof(quint32)
            + block.directions.capacity() * sizeof(RawDirection) + sizeof(Block);
    return bytes;
}

} // namespace halyx
