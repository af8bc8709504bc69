#include "base/PackedBlock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <lz4.h>

#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace halyx {

namespace {

// LZ4 at its default speed: chat text and protocol lines shrink about 2.5 times at twice the
// speed of the fastest zstd level that compresses as well, and decompress several times faster
// (laying out, searching and drawing read compressed blocks).
constexpr int acceleration = 1;

// Compressions whose result is not at least this much smaller keep the raw bytes.
bool worthKeeping(qsizetype packedSize, qsizetype rawSize)
{
    return packedSize < rawSize - rawSize / 8;
}

std::atomic<bool> shuttingDown{false};

// One worker: compression is background work, never worth a second core's share of a flood.
QThreadPool &worker()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        // A quit waits for compressions in flight, then starts no more (no call then reaches
        // an application being destroyed).
        qAddPostRoutine([] {
            shuttingDown = true;
            worker().waitForDone();
        });
        return made;
    }();
    return *pool;
}

// After a flood, the raw blocks that compression replaced lie free between the blocks kept; the
// allocator keeps such pages until told. Once the blocks stop coming for a moment, pages of at
// least trimAfter freed bytes are given back (one pass over the heap, a few milliseconds).
class FreedPages
{
public:
    static constexpr qsizetype trimAfter = 4 * 1024 * 1024;
    static constexpr int quietMs = 200;

    void add(qsizetype bytes)
    {
        freed += bytes;
        ++adoptions;
        if (freed < trimAfter || !QCoreApplication::instance())
            return;
        if (!timer) {
            timer = new QTimer(QCoreApplication::instance());
            timer->setSingleShot(true);
            timer->setInterval(quietMs);
            QObject::connect(timer, &QTimer::timeout, timer, [this] { quiet(); });
        }
        if (!timer->isActive()) {
            seen = adoptions;
            timer->start();
        }
    }

private:
    void quiet()
    {
        if (adoptions != seen) {
            // Still coming: wait until they stop.
            seen = adoptions;
            timer->start();
            return;
        }
#ifdef __GLIBC__
        malloc_trim(0);
#endif
        freed = 0;
    }

    qsizetype freed = 0;
    quint64 adoptions = 0;
    quint64 seen = 0;
    QPointer<QTimer> timer;
};

FreedPages &freedPages()
{
    static FreedPages pages;
    return pages;
}

} // namespace

struct PackedBlock::Job
{
    QByteArray source;  // shares the block's raw bytes until compressed
    qsizetype used = 0;
    QByteArray result;
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};
};

PackedBlock::~PackedBlock()
{
    if (job)
        job->cancelled = true;
}

void PackedBlock::seal(qsizetype used, const std::weak_ptr<Finished> &finished)
{
    length = used;
    if (used <= 0 || job || isPacked() || shuttingDown || !QCoreApplication::instance())
        return;
    job = std::make_shared<Job>();
    job->source = raw;
    job->used = used;
    worker().start([work = job, finished] {
        if (!work->cancelled) {
            static thread_local QByteArray buffer;
            buffer.resize(LZ4_compressBound(int(work->used)));
            const int written = LZ4_compress_fast(work->source.constData(), buffer.data(), int(work->used),
                                                  int(buffer.size()), acceleration);
            if (written > 0 && worthKeeping(written, work->used))
                work->result = QByteArray(buffer.constData(), written);
        }
        work->source = QByteArray();
        work->done.store(true, std::memory_order_release);
        QCoreApplication *application = QCoreApplication::instance();
        if (work->cancelled || finished.expired() || !application || shuttingDown)
            return;
        QMetaObject::invokeMethod(application, [finished] {
            if (const std::shared_ptr<Finished> call = finished.lock())
                (*call)();
        }, Qt::QueuedConnection);
    });
}

bool PackedBlock::adopt()
{
    if (job && job->done.load(std::memory_order_acquire)) {
        if (!job->result.isEmpty()) {
            packed = std::move(job->result);
            freedPages().add(raw.capacity());
            raw = QByteArray();
        } else {
            // Not worth compressing: the raw bytes stay, trimmed to what is used.
            raw.truncate(length);
            raw.squeeze();
        }
        job.reset();
    }
    return isPacked();
}

bool PackedBlock::unpackInto(char *target) const
{
    if (!isPacked()) {
        std::memcpy(target, raw.constData(), std::size_t(length));
        return true;
    }
    return LZ4_decompress_safe(packed.constData(), target, int(packed.size()), int(length)) == int(length);
}

std::size_t PackedBlock::memoryBytes() const
{
    return std::size_t(raw.capacity() + packed.capacity());
}

void BlockPacking::waitForDone()
{
    worker().waitForDone();
}

namespace {

struct UnpackedEntry
{
    quint64 owner = 0;
    qint64 key = -1;
    quint64 lastUse = 0;
    QByteArray bytes;
};

struct UnpackedCache
{
    std::array<UnpackedEntry, UnpackedBlocks::Slots> entries;
    quint64 uses = 0;
};

UnpackedCache &unpackedCache()
{
    static thread_local UnpackedCache cache;
    return cache;
}

} // namespace

quint64 UnpackedBlocks::newOwner()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

const char *UnpackedBlocks::bytes(quint64 owner, qint64 key, const PackedBlock &block)
{
    UnpackedCache &cache = unpackedCache();
    UnpackedEntry *oldest = &cache.entries[0];
    for (UnpackedEntry &entry : cache.entries) {
        if (entry.owner == owner && entry.key == key) {
            entry.lastUse = ++cache.uses;
            return entry.bytes.constData();
        }
        if (entry.lastUse < oldest->lastUse)
            oldest = &entry;
    }
    oldest->owner = owner;
    oldest->key = key;
    oldest->lastUse = ++cache.uses;
    // Slots move between transcript blocks and larger Raw Data blocks.
    if (oldest->bytes.size() != block.size())
        oldest->bytes = QByteArray(block.size(), Qt::Uninitialized);
    // Damaged bytes (never expected) read as empty records rather than as garbage.
    if (!block.unpackInto(oldest->bytes.data()))
        oldest->bytes.fill('\0');
    return oldest->bytes.constData();
}

void UnpackedBlocks::forgetBefore(quint64 owner, qint64 key)
{
    for (UnpackedEntry &entry : unpackedCache().entries)
        if (entry.owner == owner && entry.key < key)
            entry = UnpackedEntry();
}

std::size_t UnpackedBlocks::memoryBytes()
{
    std::size_t bytes = 0;
    for (const UnpackedEntry &entry : unpackedCache().entries)
        bytes += std::size_t(entry.bytes.capacity());
    return bytes;
}

} // namespace halyx
