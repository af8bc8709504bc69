// The byte stream from a server cut into lines (LineCutter), fed in pieces of random sizes.
// Properties: no line is empty, holds an LF or exceeds the cap; and how the stream was cut into
// pieces never changes which lines come out (the same stream fed whole gives the same lines).

#include "FuzzSupport.h"

#include "net/LineCutter.h"

using namespace halyx;

namespace {

QList<QByteArray> takeAll(LineCutter &cutter)
{
    QList<QByteArray> lines;
    while (const std::optional<QByteArray> line = cutter.takeLine())
        lines << *line;
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    if (size < 2)
        return 0;
    // The first byte picks a small cap (so overlong lines are common), the second seeds the
    // piece sizes; the rest is the stream.
    const qsizetype cap = 1 + data[0] % 64;
    std::uint32_t seed = data[1] + 1u;
    const QByteArray stream = fuzz::bytesOf(data + 2, size - 2);

    LineCutter whole(cap);
    whole.append(stream);
    const QList<QByteArray> expected = takeAll(whole);

    LineCutter pieces(cap);
    QList<QByteArray> got;
    for (qsizetype at = 0; at < stream.size();) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype length = std::min<qsizetype>(1 + (seed >> 16) % (2 * cap + 3), stream.size() - at);
        pieces.append(stream.mid(at, length));
        at += length;
        // Lines are sometimes taken at once and sometimes left to pile up.
        if ((seed >> 8) & 1)
            got << takeAll(pieces);
        FUZZ_CHECK(pieces.bufferedBytes() <= stream.size());
    }
    got << takeAll(pieces);

    for (const QByteArray &line : got) {
        FUZZ_CHECK(!line.isEmpty());
        FUZZ_CHECK(!line.contains('\n'));
        FUZZ_CHECK(line.size() <= cap);
    }
    FUZZ_CHECK(got == expected);
    return 0;
}
