#include "net/RawLines.h"

namespace halyx {

RawLines::RawLines(qsizetype capacity)
    : maxLines(qMax<qsizetype>(1, capacity))
{
}

void RawLines::append(QStringView text, RawDirection direction)
{
    if (blocks.empty() || int(blocks.back().ends.size()) == blockLines) {
        if (!blocks.empty())
            blocks.back().text.squeeze();
        Block &fresh = blocks.emplace_back();
        fresh.ends.reserve(blockLines);
        fresh.directions.reserve(blockLines);
    }
    Block &last = blocks.back();
    last.text.append(text.toUtf8());
    last.ends.push_back(quint32(last.text.size()));
    last.directions.push_back(direction);
    ++endSerial;

    if (size() > maxLines) {
        ++firstSerial;
        ++skipped;
        if (skipped == int(blocks.front().ends.size()) && blocks.size() > 1) {
            blocks.pop_front();
            skipped = 0;
        }
    }
}

void RawLines::clear()
{
    blocks.clear();
    skipped = 0;
    firstSerial = endSerial;
}

std::pair<const RawLines::Block *, int> RawLines::locate(qsizetype index) const
{
    // Every block but the last is full.
    const qsizetype position = index + skipped;
    return {&blocks[std::size_t(position / blockLines)], int(position % blockLines)};
}

QString RawLines::text(qsizetype index) const
{
    if (index < 0 || index >= size())
        return {};
    const auto [block, at] = locate(index);
    const quint32 begin = at == 0 ? 0 : block->ends[std::size_t(at - 1)];
    return QString::fromUtf8(block->text.constData() + begin, qsizetype(block->ends[std::size_t(at)] - begin));
}

RawDirection RawLines::direction(qsizetype index) const
{
    if (index < 0 || index >= size())
        return RawDirection::Server;
    const auto [block, at] = locate(index);
    return block->directions[std::size_t(at)];
}

std::size_t RawLines::memoryBytes() const
{
    std::size_t bytes = 0;
    for (const Block &block : blocks)
        bytes += std::size_t(block.text.capacity()) + block.ends.capacity() * sizeof(quint32)
            + block.directions.capacity() * sizeof(RawDirection) + sizeof(Block);
    return bytes;
}

} // namespace halyx
